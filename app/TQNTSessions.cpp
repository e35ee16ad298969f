// Recording time from the main window: starting and stopping the running session, adding one by
// hand, the running state of the window's controls, the one-second running-time display with its
// slower refresh of the running totals, the status line naming the categories in use, the filter
// label and the application title.
#include "app/ModalForms.h"
#include "app/ProductNames.h"
#include "app/TAddSessionForm.h"
#include "app/TEditFilter.h"
#include "app/TEditSessionForm.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Hints.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"
#include "views/CategoryPathText.h"
#include "views/ListLayout.h"
#include "views/PlanCtrl.h"
#include "views/RTStat.h"
#include "views/SessionCtrl.h"
#include "views/TCatTree.h"
#include "views/TDateTimeChoice.h"
#include "views/VorPanel.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Runs `onEvent` for the events of one kind that reach the watched widgets.
class EventHook : public QObject {
public:
    // The owner is the hook's QObject parent and deletes it, so nobody has to keep a pointer to
    // it. The hook sees nothing until it is installed on a widget with installEventFilter.
    EventHook(QObject* owner, QEvent::Type type, std::function<void(QObject*)> onEvent)
        : QObject(owner), Type(type), OnEvent(std::move(onEvent)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == Type)
            OnEvent(watched);
        // False lets the event go on to the widget, which still handles it in its usual way after
        // the callback has run.
        return false;
    }

private:
    QEvent::Type Type;
    std::function<void(QObject*)> OnEvent;
};

// A control counts as showing when it and every parent up to its window are visible.
bool Showing(const QWidget* control) {
    // isVisibleTo covers the control and the parents below the window, and the last test covers
    // the window itself. A null control counts as not showing, so callers may pass optional
    // panels.
    return control && control->isVisibleTo(control->window()) && !control->window()->isHidden();
}

} // namespace

// Builds the status line and connects the recording commands. It must run once only: a second run
// would connect everything again, and one click would then start its command twice.
void TQNT::SetUpSessionCommands() {
    QFont timeFont = TimeL->font();
    timeFont.setPixelSize(18);
    timeFont.setBold(true);
    TimeL->setFont(timeFont);
    // The larger figures sit higher, so they fit the bar's height.
    TimeL->move(TimeL->x(), 2);

    TimePanel = new QWidget(ClientArea);
    TimePanel->setObjectName("TimePanel");
    TimePanel->setGeometry(0, 0, 600, 22);
    TimePanel->hide();
    Panel4 = new QWidget(TimePanel);
    Panel4->setObjectName("Panel4");
    Panel4->setGeometry(0, 0, 600, 22);
    SelectionL = new QLabel(Panel4);
    SelectionL->setObjectName("SelectionL");
    SelectionL->move(4, 4);
    SessionDescr = new QLabel(Panel4);
    SessionDescr->setObjectName("SessionDescr");
    SessionDescr->setFont(MakeFont("Arial", 8, true));
    SessionDescr->setGeometry(0, 4, 547, 16);
    // A resize event arrives when the panel already has its new size, so Panel4Resize can read the
    // width directly.
    Panel4->installEventFilter(
        new EventHook(Panel4, QEvent::Resize, Guarded([this](QObject*) { Panel4Resize(); })));
    // A QLabel has no clicked signal, so releasing the mouse button serves as the click. One hook
    // watches both labels.
    auto* clicks = new EventHook(Panel4, QEvent::MouseButtonRelease,
                                 Guarded([this](QObject*) { SelectionLClick(); }));
    SelectionL->installEventFilter(clicks);
    SessionDescr->installEventFilter(clicks);

    AddManual->setShortcut(QKeySequence(Qt::Key_F8));
    connect(Timer, &QTimer::timeout, this, Guarded([this] { TimerTimer(); }));
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            Guarded([this](Qt::ApplicationState state) {
                // The other application states, such as suspended, are ignored and leave the timer
                // as it is.
                if (state == Qt::ApplicationActive)
                    AppActivate();
                else if (state == Qt::ApplicationInactive)
                    AppDeactivate();
            }));
    connect(StartStopBut, &QPushButton::clicked, this, Guarded([this] { StartStopButClick(); }));
    connect(Start, &QAction::triggered, this, Guarded([this] { StartClick(); }));
    connect(Stop, &QAction::triggered, this, Guarded([this] { StopClick(); }));
    // The menu item and the button share one method. The flag tells them apart, as the button
    // counts only while its panel is showing.
    connect(AddManual, &QAction::triggered, this, Guarded([this] { AddManualClick(false); }));
    connect(AddTimeBtn, &QToolButton::clicked, this, Guarded([this] { AddManualClick(true); }));
    connect(AddButton, &QPushButton::clicked, this, Guarded([this] { AddButtonClick(); }));
    for (QToolButton* button : {EditFilterBtn, EditFilter3})
        connect(button, &QToolButton::clicked, this, Guarded([this] { EditFilterBtnClick(); }));
    if (Start2)
        connect(Start2, &QPushButton::clicked, this, Guarded([this] { StartClick(); }));
    if (StopBtn)
        connect(StopBtn, &QPushButton::clicked, this, Guarded([this] { StopClick(); }));
}

// Checks that each category system has a category chosen, since a session needs one from each. The
// first system without one ends the search: the user is told its name, its list gets the focus and
// the answer is false. With no systems at all the answer is true.
bool TQNT::CheckCategorisation(const AnsiString& caption) {
    for (size_t index = 0; index < Document.CatSystems.size(); ++index) {
        const CatSys* system = Document.CatSystems[index];
        if (system->StartCategory)
            continue;
        // The text comes from the language file; Format keeps a translator's stray
        // placeholder as text instead of failing.
        MessageBox(Format(AppLanguages.Text("catsystems.session.categorize"), {system->GetName()}),
                   caption, MB_OK | MB_ICONINFORMATION);
        // The view's first lists stand in the order of the category systems, so the same index
        // finds the list to choose from. A view may have fewer lists than there are systems, hence
        // the test of the range.
        if (index < ViewLayoutKeepers.size() && ViewLayoutKeepers[index])
            ViewLayoutKeepers[index]->FocusList();
        return false;
    }
    return true;
}

// Adds one category per system, in the order of the systems, and DescribeSelection relies on that
// order when it fills its labels. Call CheckCategorisation first, or a null category may get into
// the item. The item must come without categories, because these are appended.
void TQNT::SelectionToNewSession(Booked* item) {
    for (CatSys* system : Document.CatSystems)
        item->Categories.push_back(system->StartCategory);
}

// Does nothing in a read-only document or while a session runs, so a second session can never be
// started beside the first.
void TQNT::StartSession() {
    if (Document.IsReadOnly() || SessionRunning)
        return;
    if (!CheckCategorisation(AppLanguages.Text("session.NotStarted")))
        return;
    auto* session = new Period(&Document);
    Document.SetRunningSession(session);
    // Categories and start time are filled in before AddSession, so whatever reacts to the new
    // session finds it complete.
    SelectionToNewSession(session);
    session->Start = Now();
    Document.AddSession(session);
    ShowRunningState();
}

// Switches the window's controls to the running state for the session the document holds as
// running. It creates no session itself; StartSession does that first.
void TQNT::ShowRunningState() {
    if (const Period* running = Document.GetRunningSession())
        UpdateTimeLabels(DurationHMS(running->Length()));
    StartStopBut->setText(Tx("button.Stop"));
    SetControlHint(StartStopBut, AppLanguages.Text("button.Stop.hint"), true);
    ShowRunningSessionInTrees(CurrentView == 1);
    Start->setEnabled(false);
    Stop->setEnabled(true);
    // Must be set before the two calls below, which read the flag to choose their texts.
    SessionRunning = true;
    UpdateSelectionCaption();
    UpdateAppTitle();
}

// Brings the controls back to the stopped state. The flag is cleared first because UpdateAppTitle
// and UpdateSelectionCaption read it. The time labels keep showing the length of the session that
// ended, and become empty only when the document had no running session.
void TQNT::StopSession() {
    SessionRunning = false;
    UpdateAppTitle();
    if (Period* running = Document.GetRunningSession()) {
        // Taken before the stop, which may notify views that take their time.
        const TDateTime length = running->Length();
        Document.EditSession(running);
        UpdateTimeLabels(DurationHMS(length));
    } else {
        UpdateTimeLabels("");
    }
    Stop->setEnabled(false);
    StartStopBut->setText(Tx("button.Start"));
    SetControlHint(StartStopBut, AppLanguages.Text("button.Start.hint"), true);
    Start->setEnabled(true);
    UpdateSelectionCaption();
    // Comes last, when the flag and the controls agree again: it recalculates the totals and
    // rewrites the status line, which then names the selection instead of the session.
    RefreshSelection();
}

// Works only while TimeLogPanel is showing; the menu command and the Start2 button come through
// here as well. In view 1 the view is asked for again afterwards, even when StartSession refused.
void TQNT::StartClick() {
    if (!Showing(TimeLogPanel))
        return;
    if (!Document.GetRunningSession())
        StartSession();
    if (CurrentView == 1)
        JumpToView(1);
}

// The counterpart of StartClick, tied to RunningPanel instead of TimeLogPanel.
void TQNT::StopClick() {
    if (!Showing(RunningPanel))
        return;
    if (Document.GetRunningSession())
        StopSession();
    if (CurrentView == 1)
        JumpToView(1);
}

// One handler for start and stop, which lets the visible panel decide. The first panel found
// showing wins: TimeLogPanel starts, RunningPanel stops, and AdminPanel does either, depending on
// SessionRunning. With none of them showing the click has no effect.
void TQNT::StartStopButClick() {
    if (Showing(TimeLogPanel)) {
        StartClick();
    } else if (Showing(RunningPanel)) {
        StopClick();
    } else if (Showing(AdminPanel)) {
        if (SessionRunning)
            StopSession();
        else
            StartSession();
    }
}

// Starts or stops like the main button and then goes to view 1 from any view. The button's parent
// has to be showing, and a null sender is ignored.
void TQNT::Start2Click(QWidget* sender) {
    if (!sender || !Showing(sender->parentWidget()))
        return;
    StartStopButClick();
    JumpToView(1);
}

void TQNT::AddManualClick(bool fromButton) {
    if (fromButton && !Showing(AdminPanel))
        return;
    if (Document.IsReadOnly())
        return;
    // Asked before the dialog opens, so the user does not fill in times for a session that has no
    // categories.
    if (!CheckCategorisation(AppLanguages.Text("NotAdded")))
        return;
    TAddSessionForm form(this, &Document);
    ShowCategoryPath(Document.GetStartCategories(), form.InfoL);
    ShowModal(form);
}

// The button's meaning follows the panel that is showing: it sets the filter back to mode 0,
// passes the click to the to-do panel's own button, or adds a session from the time entry fields.
// The tests run in that order and the first that fits ends the method.
void TQNT::AddButtonClick() {
    if (Showing(FilterPanel)) {
        TimeAllClick();
        return;
    }
    if (Showing(TodoPanel) && TaskAddB) {
        TaskAddB->click();
        return;
    }
    if (!Showing(TimeEntryPanel))
        return;
    if (Document.IsReadOnly())
        return;
    if (!CheckCategorisation(AppLanguages.Text("NotAdded")))
        return;
    if (!StartDateChoice || !StartTimeChoice || !StopTimeChoice)
        return;

    // One day serves both times. A TDateTime counts in days, so 9:00 to 10:30 becomes day + 0.375
    // to day + 0.4375. A stop at 1:00 after a start at 23:00 lies earlier on the same day and is
    // refused below.
    const TDateTime day = DateOf(StartDateChoice->GetDate());
    // The unique_ptr deletes the session on each path that does not add it, such as a refused time
    // or a cancelled question.
    auto session = std::make_unique<Period>(&Document);
    SelectionToNewSession(session.get());
    session->Start = day + TimeOf(StartTimeChoice->GetTime());
    session->Stop(day + TimeOf(StopTimeChoice->GetTime()));
    // Equal times pass this test, so a session of length zero can be added.
    if (session->StopTime < session->Start) {
        MessageBox(AppLanguages.Text("session.StopBeforeStart"),
                   AppLanguages.Text("session.AddCancelled"), MB_OK | MB_ICONERROR);
        return;
    }
    AnsiString warning;
    unsigned style = MB_OKCANCEL | MB_ICONQUESTION;
    // An overlap does not prevent the session. It adds the other session's times and categories to
    // the question and changes the icon to a warning.
    if (const Period* other = Document.FindOverlappingSession(session.get())) {
        warning = "\r\n\r\n" + AppLanguages.Text("session.warningOverlap") + " " +
                  other->TimeSpanText() + " " + AppLanguages.Text("session.withCat") + " " +
                  other->CategoriesText() + ".";
        style = MB_OKCANCEL | MB_ICONWARNING;
    }
    const AnsiString question =
        AppLanguages.Text("session.AddSession") + " " + session->TimeSpanText() + " " +
        AppLanguages.Text("session.withCat") + " " + session->CategoriesText() + "." + warning;
    // Only OK hands the session over. release() gives up ownership, so the pointer is not deleted
    // here while the document holds it.
    if (MessageBox(question, AppLanguages.Text("session.AddingSession"), style) == IDOK)
        Document.AddSession(session.release());
}

void TQNT::EditSession(Period* session) {
    if (!session)
        return;
    TEditSessionForm form(this, session, &Document);
    ShowModal(form);
}

// Runs on each timer tick. The running time is rewritten every time, the costlier totals only on
// one tick in 16: the counter goes 14, 15, 0, 1, and the work is done at 1.
void TQNT::TimerTimer() {
    TickCounter = (TickCounter + 1) % 16;
    if (TickCounter == 1) {
        // The session is brought up to date first, so that the figures refreshed next include the
        // time since the last update.
        Document.UpdateRunningSession();
        RefreshLiveFigures();
    }
    if (SessionRunning)
        if (const Period* running = Document.GetRunningSession())
            UpdateTimeLabels(DurationHMS(running->Length()));
}

// Brings the figures that grow with a running session up to date. The trees and lists are merely
// repainted, and view 0 has the time totals calculated first. The view's controls may be null, as
// each view has only some of them.
void TQNT::RefreshLiveFigures() {
    if (CurrentView == 0)
        Document.CalcTimeSpendings();
    for (TCatTree* tree : CatTrees)
        if (tree)
            tree->Invalidate();
    if (SessionListCtrl)
        SessionListCtrl->Invalidate();
    if (TaskListCtrl)
        TaskListCtrl->Invalidate();
    if (LiveStats)
        LiveStats->ComputeTotals();
}

// Restarts the display when the program comes to the front. TimerTimer updates the session on one
// tick in 16 only, so the update and the refresh are called here directly; otherwise old totals
// could stay for up to 15 more ticks.
void TQNT::AppActivate() {
    Timer->start();
    TimerTimer();
    Document.UpdateRunningSession();
    RefreshLiveFigures();
}

// Stops only the display. SessionRunning and the session are left alone, so recording goes on in
// the background and AppActivate shows the time again.
void TQNT::AppDeactivate() {
    Timer->stop();
    UpdateTimeLabels("");
}

void TQNT::UpdateTimeLabels(const AnsiString& text) {
    const QString shown = ToQt(text);
    for (QLabel* label : {TimeL, TimeLabel, TimeLabelRunning}) {
        if (!label)
            continue;
        label->setText(shown);
        // Grows for a long time (days of hours) but never shrinks, so the controls beside it
        // do not move every second.
        const int wanted = label->sizeHint().width();
        // With a label 60 wide and a text that needs 72, the width becomes 72 and stays so when a
        // shorter text follows.
        if (wanted > label->width())
            label->resize(wanted, label->height());
    }
    UpdateTopTimer();
}

// Builds the product name, then the busy text in brackets and the session's categories while one
// is running. Call it after SessionRunning has changed, since the flag decides the form of the
// title.
void TQNT::UpdateAppTitle() {
    AnsiString title = ProductName;
    if (SessionRunning) {
        title += " (" + AppLanguages.Text("Busy") + ")";
        if (const Period* running = Document.GetRunningSession())
            title += " " + running->CategoriesText();
    }
    ApplicationTitle = title;
    // The icon's and the timer window's hints say the same
    ShowTrayHint();
    // The desktop shows the window's own title on its task bar, so it carries what is being
    // recorded; other windows (the dialogs) keep their own titles.
    ShowWindowTitle();
}

void TQNT::UpdateSelectionCaption() {
    SelectionL->setText(Tx(SessionRunning ? "session.Active" : "Selection") + ":");
    // The label has to take its new width before the next line uses it. With the caption at x 4
    // and 60 wide, the description starts at 69, 5 pixels after it.
    SelectionL->adjustSize();
    SessionDescr->move(SelectionL->x() + SelectionL->width() + 5, SessionDescr->y());
}

// Writes the categories in use to the status line and the view's labels. While a session runs they
// are that session's own, which may differ from what the trees select. If the flag is set but the
// document has no running session, the selection is used.
void TQNT::DescribeSelection() {
    const std::vector<Category*> selection = Document.GetStartCategories();
    const Period* running = SessionRunning ? Document.GetRunningSession() : nullptr;
    const std::vector<Category*> inUse = running ? running->Categories : selection;
    ShowCategoryPath(inUse, SessionDescr);
    // The add to-do view's labels name the categories the new to-do gets, which its trees
    // select, whatever session runs.
    const std::vector<Category*>& labelled = CurrentView == 8 ? selection : inUse;
    // Label and category belong together by index. The loop ends with the shorter list, so a view
    // with fewer labels than category systems is no problem.
    for (size_t i = 0; i < CategoryLabels.size() && i < labelled.size(); ++i)
        if (CategoryLabels[i])
            ShowCategoryPath({labelled[i]}, CategoryLabels[i]);
}

// Brings everything that depends on the chosen categories up to date. The totals are recalculated
// first, before the task list and the texts.
void TQNT::RefreshSelection() {
    Document.RecalcTimeSpendings();
    if (TaskListCtrl)
        TaskListCtrl->SelectDefaultTask();
    DescribeSelection();
    UpdateFilterLabel();
}

// Writes the filter's text to the labels of both panels, whichever is showing, or the "none" text
// when no filter applies. The quick range buttons are updated here too, so that they follow the
// same filter.
void TQNT::UpdateFilterLabel() {
    AnsiString text = Document.GetFilterText(true);
    if (text.empty())
        text = AppLanguages.Text("filter.none");
    for (QLabel* label : {FilterDescr, FilterDescr3}) {
        label->setText(ToQt(text));
        label->adjustSize();
    }
    UpdateQuickRangeButtons();
}

void TQNT::EditFilterBtnClick() {
    TEditFilter form(this, &Document);
    // The category information in the dialog is hidden for view 12. This is set before the dialog
    // is shown.
    form.CatFilterInfo->setVisible(CurrentView != 12);
    ShowModal(form);
}

// Mode 0 of the quick ranges. It goes through SetQuickRange and so has an effect only while
// FilterPanel is showing.
void TQNT::TimeAllClick() {
    SetQuickRange(0);
}

// The order matters: the mode determines the days, the calculation uses those days, and the views
// are notified last, when the new figures are ready. Notified earlier, they would draw the old
// ones.
void TQNT::SetQuickRange(uint8_t mode) {
    if (!Showing(FilterPanel))
        return;
    Document.FilterMode = mode;
    Document.CalcFilterDays();
    Document.fullCalc();
    Document.Views.NotifyViews();
}

// Clicking the status line selects the running session's categories in the trees, in whatever
// view. At the start of a session this happens in view 1 only. Without a running session the click
// does nothing.
void TQNT::SelectionLClick() {
    if (SessionRunning && Document.GetRunningSession())
        ShowRunningSessionInTrees(true);
}

void TQNT::Panel4Resize() {
    // Leaves 53 pixels for the caption, as in the first layout, where a panel 600 wide holds a
    // description of 547. The text is then written again, because its shortened form depends on
    // the width.
    SessionDescr->resize(Panel4->width() - 53, SessionDescr->height());
    DescribeSelection();
}

// Selects the category in each tree that shows its category system. A tree where it is selected
// already is skipped, so no needless selection is made there. Null is accepted, which lets callers
// pass category lists without checking them.
void TQNT::ShowCategoryInTree(Category* category) {
    if (!category)
        return;
    for (TCatTree* tree : CatTrees)
        if (tree && tree->ShownSystem() == category->GetCatSys() &&
            tree->GetSelectedCategory() != category)
            tree->SelectCategory(category);
}

void TQNT::ShowBookedInTrees(Booked* item) {
    if (!item)
        return;
    // A copy: selecting in a tree may notify views that change the references.
    const std::vector<Category*> categories = item->Categories;
    for (Category* category : categories)
        ShowCategoryInTree(category);
}

void TQNT::ShowRunningSessionInTrees(bool show) {
    if (show)
        ShowBookedInTrees(Document.GetRunningSession());
}

// Prepares the trees for work on a task. Unlike ShowBookedInTrees it keeps a more precise choice:
// if the task belongs to a category "House" and the tree stands on "Kitchen" below it, the tree
// stays on "Kitchen".
void TQNT::SelectTaskCategories(Plan* task) {
    if (!task)
        return;
    // A copy for the same reason as in ShowBookedInTrees: the loop must not run over a list that a
    // selection may change.
    const std::vector<Category*> categories = task->Categories;
    for (Category* category : categories) {
        if (!category)
            continue;
        for (TCatTree* tree : CatTrees) {
            if (!tree || tree->ShownSystem() != category->GetCatSys())
                continue;
            // A selection at the task's category or below it already shows the task's work.
            const Category* selected = tree->GetSelectedCategory();
            if (selected && selected->IsDescendantOf(category))
                continue;
            tree->SelectCategory(category);
        }
    }
    // Clicked only after the trees have been set, so the button's action finds the task's
    // categories selected.
    if (CurrentView == 7 && TimeRecOnTask)
        TimeRecOnTask->click();
}

// Selects the task in the task list. In a view without that list, or without a task, nothing
// happens.
void TQNT::TreeCategoryToTodo(Plan* task) {
    if (TaskListCtrl && task)
        TaskListCtrl->SelectTask(task);
}
