/*
 * Builds a column of clickable text lines by hand: each line is a panel placed at NextTop, with no
 * layout, and Content is resized after each so that the scroll area knows how far to scroll.
 * Rebuild clears the list, adds the running session, then goes through a sorted copy of the
 * visible tasks and adds those that are due. A click runs the handler given to AddLine, which may
 * lead back to Rebuild, so cleared panels are hidden at once and deleted later. Line widths are
 * taken from the control when a line is added, so a new width needs a Rebuild.
 */
#include "views/TDueCtrl.h"

#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/TaskOrder.h"
#include "platform/core/Text.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"
#include "views/MainWindowServices.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <exception>
#include <string>

namespace {

// Column of the task list that orders by due date, earliest first, tasks without one last.
constexpr int DueDateColumn = 3;

// The text of a line: a click with the left button that ends on it runs its handler.
class ClickableLabel : public QLabel {
public:
    ClickableLabel(QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), OnClick(std::move(onClick)) {}

protected:
    // The line takes its own presses, so the click is not passed on to the list around it.
    void mousePressEvent(QMouseEvent* event) override {
        QLabel::mousePressEvent(event);
        // Set after the base call so that this verdict stands: a left press stops here, a press of
        // another button goes on to the parent.
        event->setAccepted(event->button() == Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        event->accept();
        // Letting go outside the label, after dragging off it, cancels the click, though the event
        // is still taken.
        if (!rect().contains(event->position().toPoint()) || !OnClick)
            return;
        // The handler may rebuild the list, which clears this line; Clear only schedules the
        // deletion, so the label outlives its own click. A copy keeps the handler alive too.
        const std::function<void()> handler = OnClick;
        try {
            handler();
        } catch (const std::exception& error) {
            ShowFailure(error);
        }
    }

private:
    std::function<void()> OnClick;
};

// The palette alone is not enough: a plain child widget fills itself with its Window colour only
// when auto-fill is on.
void SetBackground(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

TDueCtrl::TDueCtrl(QWidget* owner, HalvaneFile* document, TImageList* images)
    : QScrollArea(owner), Document(document), Images(images), Content(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackground(this, clBtnFace);
    SetBackground(viewport(), clBtnFace);
    SetBackground(Content, clBtnFace);
    Content->resize(std::max(1, viewport()->width()), 0);
    // The scroll area takes ownership of Content here, and so of the panels, which are its
    // children.
    setWidget(Content);
}

TDueCtrl::~TDueCtrl() = default;

// Lines already shown keep their colours; the two line colours count from the next Rebuild.
void TDueCtrl::SetColors(TColor background, TColor lineColor, TColor lineTextColor) {
    SetBackground(this, background);
    SetBackground(viewport(), background);
    SetBackground(Content, background);
    LineColor = lineColor;
    LineTextColor = lineTextColor;
}

void TDueCtrl::AddLine(const AnsiString& text, int imageIndex, TColor panelColor, TColor fontColor,
                       Plan* tag, std::function<void()> onClick) {
    // Taken from the control and not from the viewport, so a vertical scroll bar that appears does
    // not change it. A control 221 pixels wide gives a panel of 200 and a label of 173, which runs
    // from 23 to 196.
    const int panelWidth = std::max(1, width() - 21);
    auto* panel = new QWidget(Content);
    SetBackground(panel, panelColor);

    auto* label = new ClickableLabel(panel, std::move(onClick));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(fontColor));
    label->setPalette(palette);
    label->setText(ToQt(text));
    const int labelWidth = std::max(1, panelWidth - 27);
    const int labelHeight =
        std::max(label->heightForWidth(labelWidth), label->fontMetrics().height());
    label->setGeometry(23, 0, labelWidth, labelHeight);

    if (imageIndex != -1) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is filled before the picture is drawn over
        // it.
        picture.fill(ColorToQColor(panelColor));
        if (Images) {
            QPainter painter(&picture);
            PainterCanvas canvas(painter, 16, 16);
            Images->Draw(canvas, 0, 0, imageIndex);
        }
        auto* image = new QLabel(panel);
        image->setPixmap(QPixmap::fromImage(picture));
        image->setGeometry(3, 0, 16, 16);
    }

    const int panelHeight = std::max(labelHeight, 16);
    panel->setGeometry(0, NextTop, panelWidth, panelHeight);
    panel->show();
    NextTop += panelHeight + 3;
    Content->resize(std::max(panelWidth, viewport()->width()), NextTop);
    Lines.push_back({panel, label, tag});
}

void TDueCtrl::Clear() {
    NextTop = 0;
    for (const Line& line : Lines) {
        // Deleted once control is back in the event loop: the line may be the one whose click
        // led here, and its label is still inside its mouse handler.
        line.Panel->hide();
        line.Panel->deleteLater();
    }
    Lines.clear();
    Content->resize(Content->width(), 0);
}

void TDueCtrl::Rebuild() {
    Clear();
    if (Period* running = Document->GetRunningSession()) {
        AddLine(AppLanguages.Text("main.sessionrun") + " " + running->CategoriesText() + ".",
                ImageClock, LineColor, LineTextColor, nullptr, [] {
                    // The main window is looked up at the click, not when the line is made;
                    // without one the click does nothing.
                    if (MainWindowServices* main = MainWindow())
                        main->ShowRunningSessionClick();
                });
    }

    // Ordered by due date on a copy: the task list keeps the order the user chose for it.
    std::vector<Plan*> tasks(Document->VisibleTasks.begin(), Document->VisibleTasks.end());
    std::stable_sort(tasks.begin(), tasks.end(), TaskOrder(DueDateColumn, false, Document));
    const TDateTime today = DatePart(Now());
    for (Plan* task : tasks) {
        if (task->State != PlanToDo || task->Due == 0 || !IsCalendarDate(task->Due))
            continue;
        // Whole days are compared, so a task due today at 18:00 is listed from midnight on, with 0
        // days late.
        const TDateTime dueDay = DatePart(task->Due);
        if (dueDay > today)
            continue;
        // The line and its handler hold the bare task pointer, so the list must be rebuilt before
        // a task it shows is destroyed.
        AddLine(DueText(task, int(today - dueDay)), ImageTask, LineColor, LineTextColor, task,
                [task] {
                    if (MainWindowServices* main = MainWindow())
                        main->ShowDueTaskClick(task);
                });
    }
}

// One day late takes the singular text "day"; 3 days take the number and the text "Days" with its
// first letter lowered.
AnsiString TDueCtrl::DueText(const Plan* task, int late) {
    AnsiString text = task->CategoriesText() + AppLanguages.Text("main.isdue") + " ";
    text += task->DueDateText(true);
    if (late == 0)
        text += " (" + AppLanguages.Text("today") + ")";
    else if (late == 1)
        text += " (1 " + AppLanguages.Text("day") + " " + AppLanguages.Text("late") + ")";
    else
        text += " (" + std::to_string(late) + " " + LowerFirstLetter(AppLanguages.Text("Days")) +
                " " + AppLanguages.Text("late") + ")";
    return text + ".";
}

std::vector<AnsiString> TDueCtrl::LineTexts() const {
    std::vector<AnsiString> texts;
    for (const Line& line : Lines)
        texts.push_back(FromQt(line.Label->text()));
    return texts;
}

QLabel* TDueCtrl::LineLabel(int index) const {
    return index >= 0 && index < int(Lines.size()) ? Lines[size_t(index)].Label : nullptr;
}

// Null can mean an index out of range as well as a line that was added without a task.
Plan* TDueCtrl::LineTag(int index) const {
    return index >= 0 && index < int(Lines.size()) ? Lines[size_t(index)].Tag : nullptr;
}
