// The main window in the notification area: the tray icon with its menu of recently used
// category selections (start, switch, stop), the balloons that remind the user what is being
// recorded, the window going to the tray when minimised and coming back, and the small timer
// window with the running time. Where the desktop has no notification area the window minimises
// as usual and the balloons become a notice in the window.
#include "app/TQNT.h"
#include "app/TTimerF.h"
#include "document/Category.h"
#include "document/CategoryPaths.h"
#include "document/Period.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TrayIcon.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"
#include "services/gui/AppText.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MaxTrayEntries = 6;
constexpr int MaxExaminedSessions = 300;
// The tag of an entry's menu item is this plus its position.
constexpr int TrayEntryTag = 100;

// The session's categories equal `selection` over the selection's systems.
bool SameSelection(const std::vector<Category*>& selection, const std::vector<Category*>& other) {
    if (other.size() < selection.size())
        return false;
    return std::equal(selection.begin(), selection.end(), other.begin());
}

std::vector<int32_t> GidsOf(const std::vector<Category*>& categories) {
    std::vector<int32_t> gids;
    for (const Category* category : categories)
        gids.push_back(category ? category->Gid : -1);
    return gids;
}

QTimer* OneShot(QObject* owner, const char* name, int milliseconds) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(milliseconds);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

void TQNT::SetUpTray() {
    QIcon icon(ToQt(ProgramFolder + "images/01-clock.png"));
    tray = std::make_unique<TrayIcon>(nullptr, icon);
    tray->SetPopupMenu(TrayPopup);

    // Close, a place for the stop item, the selections, then Open.
    TrayPopup->removeAction(OpenZorvikwindow1);
    TrayPopup->removeAction(CloseZorvik1);
    TrayPopup->addAction(CloseZorvik1);
    TrayPopup->addSeparator()->setObjectName("N9");
    TrayPopup->addSeparator()->setObjectName("N8");
    TrayPopup->addAction(OpenZorvikwindow1);
    connect(TrayPopup, &QMenu::aboutToShow, this, Guarded([this] { TrayPopupPopup(); }));
    connect(OpenZorvikwindow1, &QAction::triggered, this,
            Guarded([this] { OpenZorvikwindow1Click(); }));
    connect(CloseZorvik1, &QAction::triggered, this, Guarded([this] { CloseZorvik1Click(); }));

    traytimer = OneShot(this, "traytimer", 300);
    BalloonRemover = OneShot(this, "BalloonRemover", 8000);
    BalloonIconRemover = OneShot(this, "BalloonIconRemover", 15000);
    TimerTop = new QTimer(this);
    TimerTop->setObjectName("TimerTop");
    TimerTop->setInterval(15000);
    connect(traytimer, &QTimer::timeout, this, Guarded([this] { traytimerTimer(); }));
    connect(BalloonRemover, &QTimer::timeout, this, Guarded([this] { BalloonRemoverTimer(); }));
    connect(BalloonIconRemover, &QTimer::timeout, this,
            Guarded([this] { BalloonIconRemoverTimer(); }));
    connect(TrayUpdateTimer, &QTimer::timeout, this, Guarded([this] { TrayUpdateTimerTimer(); }));
    connect(TimerTop, &QTimer::timeout, this, Guarded([this] { UpdateTopTimer(); }));
    TimerTop->start();

    TimerF = std::make_unique<TTimerF>();
    TimerF->SetPopupMenu(TrayPopup);
    connect(MenuTopTimer, &QAction::triggered, this, Guarded([this] { MenuTopTimerClick(); }));

    // The notice that stands in for balloons, above the views.
    NoticePanel = new QFrame(ClientArea);
    NoticePanel->setObjectName("NoticePanel");
    NoticePanel->setAutoFillBackground(true);
    QPalette colours = NoticePanel->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    NoticePanel->setPalette(colours);
    auto* row = new QHBoxLayout(NoticePanel);
    row->setContentsMargins(8, 4, 4, 4);
    NoticeText = new QLabel(NoticePanel);
    NoticeText->setObjectName("NoticeText");
    NoticeText->setWordWrap(true);
    NoticeText->setTextFormat(Qt::PlainText);
    row->addWidget(NoticeText, 1);
    auto* dismiss = new QToolButton(NoticePanel);
    dismiss->setObjectName("NoticeClose");
    dismiss->setText(QStringLiteral("\u00D7"));
    dismiss->setAutoRaise(true);
    row->addWidget(dismiss, 0, Qt::AlignTop);
    connect(dismiss, &QToolButton::clicked, this, Guarded([this] { HideNotice(); }));
    NoticePanel->hide();
    static_cast<QVBoxLayout*>(ClientArea->layout())->insertWidget(0, NoticePanel);
}

bool TQNT::TrayCommandsBlocked() {
    return QApplication::activeModalWidget() != nullptr;
}

void TQNT::TrayPopupPopup() {
    TrayEntries.clear();
    const Period* running = Document.GetRunningSession();
    std::vector<std::vector<Category*>> selections;
    const size_t count = Document.FilteredSessions.size();
    for (size_t examined = 0;
         examined < count && examined < MaxExaminedSessions && selections.size() < MaxTrayEntries;
         ++examined) {
        const Period* session = Document.FilteredSessions[count - 1 - examined];
        if (running && SameSelection(running->Categories, session->Categories))
            continue;
        bool known = false;
        for (size_t i = 0; i < selections.size(); ++i)
            if (SameSelection(selections[i], session->Categories)) {
                ++TrayEntries[i].UseCount;
                known = true;
                break;
            }
        if (known)
            continue;
        selections.push_back(session->Categories);
        TrayEntries.push_back(
            TrayEntry{GidsOf(session->Categories), 1, static_cast<int>(TrayEntries.size())});
    }

    // The items of the last opening stand between the first separator and the second.
    while (TrayPopup->actions().size() > 4) {
        QAction* old = TrayPopup->actions()[2];
        TrayPopup->removeAction(old);
        delete old;
    }
    const bool blocked = TrayCommandsBlocked();
    const char* format = SessionRunning ? "tray.Switch" : "tray.Start";
    for (size_t i = 0; i < selections.size(); ++i) {
        const AnsiString names = DoubleAmpersands(CategoryListText(selections[i]));
        auto* item = new QAction(ToQt(Format(AppLanguages.Text(format), {names})), TrayPopup);
        item->setProperty("Tag", TrayEntryTag + static_cast<int>(i));
        item->setEnabled(!blocked);
        connect(item, &QAction::triggered, this,
                Guarded([this, position = static_cast<int>(i)] { TrayEntryClick(position); }));
        TrayPopup->insertAction(TrayPopup->actions()[2], item);
    }
    if (SessionRunning) {
        auto* stop = new QAction(Tx("tray.StopActive"), TrayPopup);
        stop->setObjectName("TrayStop");
        stop->setEnabled(!blocked);
        connect(stop, &QAction::triggered, this, Guarded([this] { TrayStopClick(); }));
        TrayPopup->insertAction(TrayPopup->actions()[2], stop);
    }
    CloseZorvik1->setEnabled(!blocked);
}

void TQNT::TrayEntryClick(int position) {
    if (TrayCommandsBlocked() || position < 0 || position >= static_cast<int>(TrayEntries.size()))
        return;
    const TrayEntry entry = TrayEntries[static_cast<size_t>(position)];
    std::vector<Category*> categories;
    for (int32_t gid : entry.Gids) {
        Category* category = gid == -1 ? nullptr : Document.FindLive<Category>(gid);
        if (gid != -1 && !category) {
            // Deleted, undone or in a project that is no longer open: nothing is started.
            MessageBox(TxAnsi("tray.EntryGone"), TxAnsi("session.NotStarted"),
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
        categories.push_back(category);
    }
    if (Document.IsReadOnly())
        return;
    if (SessionRunning)
        StopSession();
    PendingTreeSelection.clear();
    auto* session = new Period(&Document);
    Document.SetRunningSession(session);
    for (Category* category : categories) {
        session->Categories.push_back(category);
        if (category)
            PendingTreeSelection.push_back(category->Gid);
    }
    session->Start = Now();
    Document.AddSession(session);
    traytimer->start();
    ShowRunningState();
}

void TQNT::TrayStopClick() {
    if (TrayCommandsBlocked())
        return;
    if (SessionRunning)
        StopSession();
    if (CurrentView == 1)
        JumpToView(1);
}

void TQNT::OpenZorvikwindow1Click() {
    IconForBalloonOnly = false;
    BalloonIconRemover->stop();
    tray->SetIconVisible(false);
    WMShowMain();
}

void TQNT::CloseZorvik1Click() {
    if (TrayCommandsBlocked())
        return;
    // The questions of closing appear on a window the user can see.
    if (SessionRunning)
        OpenZorvikwindow1Click();
    close();
}

void TQNT::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !tray)
        return;
    if (!isMinimized()) {
        // A notice waited for the window to be seen; it goes after the usual time.
        if (NoticePanel && NoticePanel->isVisible())
            BalloonRemover->start();
        return;
    }
    if (!MinimizesToTray())
        return;
    // Hidden once the minimising is done with, never inside the state change itself.
    QTimer::singleShot(0, this, Guarded([this] {
                           if (isMinimized() && isVisible() && MinimizesToTray())
                               HideInTray();
                       }));
}

bool TQNT::MinimizesToTray() const {
    // Where the desktop has no notification area the window stays on the task bar.
    return tray && MinToTray && TrayIcon::Available();
}

void TQNT::HideInTray() {
    HideKeepingPlace(*this);
    IconForBalloonOnly = false;
    BalloonIconRemover->stop();
    tray->SetIconVisible(true);
    trayMinimizeToTray();
}

void TQNT::trayMinimizeToTray() {
    TrayUpdateTimer->stop();
    if (ShowReminder != 0)
        TrayUpdateTimer->start();
    traytimer->start();
}

void TQNT::TrayUpdateTimerTimer() {
    // Where there is no notification area, a minimised window reminds in its notice.
    const bool reminding = TrayIcon::Available() ? tray->IconVisible() : isMinimized();
    if (reminding)
        traytimer->start();
}

void TQNT::traytimerTimer() {
    traytimer->stop();
    // A balloon needs the icon; the window shown tells the same itself.
    if (TrayIcon::Available() && !tray->IconVisible())
        return;
    AnsiString text;
    const Period* running = Document.GetRunningSession();
    if (!SessionRunning || !running)
        text = TxAnsi("tray.BalloonInactive");
    else
        text = Format(TxAnsi("tray.BalloonActive"),
                      {running->CategoriesText(), DurationHM(running->Length())});
    PresentBalloon(TxAnsi("tray.BalloonTitle"), text, 15, false);
    BalloonRemover->start();
}

void TQNT::BalloonRemoverTimer() {
    BalloonRemover->stop();
    tray->HideBalloon();
    // A notice in a minimised window waits until the window is back.
    if (!isMinimized() && isVisible())
        HideNotice();
}

void TQNT::PresentBalloon(const AnsiString& title, const AnsiString& text, int seconds,
                          bool warning) {
    LastBalloon = BalloonRequest{title, text, seconds};
    ++BalloonCount;
    if (!TrayIcon::Available()) {
        NoticeText->setText(ToQt(title + ": " + text));
        NoticePanel->show();
        return;
    }
    if (!tray->IconVisible()) {
        // Shown for this balloon only: the window is not in the notification area.
        tray->SetIconVisible(true);
        IconForBalloonOnly = true;
    }
    if (IconForBalloonOnly)
        BalloonIconRemover->start(seconds * 1000);
    tray->ShowBalloonHint(
        ToQt(title), ToQt(text),
        warning ? TrayIcon::BalloonIcon::Warning : TrayIcon::BalloonIcon::Information, seconds);
}

void TQNT::BalloonIconRemoverTimer() {
    BalloonIconRemover->stop();
    if (!IconForBalloonOnly)
        return;
    IconForBalloonOnly = false;
    tray->SetIconVisible(false);
}

void TQNT::HideNotice() {
    if (NoticePanel)
        NoticePanel->hide();
}

void TQNT::ShowTrayHint() {
    if (tray)
        tray->SetHint(ToQt(ApplicationTitle));
    if (TimerF)
        TimerF->setToolTip(ToQt(ApplicationTitle));
}

void TQNT::UpdateTopTimer() {
    if (!TimerF || !TimerF->isVisible())
        return;
    const Period* running = Document.GetRunningSession();
    TimerF->SetTimeText(running && !running->Stopped ? DurationHM(running->Length())
                                                     : AnsiString());
}

void TQNT::MenuTopTimerClick() {
    TimerTopVisible = !TimerTopVisible;
    MenuTopTimer->setChecked(TimerTopVisible);
    if (TimerF)
        TimerF->setVisible(TimerTopVisible);
    UpdateTopTimer();
}
