// Switching between the main window's views: the view ids and the messages that ask for them,
// the back history with its Back button, the menu items that follow the view, the extra panels,
// the window's reaction to every change of the document and its own keys.
#include "app/HostedForm.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Plan.h"
#include "platform/core/Exception.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/PlanCtrl.h"
#include "views/TCatTree.h"
#include "views/TDueCtrl.h"
#include "views/TSessionLst.h"
#include "views/VorListPanel.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

// The tag of the menu items that only the administration view shows.
constexpr int AdminItemTag = 99;

int ActionTag(const QAction* item) {
    const QVariant tag = item->property("Tag");
    return tag.isValid() ? tag.toInt() : -1;
}

// A menu caption as plain text: accelerator marks dropped, "&&" kept as one "&".
AnsiString WithoutAccelerators(const AnsiString& caption) {
    AnsiString plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

void ForEachItem(QMenu* menu, const std::function<void(QAction*)>& call) {
    for (QAction* item : menu->actions()) {
        call(item);
        if (item->menu())
            ForEachItem(item->menu(), call);
    }
}

} // namespace

void TQNTSelectionListener::Update(doc*) {
    Window->SelectionChangedInTrees();
}

void TQNTSelectionListener::DocDestroyed(doc*) {}

QNTView::QNTView(HalvaneFile* document, TQNT* window) : Document(document), Window(window) {
    Document->Views.AttachView(this);
}

QNTView::~QNTView() {
    Document->Views.DetachView(this);
}

void QNTView::Update(doc*) {
    Window->OnDocumentChanged();
}

void QNTView::DocDestroyed(doc*) {}

void TQNT::GoToView(int id) {
    PostMessage(this, WM_VIEW_GOTO, id, 0);
}

void TQNT::GoToViewPush(int id) {
    PostMessage(this, WM_VIEW_PUSH, id, 0);
}

void TQNT::JumpToView(int id) {
    if (id != CurrentView)
        std::vector<int>().swap(ViewHistory);
    SwitchView(id);
}

void TQNT::PushToView(int id) {
    ViewHistory.push_back(CurrentView);
    SwitchView(id);
}

void TQNT::GoBack() {
    if (ViewHistory.empty())
        return;
    const int id = ViewHistory.back();
    ViewHistory.pop_back();
    SwitchView(id);
}

void TQNT::SwitchView(int id) {
    HideView();
    CurrentView = id;
    UpdateBackButton();
    ShowView();
}

AnsiString TQNT::ViewName(int id) const {
    if (id >= 0 && id < static_cast<int>(ViewNames.size()))
        return ViewNames[static_cast<size_t>(id)];
    if (id == 30)
        return AppLanguages.Text("views.StartUp");
    // The views after the table are named by their View menu items.
    for (QAction* item : View3->actions())
        if (!item->isSeparator() && ActionTag(item) == id)
            return WithoutAccelerators(FromQt(item->text()));
    return AnsiString();
}

void TQNT::UpdateBackButton() {
    const bool runningRecording = CurrentView == 1 && Document.GetRunningSession();
    if (ViewHistory.empty() || runningRecording) {
        BackButton->hide();
        CancelButton = ToMainButton;
    } else {
        BackButton->setText(
            ToQt(AppLanguages.Text("views.BackTo") + " " + ViewName(ViewHistory.back())));
        BackButton->show();
        CancelButton = BackButton;
    }
    ArrangeNavButtons();
}

void TQNT::ArrangeNavButtons() {
    int x = 3;
    const auto place = [&x](QPushButton* button, int gap) {
        const int width = std::max(75, button->sizeHint().width());
        button->setGeometry(x, 2, width, 25);
        x += width + gap;
    };
    if (ExtraNav->isVisibleTo(Panel1)) {
        x = 3;
        place(ExtraNav, 0);
        x = ExtraNav->width() + 8;
    }
    if (BackButton->isVisibleTo(Panel1))
        place(BackButton, 5);
    if (ToMainButton->isVisibleTo(Panel1))
        place(ToMainButton, 5);
    Panel1->resize(std::max(x - 3, 0), ViewPanel->height());
    PlaceNavPanel();
}

void TQNT::PlaceNavPanel() {
    Panel1->move(std::max(ViewPanel->width() - Panel1->width(), 0), 0);
    // A hosted title panel takes the navigation buttons' place.
    if (HostedSubPanel)
        HostedSubPanel->move(std::max(ViewPanel->width() - HostedSubPanel->width(), 0), 0);
}

void TQNT::ShowExtraNav(const AnsiString& caption, int view) {
    ExtraNav->setText(ToQt(caption));
    ExtraNav->show();
    ExtraNavView = view;
    ArrangeNavButtons();
}

void TQNT::HideExtraNav() {
    ExtraNav->hide();
    ArrangeNavButtons();
}

void TQNT::ShowAdminMenuItems(bool visible) {
    for (QAction* top : MainMenu1->actions())
        if (top->menu())
            ForEachItem(top->menu(), [visible](QAction* item) {
                if (ActionTag(item) == AdminItemTag)
                    item->setVisible(visible);
            });
}

void TQNT::ShowView() {
    // The viewer opens the page of the view shown.
    setProperty("HelpContext", CurrentView + 70);
    for (QAction* item : View3->actions())
        if (item->isCheckable())
            item->setChecked(ActionTag(item) == CurrentView);

    ChosenUser = LiveChosenUser();
    if (ChosenUser)
        ChosenUser->GetCatSys()->StartCategory = ChosenUser;
    AdjustLayoutBlocks();
    ShowAdminMenuItems(CurrentView == 0);
    if (CurrentView != 30)
        ShowStartUpScreen = false;
    if (CurrentView != 6 && CurrentView != 7)
        OnlyMyData = true;
    if (CurrentView != 0 && CurrentView != 30 && OnlyMyData)
        Document.SelectUser(ChosenUser);

    // A window that is not shown yet (the start builds its first view before it shows the
    // window) has not laid out its client area: the view would be built, and its sizes stored,
    // at whatever size the area had then.
    LayOutClientArea();

    // From here on the view has controls to tear down, also when building them fails.
    ViewBuilt = true;
    LayoutRestored = false;
    BuiltView = CurrentView;
    DispatchShowView();

    if (ShowDue && CurrentView != 0 && CurrentView != 7 && CurrentView != 2)
        ShowDuePanel();
    if (ShowSessions && CurrentView != 11 && CurrentView != 2 && CurrentView != 0)
        ShowSessionsPanel();

    // Laid out again with the panels the view showed, before the split is sized.
    LayOutClientArea();
    EnsureSplitDefaults();
    RestoreLayoutBlocks();
    for (TCatTree* tree : CatTrees)
        for (int32_t gid : PendingTreeSelection) {
            auto* category = Document.FindLive<Category>(gid);
            if (category && category->GetCatSys() == tree->ShownSystem())
                tree->SelectCategory(category);
        }
    PendingTreeSelection.clear();
    ApplySplitLayout();
    StoreSplitLayout();
    LayoutRestored = true;

    if (PendingTask) {
        Plan* task = PendingTask;
        PendingTask = nullptr;
        if (CurrentView == 1)
            SelectTaskCategories(task);
        else if (CurrentView == 7 && TaskListCtrl)
            TaskListCtrl->SelectTask(task);
    }
    UpdateMinimumSize();
}

void TQNT::HideView() {
    // Nothing is built: hiding again, or before the first view, must not store an empty layout
    // over the one kept.
    if (!ViewBuilt)
        return;
    if (LayoutRestored) {
        // The layouts saved are those of the lists the view made.
        ViewLayoutKeepers.clear();
        for (const auto& keeper : OwnedKeepers)
            ViewLayoutKeepers.push_back(keeper.get());
        SaveLayoutBlocks();
    }
    ViewBuilt = false;
    LayoutRestored = false;
    DispatchHideView();
    BuiltView = -1;
    RemoveExtraPanels();
    UpdateMinimumSize();
}

void TQNT::LayOutClientArea() {
    // A shown window is laid out by its resize events.
    if (isVisible())
        return;
    for (QLayout* pass : {layout(), ClientArea->layout()}) {
        if (!pass)
            continue;
        pass->invalidate();
        pass->activate();
    }
}

void TQNT::DispatchShowView() {
    switch (CurrentView) {
    case 0:
        ShowAdminView();
        break;
    case 1:
        ShowTimeRecordingView();
        break;
    case 2:
        ShowMainView();
        break;
    case 4:
        ShowManualEntryView();
        break;
    case 5:
        ShowStatisticsView();
        break;
    case 6:
        ShowCalendarView();
        break;
    case 7:
        ShowTodoView();
        break;
    case 8:
        ShowAddTodoView();
        break;
    case 9:
        ShowTimesheetView();
        break;
    case 10:
        ShowRelatedFilesView();
        break;
    case 11:
        ShowSessionListView();
        break;
    case 12:
        ShowActivityView();
        break;
    case 30:
        ShowStartUpView();
        break;
    default:
        // Other ids have no view.
        break;
    }
}

void TQNT::DispatchHideView() {
    switch (BuiltView) {
    case 0:
        HideAdminView();
        break;
    case 1:
        HideTimeRecordingView();
        break;
    case 2:
        HideMainView();
        break;
    case 4:
        HideManualEntryView();
        break;
    case 5:
        HideStatisticsView();
        break;
    case 6:
        HideCalendarView();
        break;
    case 7:
        HideTodoView();
        break;
    case 8:
        HideAddTodoView();
        break;
    case 9:
        HideTimesheetView();
        break;
    case 10:
        HideRelatedFilesView();
        break;
    case 11:
        HideSessionListView();
        break;
    case 12:
        HideActivityView();
        break;
    case 30:
        HideStartUpView();
        break;
    default:
        break;
    }
    // Whatever a view made goes with it, also when its show operation stopped half-way.
    DestroyViewControls();
}

void TQNT::ShowDuePanel() {
    auto* panel = new TDueCtrl(this, &Document, Images);
    panel->setObjectName("DuePanel");
    panel->setParent(ViewArea);
    panel->setGeometry(0, 100000, ViewArea->width(), 80);
    AlignLayout::Of(ViewArea)->AddControl(panel, alBottom);
    panel->show();
    DuePanel = panel;
    panel->Rebuild();
}

void TQNT::ShowSessionsPanel() {
    if (SessionsPanel)
        return;
    auto* panel = new TSessionLst(this, &Document, Images);
    panel->setObjectName("SessionsPanel");
    panel->setParent(ViewArea);
    panel->setGeometry(0, 100001, ViewArea->width(), 80);
    AlignLayout::Of(ViewArea)->AddControl(panel, alBottom);
    panel->show();
    SessionsPanel = panel;
}

void TQNT::ExtraDue1Click() {
    ShowDue = !ShowDue;
    ExtraDue1->setChecked(ShowDue);
    HideView();
    ShowView();
}

void TQNT::ExtraSessionC1Click() {
    ShowSessions = !ShowSessions;
    ExtraSessionC1->setChecked(ShowSessions);
    HideView();
    ShowView();
}

void TQNT::RemoveExtraPanels() {
    delete DuePanel;
    DuePanel = nullptr;
    delete SessionsPanel;
    SessionsPanel = nullptr;
}

void TQNT::UpdateMinimumSize() {
    const QScreen* shown = screen();
    FitMinimumSize(FrameMargins(*this), shown ? shown->availableGeometry() : QRect());
}

void TQNT::FitMinimumSize(const QMargins& frame, const QRect& area) {
    QSize minimum(0, 0);
    if (CurrentView == 2 && ViewBuilt && HostedPanel) {
        const int frameWidth = width() - ClientArea->width();
        const int frameHeight = height() - ClientArea->height();
        minimum = QSize(frameWidth + HostedPanel->width(),
                        frameHeight + ViewPanel->height() + HostedPanel->height());
    }
    // On a smaller screen the panel scrolls instead: with a vertical scroll bar beside it.
    if (!area.isEmpty()) {
        const QSize room = area.size().shrunkBy(frame);
        if (minimum.height() > room.height())
            minimum.rwidth() += HostedArea->verticalScrollBar()->sizeHint().width();
        minimum = minimum.boundedTo(room);
    }
    setMinimumSize(minimum);
}

void TQNT::CenterHostedPanel() {
    if (!HostedPanel)
        return;
    const int top = ViewPanel->y() + ViewPanel->height();
    HostedArea->setGeometry(0, top, ClientArea->width(), std::max(ClientArea->height() - top, 0));
    // The sheet is at least as large as the panel; the scroll bars come when the room is less.
    QWidget* sheet = HostedArea->widget();
    sheet->setMinimumSize(HostedPanel->size());
    sheet->resize(sheet->size().expandedTo(HostedArea->viewport()->size()));
    PlaceHostedPanel();
}

void TQNT::PlaceHostedPanel() {
    if (!HostedPanel)
        return;
    const QSize room = HostedArea->widget()->size();
    HostedPanel->move(std::max((room.width() - HostedPanel->width()) / 2, 0),
                      std::max((room.height() - HostedPanel->height()) / 2, 0));
}

Category* TQNT::LiveChosenUser() const {
    if (ChosenUserGid == -1)
        return nullptr;
    const int32_t users = Document.GetUsersCatSysIndex();
    auto* user = Document.FindLive<Category>(ChosenUserGid);
    if (user && users >= 0 && user->GetCatSys() == Document.CatSystems[static_cast<size_t>(users)])
        return user;
    return nullptr;
}

void TQNT::OnDocumentChanged() {
    // The chosen user may have been freed (an undo of its creation, a merge that made it anew):
    // it is looked up again by id. A merge gives this copy's new objects fresh ids where another
    // copy took theirs; the renames are followed once, right after that merge, since they stay
    // in the document while the merged records wait for the file and a user chosen later may be
    // the other copy's one under the old id.
    if (Document.MergeCount != MergesFollowed) {
        MergesFollowed = Document.MergeCount;
        if (auto moved = Document.GidRemap.find(ChosenUserGid); moved != Document.GidRemap.end())
            ChosenUserGid = moved->second;
    }
    ChosenUser = LiveChosenUser();
    ScheduleBackup();
    Undo1->setEnabled(Document.CanUndo());
    // Every change of the filter (a choice of user, filter or range, a view's own choice of the
    // user, an undo, a merge) reaches the figures through this notification: the captions that
    // describe the filter are refreshed with them.
    UpdateFilterLabel();
    if (CurrentView == 2 && ViewBuilt && HomeScreen && HostedPanel)
        HomeScreen->RefreshInfo();
    // The sheet rebuilds itself; its title and its detail levels follow the chosen user, who
    // may be gone now, and the category systems.
    if (CurrentView == 9 && ViewBuilt && TimesheetList) {
        ShowTimesheetCaption();
        FollowTimesheetSystems();
    }
    if (auto* due = qobject_cast<TDueCtrl*>(DuePanel))
        due->Rebuild();
    const bool running = Document.GetRunningSession() != nullptr;
    if (!running && SessionRunning) {
        // Stopped or removed by a document operation that did not go through the window's
        // stop command (a list, an edit of its times, undo): the window goes idle.
        StopSession();
        if (CurrentView == 1)
            GoToView(1);
        return;
    }
    if (running && !SessionRunning) {
        SessionRunning = true;
        ShowRunningState();
        DescribeSelection();
        if (CurrentView == 1)
            GoToView(1);
    }
    UpdateAppTitle();
}

void TQNT::SelectionChangedInTrees() {
    RefreshSelection();
}

bool TQNT::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    const Qt::KeyboardModifiers held =
        shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key == Qt::Key_Y && held == (Qt::ControlModifier | Qt::AltModifier)) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        resize(640, 480);
        return true;
    }
    if (key == Qt::Key_Z && held == Qt::ControlModifier) {
        Document.UndoLast();
        return true;
    }
    if (key == Qt::Key_Escape && held == Qt::NoModifier && CancelButton &&
        CancelButton->isVisibleTo(this) && CancelButton->isEnabled()) {
        CancelButton->click();
        return true;
    }
    return false;
}

void TQNT::ToViewTag(QAction* item) {
    GoToView(ActionTag(item));
}

void TQNT::ToMainButtonClick() {
    JumpToView(2);
}

void TQNT::BackButtonClick() {
    GoBack();
}

void TQNT::ExtraNavClick() {
    GoToViewPush(ExtraNavView);
}

void TQNT::Main1Click() {
    GoToView(2);
}

void TQNT::GoToTimeRecordingClick() {
    GoToView(1);
}

void TQNT::GoToTaskClick(Plan* task) {
    PendingTask = task;
    GoToView(7);
}

void TQNT::WMShowMain() {
    // A maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool TQNT::event(QEvent* event) {
    PostedMessageEvent* message = AsPostedMessage(event);
    if (!message)
        return QMainWindow::event(event);
    try {
        switch (message->Message) {
        case WM_VIEW_GOTO:
            JumpToView(static_cast<int>(message->WParam));
            return true;
        case WM_VIEW_PUSH:
            PushToView(static_cast<int>(message->WParam));
            return true;
        case WM_VIEW_BACK:
            GoBack();
            return true;
        case WM_MANUAL_TODAY:
            WMManualToday();
            return true;
        case WM_SHOW_MAIN:
            // Also from the notification area.
            OpenZorvikwindow1Click();
            return true;
        default:
            break;
        }
    } catch (const std::exception& failure) {
        ShowFailure(failure);
        return true;
    }
    return QMainWindow::event(event);
}
