#pragma once
// Helpers for the tests of the session list, the to-do list and the day grid: a project with
// two category systems, sessions and tasks made in one line, a list shown in its panel, and
// mouse and key input at client points of a list.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/gui/Colors.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/views/CatTreeFixture.h"
#include "views/ListCtrl.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Texts = std::vector<std::string>;

// 2024-03-<day> at hour:minute.
inline TDateTime At(int day, int hour, int minute = 0) {
    return EncodeDate(2024, 3, day) + EncodeTime(hour, minute, 0, 0);
}

// Clients and Users, with a few categories in each; nothing pending.
struct TwoSystems : journal::Project {
    TwoSystems() : Project({"Clients", "Users"}, {}) {
        for (const char* path : {"Acme/Web", "Acme/Print", "Acme/Web/Shop", "Beta"})
            journal::At(System(0), path);
        for (const char* path : {"Ann", "Bob"})
            journal::At(System(1), path);
        Document.ResetJournal();
    }
    Category* Client(const std::string& path) { return journal::At(System(0), path); }
    Category* User(const std::string& path) { return journal::At(System(1), path); }

    // A stopped session, counted by the document as an added one is.
    Period* Session(TDateTime start, TDateTime stop, Category* client, Category* user) {
        auto* session = new Period(&Document);
        session->Start = start;
        session->Stop(stop);
        session->Categories = {client, user};
        Document.AddSession(session);
        return session;
    }
    // The running session, started at `start`.
    Period* Running(TDateTime start, Category* client, Category* user) {
        auto* session = new Period(&Document);
        session->Start = start;
        session->Categories = {client, user};
        Document.SetRunningSession(session);
        Document.AddSession(session);
        return session;
    }
    Plan* Task(const std::string& text, int priority, int state, TDateTime due, Category* client,
               Category* user) {
        auto* task = new Plan(&Document);
        task->ExtraText = text;
        task->Priority = priority;
        task->State = state;
        task->Due = due;
        task->Categories = {client, user};
        Document.AddTask(task);
        return task;
    }
};

// A list in its list panel with a header (and an optional bar on top), shown, default columns.
template <class List> struct ShownList {
    ShownList(List* list, QWidget* bar = nullptr, int width = 500, int height = 200)
        : Control(list) {
        UseEnglishTexts();
        Panel = std::make_unique<ListPanel>(nullptr, nullptr, list, bar, true);
        Panel->resize(width, height);
        Panel->show();
        LoadColumnLayout(list);
    }
    List* operator->() const { return Control; }

    List* Control;
    std::unique_ptr<ListPanel> Panel;
};

inline void SendMouseTo(ListCtrl& list, QEvent::Type type, int x, int y, Qt::MouseButton button,
                        Qt::MouseButtons held) {
    QWidget* target = list.viewport();
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

inline void PressAt(ListCtrl& list, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    SendMouseTo(list, QEvent::MouseButtonPress, x, y, button, button);
    SendMouseTo(list, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
}

inline void DoublePressAt(ListCtrl& list, int x, int y) {
    PressAt(list, x, y);
    SendMouseTo(list, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
    SendMouseTo(list, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}

// Checks a picture of `shown` for what the user sees of `list`: every row in view draws its texts,
// and only the selected row shows the highlight colour.
inline void ExpectRowsDrawn(const QImage& picture, const QWidget& shown, ListCtrl& list) {
    const QRect client = AreaOf(*list.viewport(), shown);
    const QColor highlight = ColorToQColor(clHighlight, list.palette());
    const int rows = std::min(list.GetCount(), list.VisibleRows());
    EXPECT_GT(rows, 0);
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const QRect area(client.left(), client.top() + list.RowToY(row), client.width(),
                         list.RowHeight);
        EXPECT_GT(PixelsUnlike(picture, CommonColor(picture, area), area), 0) << "no text drawn";
        const int highlighted =
            area.width() * area.height() - PixelsUnlike(picture, highlight, area);
        EXPECT_EQ(highlighted > 0, row == list.Selected) << highlighted << " highlighted pixels";
    }
}

// The menu's items: "*" marks the default, a sub-menu lists its items after ">".
inline Texts MenuTexts(QMenu* menu) {
    Texts items;
    for (QAction* action : menu->actions()) {
        std::string text = action->text().section('\t', 0, 0).toStdString();
        if (action == menu->defaultAction())
            text = "*" + text;
        if (QMenu* sub = action->menu()) {
            text += " >";
            for (QAction* item : sub->actions())
                text += " " + item->text().toStdString();
        }
        items.push_back(text);
    }
    menu->hide();
    return items;
}

// The y of the middle of `row` while the list is scrolled to the top.
inline int MiddleOfRow(const ListCtrl& list, int row) {
    return row * list.RowHeight + list.RowHeight / 2;
}

inline void KeyTo(ListCtrl& list, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&list, Qt::Key(key), modifiers);
}
