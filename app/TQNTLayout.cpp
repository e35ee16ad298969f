// The main window's layout engine: the split between the upper and the lower panel, the widths
// of side-by-side lists following the window, the per-slot list layouts, and what the window
// keeps of all that (and of its options) in "settings.dat" and "options.ini".
#include "app/AppTips.h"
#include "app/LayoutScaling.h"
#include "app/ModalForms.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "services/core/Languages.h"
#include "services/gui/TSettingsF.h"
#include "views/TDueCtrl.h"
#include "views/VorPanel.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>

// Keeps the window's panels and lists in proportion while its size changes. Heights and widths are
// stored together with the client size they were measured at, so StoreSplitLayout takes the
// measurements and ApplySplitLayout scales from that pair on each resize. View 4 has its own pair
// of heights, while ReferenceWidth is shared by all views. List layouts pass between the view's
// keepers and LayoutBlocks by slot number. CollectSettings and TakeSettings copy this state and
// the options to and from one settings object, which the settings dialog edits.
int TQNT::AvailableClientHeight() const {
    int height = ClientArea->height();
    for (const QWidget* panel : {FilterPanel, AdminPanel, ViewPanel, TimeLogPanel, TimeEntryPanel})
        if (panel->isVisibleTo(this))
            height -= panel->height();
    if (SplitBar)
        height -= SplitBar->height();
    // The extra panels at the bottom take their height from the split as well.
    if (DuePanel)
        height -= DuePanel->height();
    if (SessionsPanel)
        height -= SessionsPanel->height();
    // Can fall to zero or below when the panels together are taller than the client area, so a
    // caller that turns it into a height has to clamp the result.
    return height;
}

int TQNT::AvailableClientWidth() const {
    return ClientArea->width();
}

// Takes the present sizes as the new starting point for scaling. The upper panel's height goes
// into its tag and the available height beside it into the reference; both must be taken at the
// same moment, since only their relation counts. With the lower panel hidden there is no split to
// measure and the old pair stays.
void TQNT::StoreSplitLayout() {
    if (UpperPanel && LowerPanel && LowerPanel->isVisibleTo(this)) {
        SetControlTag(UpperPanel, UpperPanel->height());
        (CurrentView == 4 ? ReferenceHeightManual : ReferenceHeight) = AvailableClientHeight();
    }
    for (LayoutKeeper* keeper : ViewLayoutKeepers)
        keeper->SetStoredWidth(keeper->GetCurrentWidth());
    ReferenceWidth = AvailableClientWidth();
}

namespace {

std::vector<int> StoredWidths(const std::vector<LayoutKeeper*>& keepers) {
    std::vector<int> widths;
    for (LayoutKeeper* keeper : keepers)
        widths.push_back(keeper->GetStoredWidth());
    return widths;
}

// Scales the whole group in one call, so the widths are worked out together from the stored ones.
// When ScaledWidths gives no result, the lists keep the widths they have.
void ApplyWidths(const std::vector<LayoutKeeper*>& keepers, int clientWidth, int referenceWidth) {
    const auto widths = ScaledWidths(StoredWidths(keepers), clientWidth, referenceWidth);
    if (!widths)
        return;
    for (size_t i = 0; i < keepers.size(); ++i)
        keepers[i]->ApplyWidth((*widths)[i]);
}

} // namespace

// Fits the split, the lists and the labels to the present window size. It reads the upper panel's
// tag and the reference height but changes neither, so repeated resizes start from the same stored
// pair instead of building on the previous result.
void TQNT::ApplySplitLayout() {
    if (!CatTrees.empty() && !TreeWidthKeepers.empty()) {
        const size_t trees = std::min(CatTrees.size(), ViewLayoutKeepers.size());
        int sum = 0;
        for (size_t i = 0; i < trees; ++i)
            sum += ViewLayoutKeepers[i]->GetStoredWidth();
        // The reference width must match the stored tree widths plus the fixed part between them,
        // or the trees would be scaled from a wrong base. With stored widths of 200 and 300 and a
        // fixed part of 10, the reference becomes 510, whatever it was before.
        const int fixed = FixedWidthOf(static_cast<int>(TreeWidthKeepers.size()));
        if (sum + fixed != ReferenceWidth)
            ReferenceWidth = sum + fixed;
    }
    const int available = AvailableClientHeight();
    const int clientWidth = AvailableClientWidth();
    const int reference = CurrentView == 4 ? ReferenceHeightManual : ReferenceHeight;
    // A reference of 0 means that nothing has been measured yet. The sizes then stay as the view
    // or EnsureSplitDefaults set them, and only the labels below are fitted.
    if (reference != 0 && ReferenceWidth != 0) {
        if (UpperPanel && LowerPanel && LowerPanel->isVisibleTo(this)) {
            if (auto height = ScaledUpperHeight(available, reference, ControlTag(UpperPanel)))
                UpperPanel->setFixedHeight(*height);
        }
        ApplyWidths(TreeWidthKeepers, clientWidth, ReferenceWidth);
        ApplyWidths(ListWidthKeepers, clientWidth, ReferenceWidth);
    }
    // Each label reaches to 3 pixels before its parent's right edge: in a parent 200 wide, a label
    // at x 10 becomes 187 wide. A parent narrower than the label's position gives 0, not a
    // negative width.
    for (QLabel* label : CategoryLabels)
        if (QWidget* parent = label->parentWidget())
            label->resize(std::max(parent->contentsRect().width() - label->x() - 3, 0),
                          label->height());
    FitFilterLabels();
    // The category labels and the status line are shortened to their new widths.
    if (SessionDescr)
        DescribeSelection();
}

// Both labels end 15 pixels before the right edge of their panel. They are used without a null
// check, so they must exist before this is called; FormResize sees to that for early resizes.
void TQNT::FitFilterLabels() {
    FilterDescr->resize(std::max(AdminPanel->width() - FilterDescr->x() - 15, 0),
                        FilterDescr->height());
    FilterDescr3->resize(std::max(FilterPanel->width() - FilterDescr3->x() - 15, 0),
                         FilterDescr3->height());
}

// Gives a newly built split its first height. A usable stored height goes only into the tag, from
// which ApplySplitLayout works out the real height. Otherwise the default height is set on the
// panel directly and the width reference starts afresh from the window.
void TQNT::EnsureSplitDefaults() {
    const bool manual = CurrentView == 4;
    const int upper = manual ? UpperHeightManual : UpperHeight;
    const int reference = manual ? ReferenceHeightManual : ReferenceHeight;
    const bool split = UpperPanel && LowerPanel && LowerPanel->isVisibleTo(this);
    if (!StoredSplitUsable(upper, reference, ReferenceWidth)) {
        const int available = AvailableClientHeight();
        ReferenceWidth = AvailableClientWidth();
        if (split) {
            // The available height may be too small for the default to be positive, and a panel
            // cannot have a negative height.
            const int height = std::max(DefaultUpperHeight(available), 0);
            UpperPanel->setFixedHeight(height);
            SetControlTag(UpperPanel, height);
        }
    } else if (split) {
        SetControlTag(UpperPanel, upper);
    }
}

// Clears both pairs, that of view 4 and that of the other views. Zero stands for "not stored".
void TQNT::ResetSplitSizes() {
    ReferenceHeight = 0;
    ReferenceHeightManual = 0;
    UpperHeight = 0;
    UpperHeightManual = 0;
}

// Writes the layout of each list to the block of its slot. A negative slot marks a list whose
// layout is not kept, such as the related files list.
void TQNT::SaveLayoutBlocks() {
    for (LayoutKeeper* keeper : ViewLayoutKeepers) {
        if (keeper->LayoutSlot < 0)
            continue;
        Block block;
        keeper->Save(&block);
        const size_t slot = static_cast<size_t>(keeper->LayoutSlot);
        // Slots need not arrive in order. Saving slot 5 into a list of 3 blocks makes it 6 long,
        // and the blocks in between are simply not filled yet.
        if (LayoutBlocks.size() <= slot)
            LayoutBlocks.resize(slot + 1);
        LayoutBlocks[slot] = std::move(block);
    }
}

// Gives every keeper its stored block, or null when its slot is negative, beyond the end of the
// list or empty. Null is passed on rather than skipped, so Load runs for each keeper.
void TQNT::RestoreLayoutBlocks() {
    for (LayoutKeeper* keeper : ViewLayoutKeepers) {
        // Read before Load, which may change the width; afterwards the width the view was built
        // with would be lost.
        const int built = keeper->GetCurrentWidth();
        const int slot = keeper->LayoutSlot;
        if (slot >= 0 && static_cast<size_t>(slot) < LayoutBlocks.size() &&
            LayoutBlocks[static_cast<size_t>(slot)].Length() != 0)
            keeper->Load(&LayoutBlocks[static_cast<size_t>(slot)]);
        else
            keeper->Load(nullptr);
        // A stored width that cannot be right (none, or wider than the window) gives the list
        // the width its view built it with.
        const int stored = keeper->GetStoredWidth();
        if (stored <= 0 || stored > AvailableClientWidth()) {
            // Both are needed: the stored width is what later scaling starts from, and ApplyWidth
            // changes the list now.
            keeper->SetStoredWidth(built);
            keeper->ApplyWidth(built);
        }
    }
}

// Fits the blocks to a changed number of category systems. The old count tells how the blocks are
// grouped at present, so it may be replaced only after the regrouping.
void TQNT::AdjustLayoutBlocks() {
    const int systems = static_cast<int>(Document.CatSystems.size());
    AdjustLayoutBlockGroups(LayoutBlocks, LayoutCatSysCount, systems);
    LayoutCatSysCount = systems;
}

// Handles the one group that begins at `first` and leaves LayoutCatSysCount alone, so several
// groups can be resized against the same old count. The leading :: picks the free function;
// without it the method would be found instead.
void TQNT::ResizeLayoutBlockGroup(int first) {
    ::ResizeLayoutBlockGroup(LayoutBlocks, first, LayoutCatSysCount,
                             static_cast<int>(Document.CatSystems.size()));
}

void TQNT::FormResize() {
    // Resizes arrive while the window is being built, before its panels exist.
    if (!FilterDescr3)
        return;
    ApplySplitLayout();
    if (auto* due = qobject_cast<TDueCtrl*>(DuePanel))
        due->Rebuild();
    if (CurrentView == 2 || CurrentView == 30)
        CenterHostedPanel();
}

// Returns the window and its lists to their first sizes. The maximized and minimized states are
// removed first, so that the size set next applies to a normal window.
void TQNT::DefaultlayoutClick() {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect(0, 0, 630, 460);
    resize(630, 460);
    // Centres the window: on a screen of 1920 by 1080 its corner goes to 645, 310.
    move((screen.width() - 630) / 2, (screen.height() - 460) / 2);
    if (const QScreen* shown = this->screen())
        FitFrameOnScreen(FrameMargins(*this), shown->availableGeometry());
    // The view is built again with the default sizes
    HideView();
    // Cleared between HideView and ShowView, so nothing that taking down the old view leaves in
    // these sizes and blocks reaches the new one.
    ResetSplitSizes();
    LayoutBlocks.clear();
    ShowView();
}

// The dialog works on a copy of the settings, which is taken back however the dialog was closed.
// The confirmation decides only whether they are written to disk at once.
void TQNT::EditSettingsClick() {
    MainWindowSettings settings = CollectSettings();
    TSettingsF dialog(this, settings, nullptr, SyncTimer);
    const bool confirmed = ShowModal(dialog) == IDOK;
    TakeSettings(settings);
    // TakeSettings leaves the language out, so it is taken here. The texts themselves change only
    // when the dialog reports ViewsChanged.
    LanguageChoice = settings.Language;
    if (dialog.ViewsChanged) {
        AppLanguages.SelectLanguage(LanguageChoice);
        ApplyLanguage();
        // The texts, the Due and the Sessions panels change with the view
        HideView();
        ShowView();
    }
    ExtraDue1->setChecked(ShowDue);
    ExtraSessionC1->setChecked(ShowSessions);
    MenuTopTimer->setChecked(TimerTopVisible);
    // ShowReminder is in minutes and 0 switches the reminder off, which is why the timer is
    // stopped then instead of running with an interval of 0.
    TrayUpdateTimer->setInterval(MinutesToInterval(ShowReminder));
    if (ShowReminder != 0)
        TrayUpdateTimer->start();
    else
        TrayUpdateTimer->stop();
    // Kept at once, not only when the window closes: a crash or a killed process must not take
    // a confirmed change with it.
    if (confirmed)
        StoreSettings();
}

// Copies the window's state into a settings object. A field that TakeSettings reads must be filled
// here too, or closing the settings dialog would replace the window's value with the field's
// default.
MainWindowSettings TQNT::CollectSettings() const {
    MainWindowSettings settings;
    settings.SettingsFile = SettingsDatFile;
    settings.ProjectFile = LastFile;
    settings.StartFile = StartFile;
    settings.ExpandedGids = Document.ExpandedGids;
    settings.LayoutHeight = ReferenceHeight;
    settings.LayoutWidth = ReferenceWidth;
    settings.LayoutBlocks = LayoutBlocks;
    settings.PaneHeight = UpperHeight;
    settings.StartMaximized = isMaximized() ? 1 : 0;
    // One entry per category system, in their order. A system without a current category still
    // gets its place, as -1, so later entries do not move up.
    for (const CatSys* system : Document.CatSystems)
        settings.CurrentCategories.push_back(system->CurrentCategory ? system->CurrentCategory->Gid
                                                                     : -1);
    settings.StoredSelections = CurrentCategoryGids;
    settings.FilterMode = Document.FilterMode;
    settings.FilterFrom = Document.FilterFrom;
    settings.FilterTo = Document.FilterTo;
    settings.SyncInterval = SyncInterval;
    settings.HideCompletedTasks = HideCompletedTasksOption ? 1 : 0;
    settings.LayoutCatSysCount = LayoutCatSysCount;
    settings.ManualEntryCategory = ChosenUserGid;
    // These are the remembered bounds, not the live geometry. FormCloseQuery refreshes them
    // through StoreWindowBounds before the window closes.
    settings.WindowWidth = WindowBounds.Width;
    settings.WindowHeight = WindowBounds.Height;
    settings.WindowLeft = WindowBounds.Left;
    settings.WindowTop = WindowBounds.Top;
    settings.ViewId = CurrentView;
    settings.ExamplesGenerated = ExamplesGenerated;
    settings.ShowStartView = ShowStartUpScreen ? 1 : 0;
    settings.RecentFiles = RecentFiles;
    settings.StartWithWindows = StartWithWindows ? 1 : 0;
    settings.Tips = GlobalTips.State;
    settings.ManualPaneHeight = UpperHeightManual;
    settings.ManualLayoutHeight = ReferenceHeightManual;
    settings.Language = LanguageChoice;
    settings.TrayStart = TrayStart;
    settings.MinToTray = MinToTray;
    settings.ShowReminder = ShowReminder;
    settings.ShowDue = ShowDue;
    settings.ShowSessions = ShowSessions;
    settings.OneInstancePerSettingsLoc = OneInstancePerSettingsLoc;
    settings.StoredAppDir = PortableAppDir;
    settings.TimerWindowVisible = TimerTopVisible;
    settings.TimerWindowX = TimerTopX;
    settings.TimerWindowY = TimerTopY;
    settings.DialogFolders = RememberedDialogFolders();
    return settings;
}

// The counterpart of CollectSettings. The settings file, the project file, the current categories
// and the language are not taken over here; a caller that needs them reads them from the object
// itself.
void TQNT::TakeSettings(const MainWindowSettings& settings) {
    StartFile = settings.StartFile;
    Document.ExpandedGids = settings.ExpandedGids;
    ReferenceHeight = settings.LayoutHeight;
    ReferenceWidth = settings.LayoutWidth;
    LayoutBlocks = settings.LayoutBlocks;
    UpperHeight = settings.PaneHeight;
    StartMaximized = settings.StartMaximized != 0;
    CurrentCategoryGids = settings.StoredSelections;
    Document.FilterMode = settings.FilterMode;
    Document.FilterFrom = settings.FilterFrom;
    Document.FilterTo = settings.FilterTo;
    // A damaged interval of 0 or less would make the automatic save run without pause.
    SyncInterval = settings.SyncInterval > 0 ? settings.SyncInterval : SyncInterval;
    // Passed on as it is, so the interval is kept in the timer's own unit, unlike ShowReminder.
    SyncTimer->setInterval(SyncInterval);
    HideCompletedTasksOption = settings.HideCompletedTasks != 0;
    LayoutCatSysCount = settings.LayoutCatSysCount;
    ChosenUserGid = settings.ManualEntryCategory;
    // Filled by position: width, height, left, top.
    WindowBounds = Bounds{settings.WindowWidth, settings.WindowHeight, settings.WindowLeft,
                          settings.WindowTop};
    // Only the number is set; the view on the screen does not change until one is shown.
    CurrentView = settings.ViewId;
    ExamplesGenerated = settings.ExamplesGenerated;
    ShowStartUpScreen = settings.ShowStartView != 0;
    RecentFiles = settings.RecentFiles;
    StartWithWindows = settings.StartWithWindows != 0;
    GlobalTips.State = settings.Tips;
    UpperHeightManual = settings.ManualPaneHeight;
    ReferenceHeightManual = settings.ManualLayoutHeight;
    TrayStart = settings.TrayStart;
    MinToTray = settings.MinToTray;
    ShowReminder = settings.ShowReminder;
    ShowDue = settings.ShowDue;
    ShowSessions = settings.ShowSessions;
    OneInstancePerSettingsLoc = settings.OneInstancePerSettingsLoc;
    PortableAppDir = settings.StoredAppDir;
    TimerTopVisible = settings.TimerWindowVisible;
    TimerTopX = settings.TimerWindowX;
    TimerTopY = settings.TimerWindowY;
    SetRememberedDialogFolders(settings.DialogFolders);
}
