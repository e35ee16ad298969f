#pragma once
// Helpers for the category tree tests: a tree shown in its list panel, its rows as short texts,
// and mouse input at client points of the tree.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/gui/ImageList.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/views/ViewFixtures.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"
#include "views/TCatTree.h"

#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A tree in its list panel (with a header in the full and statistics modes), shown.
struct ShownTree {
    ShownTree(HalvaneFile& document, CatSys* system, int mode = CatTreeFull, int width = 300,
              int height = 300) {
        UseEnglishTexts();
        Tree = new TCatTree(nullptr, mode, &document, system, TestImages());
        Panel = std::make_unique<ListPanel>(nullptr, nullptr, Tree, nullptr,
                                            mode == CatTreeFull || mode == CatTreeStatistics);
        Panel->resize(width, height);
        Panel->show();
        LoadColumnLayout(Tree);
    }
    TCatTree* operator->() const { return Tree; }

    TCatTree* Tree;
    std::unique_ptr<ListPanel> Panel;
};

// One text per row: two blanks per level, the name, "+" for a closed row with children, "-" for
// an open one, and "*" on the selected row.
inline std::vector<std::string> RowTexts(TCatTree& tree) {
    std::vector<std::string> rows;
    for (int i = 0; i < tree.GetCount(); ++i) {
        const TreeItem& item = tree.Items[size_t(i)];
        std::string text(size_t(2 * item.Depth), ' ');
        text += item.Category->GetName();
        if (!item.Category->Children().empty())
            text += item.Expanded ? "-" : "+";
        if (i == tree.Selected)
            text += "*";
        rows.push_back(text);
    }
    return rows;
}

// Mouse events at client points of the tree, with the buttons held given explicitly.
inline void SendMouse(TCatTree& tree, QEvent::Type type, int x, int y, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = tree.viewport();
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

inline void Press(TCatTree& tree, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    SendMouse(tree, QEvent::MouseButtonPress, x, y, button, button, modifiers);
}

inline void Release(TCatTree& tree, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(tree, QEvent::MouseButtonRelease, x, y, button, Qt::NoButton);
}

inline void Click(TCatTree& tree, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Press(tree, x, y, button, modifiers);
    Release(tree, x, y, button);
}

inline void DoubleClick(TCatTree& tree, int x, int y) {
    Click(tree, x, y);
    SendMouse(tree, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, Qt::LeftButton);
    Release(tree, x, y);
}

inline void MoveMouse(TCatTree& tree, int x, int y, Qt::MouseButtons held = Qt::LeftButton) {
    SendMouse(tree, QEvent::MouseMove, x, y, Qt::NoButton, held);
}

// The y of the middle of `row` while the tree is scrolled to the top.
inline int RowY(const TCatTree& tree, int row) {
    return row * tree.RowHeight + tree.RowHeight / 2;
}

// Counts the notifications of one of the tree's notifiers.
struct CountingListener : view {
    void Update(doc*) override { ++Updates; }
    void DocDestroyed(doc*) override {}
    int Updates = 0;
};
