// The main window's split layout: the arithmetic as tables, then the window applying it to its
// panels and list keepers.
#include "app/LayoutScaling.h"
#include "app/ModalForms.h"
#include "app/StartPaths.h"
#include "app/TMain.h"
#include "app/TQNT.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/LocaleFormats.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFile.h"
#include "services/core/SettingsFolder.h"
#include "services/gui/OneInstance.h"
#include "services/gui/TSettingsF.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/FailingFile.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMessageWindow.h"
#include "tests/support/GuiRectText.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/TCatTree.h"
#include "views/TColorButton.h"
#include "views/TDateTimeChoice.h"
#include "views/VorListPanel.h"
#include "views/VorPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// A missing value reads "keep", the word the tables use for "leave the control as it is". That
// keeps it apart from "0", which is a real result.
std::string Text(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "keep";
}

// Each number is followed by a space, the last one too, so expected texts end in a space, as in
// "602 592 ". An empty list that is present gives "", which differs from "keep" for no list at
// all.
std::string Text(const std::optional<std::vector<int>>& values) {
    if (!values)
        return "keep";
    std::string text;
    for (int value : *values)
        text += std::to_string(value) + " ";
    return text;
}

} // namespace

// The wanted height is scaled by available over reference: 200 * 300 / 400 = 150. The result is
// capped at 20 below the available height, so 200 * 300 / 100 = 600 becomes 280. A negative stored
// height scales to -150 and ends at 0 instead of reaching the panel. A wanted or reference height
// of 0 gives no result, which also avoids dividing by a reference of 0.
TEST(LayoutScaling, UpperPanelFollowsTheAvailableHeight) {
    const struct {
        const char* Label;
        int Available, Reference, Wanted;
        const char* Expected;
    } cases[] = {
        {"shrinks in proportion, rounded", 300, 400, 200, "150"},
        {"grows in proportion", 800, 400, 201, "402"},
        {"never closer than 20 to the bottom", 300, 100, 200, "280"},
        {"too little room: keeps its height", 100, 400, 200, "keep"},
        {"nothing stored", 300, 400, 0, "keep"},
        {"no reference height", 300, 0, 200, "keep"},
        {"damaged negative height", 300, 400, -200, "0"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Text(ScaledUpperHeight(row.Available, row.Reference, row.Wanted)), row.Expected)
            << row.Label;
}

// The expected widths fit 5 fixed pixels between neighbouring lists, with fractions dropped. Two
// trees: 300 * (1200 - 5) / (600 - 5) = 602.5, so 602. Three lists have two gaps: 200 * (302 - 10)
// / (602 - 10) = 98.6, so 98. A reference of 5 leaves nothing to divide by for two lists and less
// than nothing for three, so both keep their widths. A window of 4 pixels has no room beside the
// gap, and its lists get 0.
TEST(LayoutScaling, SideBySideListsShareTheWidthBesideTheFixedParts) {
    const struct {
        const char* Label;
        std::vector<int> Stored;
        int ClientWidth, ReferenceWidth;
        const char* Expected;
    } cases[] = {
        {"two trees widened from 600 to 1200", {300, 295}, 1200, 600, "602 592 "},
        {"three lists narrowed", {200, 200, 190}, 302, 602, "98 98 93 "},
        {"unchanged width", {300, 295}, 602, 602, "300 295 "},
        {"stored widths all 0: reference is only the fixed part", {0, 0}, 800, 5, "keep"},
        {"reference narrower than the fixed parts", {10, 10, 10}, 800, 5, "keep"},
        {"window narrower than its fixed parts", {300, 295}, 4, 602, "0 0 "},
        {"no lists", {}, 800, 602, "keep"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Text(ScaledWidths(row.Stored, row.ClientWidth, row.ReferenceWidth)), row.Expected)
            << row.Label;
}

// The rows stand in pairs around the limits: a reference height or width of 49 is refused, and an
// upper height of 396 in 400 is refused while 395 passes, so at least 5 pixels must remain below
// the upper panel. An upper height of 0 counts as not stored.
TEST(LayoutScaling, StoredSplitIsUsedOnlyWhenItFits) {
    const struct {
        int Upper, Reference, ReferenceWidth;
        bool Usable;
    } cases[] = {
        {200, 400, 600, true}, {0, 0, 600, false},     {20, 49, 600, false},
        {20, 400, 49, false},  {396, 400, 600, false}, {395, 400, 600, true},
    };
    for (const auto& row : cases)
        EXPECT_EQ(StoredSplitUsable(row.Upper, row.Reference, row.ReferenceWidth), row.Usable)
            << row.Upper << " of " << row.Reference << " at width " << row.ReferenceWidth;
    // 401 * 5 / 8 is 250.6, and the fraction is dropped.
    EXPECT_EQ(DefaultUpperHeight(401), 250);
}

namespace {

// Blocks labelled by their first byte, "-" for an empty one.
std::vector<Block> Blocks(const std::string& labels) {
    std::vector<Block> blocks;
    for (char label : labels) {
        Block block;
        // A "-" adds a block all the same, just with no content, so the slots after it keep their
        // positions.
        if (label != '-')
            block.Append(&label, 1);
        blocks.push_back(block);
    }
    return blocks;
}

// The reverse of Blocks: a block without content becomes "-", so emptied slots stay visible in the
// compared text and a removed slot shows as a shorter word.
std::string Labels(const std::vector<Block>& blocks) {
    std::string labels;
    for (const Block& block : blocks)
        labels += block.Length() ? block.ToString().substr(0, 1) : "-";
    return labels;
}

} // namespace

// When the count changes, both per-system groups are replaced by empty blocks in the new number,
// while the blocks between and after them move along unchanged. From 3 to 4 systems, "abc" and
// "def" become four empty slots each, and X moves from slot 3 to slot 4. With an old count of 0
// the group borders cannot be found, so no block survives.
TEST(LayoutScaling, PerSystemGroupsOfLayoutBlocksFollowTheNumberOfSystems) {
    const struct {
        const char* Label;
        const char* Before;
        int OldCount, NewCount;
        const char* After;
    } cases[] = {
        // Three systems: trees in 0-2, other lists in 3-5, per-system lists in 6-8.
        {"a fourth system", "abcXYZdefQ", 3, 4, "----XYZ----Q"},
        {"one system less", "abcXYZdefQ", 3, 2, "--XYZ--Q"},
        {"same number", "abcXYZdefQ", 3, 3, "abcXYZdefQ"},
        {"count unknown: everything goes", "abcXYZdefQ", 0, 3, ""},
        {"blocks end inside the first group", "ab", 3, 4, "---"},
        {"blocks end before the second group", "abcXY", 3, 2, "--XY"},
    };
    for (const auto& row : cases) {
        std::vector<Block> blocks = Blocks(row.Before);
        AdjustLayoutBlockGroups(blocks, row.OldCount, row.NewCount);
        EXPECT_EQ(Labels(blocks), row.After) << row.Label;
    }
}

// The two screens stand side by side, the second reaching from x = 1920 to 3200 and being 1024
// high. A window at x = 3300 is therefore past both, and one that is 1200 high fits neither the
// 1080 nor the 1024 pixels.
TEST(LayoutScaling, StoredBoundsFitOnlyOnAScreenThereIsNow) {
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* Label;
        QRect Bounds;
        bool Fits;
    } cases[] = {
        {"on the first screen", QRect(100, 100, 600, 500), true},
        {"on the second screen", QRect(2000, 100, 600, 500), true},
        {"beyond the second screen", QRect(3300, 100, 600, 500), false},
        {"negative position", QRect(-700, 100, 600, 500), false},
        {"below every screen", QRect(100, 1100, 600, 500), false},
        {"never placed", QRect(-1, -1, -1, -1), false},
        {"too high for the screen", QRect(0, 0, 600, 1200), false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(BoundsFitScreens(row.Bounds, screens), row.Fits) << row.Label;
}

// The old folder may be given with or without its closing slash, and the new one gets a slash
// where it lacks one. The match must end at a folder border: "zorvik2" begins with "zorvik" but is
// another folder, so its path stays as it is. A file outside the old folder is left alone too.
TEST(LayoutScaling, PortableCopyFindsItsStartProjectInItsNewFolder) {
    const struct {
        const char* Start;
        const char* Old;
        const char* New;
        const char* Expected;
    } cases[] = {
        {"/media/stickA/zorvik/data/work.ppe", "/media/stickA/zorvik/", "/media/stickB/zorvik/",
         "/media/stickB/zorvik/data/work.ppe"},
        {"/media/stickA/zorvik/work.ppe", "/media/stickA/zorvik", "/mnt/z", "/mnt/z/work.ppe"},
        {"/home/me/work.ppe", "/media/stickA/zorvik/", "/media/stickB/zorvik/",
         "/home/me/work.ppe"},
        {"/media/stickA/zorvik2/work.ppe", "/media/stickA/zorvik", "/mnt/z",
         "/media/stickA/zorvik2/work.ppe"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(RelocatedStartFile(row.Start, row.Old, row.New), row.Expected) << row.Start;
}

namespace {

// A list keeper that only remembers what the window asked of it.
class FakeKeeper : public VorPanel {
public:
    // LayoutSlot comes from the base class. The default of -1 stands for a keeper without a slot
    // of its own among the window's layout blocks.
    FakeKeeper(int stored, int current, int slot = -1) : Stored(stored), Current(current) {
        LayoutSlot = slot;
    }
    void FocusList() override {}
    std::int32_t GetStoredWidth() override { return Stored; }
    void SetStoredWidth(std::int32_t width) override { Stored = width; }
    std::int32_t GetCurrentWidth() override { return Current; }
    void ApplyWidth(std::int32_t width) override { Current = width; }
    // A null block is recorded as "defaults". A block that is present but empty would be recorded
    // as "", so a test can tell which of the two the window passed.
    void Load(Block* block) override { LoadedFrom = block ? block->ToString() : "defaults"; }
    void Save(Block* block) override { AppendInt32(*block, Stored); }

    // Stored is the width kept for later starts, Current the width on the screen. They are
    // separate so that tests can see that applying a layout changes the second and not the first.
    int Stored, Current;
    std::string LoadedFrom;
};

// A main window of its own settings folder, shown at a known size, with an upper and a lower
// panel as a view makes them.
class MainWindowLayout : public testing::Test {
protected:
    // The folders are redirected before the window is built, because the window reads and writes
    // its settings there. The panels must be children of ClientArea and sit in its column, as the
    // split layout measures and resizes them in place. The lower one takes the stretch and so
    // fills the height the upper one leaves.
    void SetUp() override {
        UseOwnFolders(Folder.Path());
        Window = std::make_unique<TQNT>(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        Window->resize(1202, 700);
        Window->show();
        // Both panels belong to ClientArea as their Qt parent and are deleted with the window, so
        // the fixture keeps plain pointers and must not delete them.
        Upper = new QWidget(Window->ClientArea);
        Lower = new QWidget(Window->ClientArea);
        auto* column = static_cast<QVBoxLayout*>(Window->ClientArea->layout());
        column->insertWidget(0, Upper);
        column->insertWidget(1, Lower, 1);
        Window->UpperPanel = Upper;
        Window->LowerPanel = Lower;
        // Qt lays out the new children through its event queue, so sizes read before this call
        // could be those from before the panels were added.
        QApplication::processEvents();
    }

    // Destroying the window writes settings files, so it must happen while Folder still exists.
    // Folder is declared before Window for the same reason: members are destroyed in reverse
    // order.
    void TearDown() override { Window.reset(); }

    TempFolder Folder;
    std::unique_ptr<TQNT> Window;
    QWidget* Upper = nullptr;
    QWidget* Lower = nullptr;
};

} // namespace

TEST_F(MainWindowLayout, TreesAndUpperPanelFollowAWiderAndLowerWindow) {
    // The whole 1202 pixels count as client width here. The expected widths below are worked out
    // from this number, so the test stops if it does not hold.
    ASSERT_EQ(Window->AvailableClientWidth(), 1202);
    FakeKeeper first(300, 300), second(295, 295), list(200, 200);
    Window->CatTrees.assign(2, nullptr);
    // The third keeper takes part in the view's layout but is not among the trees, which is what
    // keeps it out of the scaling.
    Window->TreeWidthKeepers = {&first, &second};
    Window->ViewLayoutKeepers = {&first, &second, &list};
    const int available = Window->AvailableClientHeight();
    // The reference is twice the real height, so the wanted 200 must come out as 100 whatever
    // height the platform gives the window.
    Window->ReferenceHeight = available * 2;
    // The tag of the upper panel holds its wanted height. It is the unscaled value and must
    // outlive each scaling; otherwise repeated resizing would scale an already scaled number.
    SetControlTag(Upper, 200);

    Window->ApplySplitLayout();

    EXPECT_EQ(Window->ReferenceWidth, 600) << "the trees' stored widths and their splitter";
    // 300 * (1202 - 5) / (600 - 5) = 603.5 and 295 * (1202 - 5) / (600 - 5) = 593.5, both cut to
    // whole pixels.
    EXPECT_EQ(first.Current, 603);
    EXPECT_EQ(second.Current, 593);
    EXPECT_EQ(first.Stored, 300) << "stored widths do not change";
    EXPECT_EQ(list.Current, 200) << "a list of neither group keeps its width";
    EXPECT_EQ(Upper->height(), 100);
    EXPECT_EQ(ControlTag(Upper), 200);
}

// With both stored widths at 0, the reference would be the splitter alone and give no proportion
// to scale by. The trees then stay at the widths they show and are not squeezed to 0.
TEST_F(MainWindowLayout, TreesWithNoStoredWidthKeepTheirWidths) {
    FakeKeeper first(0, 250), second(0, 260);
    Window->CatTrees.assign(2, nullptr);
    Window->TreeWidthKeepers = {&first, &second};
    Window->ViewLayoutKeepers = {&first, &second};
    Window->ReferenceHeight = 400;

    Window->ApplySplitLayout();

    EXPECT_EQ(first.Current, 250);
    EXPECT_EQ(second.Current, 260);
}

// View 4 keeps its split height reference apart from the other views. Each row starts with both
// references at 0, so the one that does not belong to the view shown must still be 0 afterwards.
TEST_F(MainWindowLayout, StoringTheSplitTakesTheSizesShownNow) {
    const struct {
        int View;
        bool Manual;
    } cases[] = {{1, false}, {4, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.View);
        Window->CurrentView = row.View;
        Window->ResetSplitSizes();
        FakeKeeper keeper(10, 333);
        Window->ViewLayoutKeepers = {&keeper};
        Upper->setFixedHeight(123);
        // The new height must have reached the layout before it is stored, since StoreSplitLayout
        // takes what is on the screen.
        QApplication::processEvents();

        Window->StoreSplitLayout();

        EXPECT_EQ(ControlTag(Upper), 123);
        EXPECT_EQ(row.Manual ? Window->ReferenceHeightManual : Window->ReferenceHeight,
                  Window->AvailableClientHeight());
        EXPECT_EQ(row.Manual ? Window->ReferenceHeight : Window->ReferenceHeightManual, 0);
        EXPECT_EQ(keeper.Stored, 333);
        // Storing makes the present client width the new reference, so the widths stored with it
        // are in proportion 1 until the window is resized.
        EXPECT_EQ(Window->ReferenceWidth, 1202);
    }
}

// After a reset both split heights are 0, which is not a usable split, so the default is applied
// to the panel and also becomes its wanted height.
TEST_F(MainWindowLayout, NothingStoredGivesTheDefaultSplitOfFiveEighths) {
    Window->ResetSplitSizes();
    Window->EnsureSplitDefaults();
    const int expected = Window->AvailableClientHeight() * 5 / 8;
    EXPECT_EQ(Upper->height(), expected);
    EXPECT_EQ(ControlTag(Upper), expected);

    // 210 of 400 at width 600 passes the limits of StoredSplitUsable, so the stored height
    // replaces the default as the wanted one.
    Window->UpperHeight = 210;
    Window->ReferenceHeight = 400;
    Window->ReferenceWidth = 600;
    Window->EnsureSplitDefaults();
    EXPECT_EQ(ControlTag(Upper), 210) << "a usable stored split is wanted again";
}

// The highest slot, 9, makes the list grow to ten blocks, and the keeper without a slot adds none.
// The second half then takes three different ways to "defaults": no slot, a slot whose block is
// empty, and a slot past the end of the list.
TEST_F(MainWindowLayout, LayoutBlocksGoToTheKeepersSlots) {
    FakeKeeper slotted(77, 77, 5), unslotted(88, 88), emptySlot(1, 1, 1), beyond(2, 2, 9);
    Window->ViewLayoutKeepers = {&slotted, &unslotted, &emptySlot, &beyond};
    Window->LayoutBlocks.clear();

    Window->SaveLayoutBlocks();
    ASSERT_EQ(Window->LayoutBlocks.size(), 10u);
    Block expected;
    AppendInt32(expected, 77);
    EXPECT_EQ(Window->LayoutBlocks[5].ToString(), expected.ToString());

    // Cutting the list to six drops slot 9 but leaves slot 5, whose content must come back
    // unchanged.
    Window->LayoutBlocks.resize(6);
    Window->LayoutBlocks[1].Clear();
    Window->RestoreLayoutBlocks();
    EXPECT_EQ(slotted.LoadedFrom, expected.ToString());
    EXPECT_EQ(unslotted.LoadedFrom, "defaults");
    // The keeper gets a null block here and not the empty one, or it would have recorded "".
    // Keepers can therefore rely on a block they are handed having content.
    EXPECT_EQ(emptySlot.LoadedFrom, "defaults");
    EXPECT_EQ(beyond.LoadedFrom, "defaults");
}

TEST_F(MainWindowLayout, DefaultLayoutCentresTheWindowAndForgetsTheStoredSizes) {
    // The window starts maximized and with sizes and blocks stored, so that each of the checks
    // below has something to undo.
    Window->showMaximized();
    QApplication::processEvents();
    Window->UpperHeight = 200;
    Window->ReferenceHeight = 400;
    Window->LayoutBlocks = Blocks("abc");

    Window->DefaultlayoutClick();
    QApplication::processEvents();

    const QRect screen = Window->screen()->geometry();
    EXPECT_FALSE(Window->isMaximized());
    EXPECT_EQ(Window->size(), QSize(630, 460));
    EXPECT_EQ(Window->pos(), QPoint((screen.width() - 630) / 2, (screen.height() - 460) / 2));
    EXPECT_EQ(Window->UpperHeight, 0);
    EXPECT_EQ(Window->ReferenceHeight, 0);
    EXPECT_TRUE(Window->LayoutBlocks.empty());
}

// The file must be absent at first, so that its presence afterwards proves that SessionEnding
// itself wrote it and not the start of the window or its destruction.
TEST_F(MainWindowLayout, EndOfTheDesktopSessionStoresTheSettingsAtOnce) {
    const auto file = Folder / "settings/settings.dat";
    ASSERT_FALSE(std::filesystem::exists(file));
    Window->move(30, 40);
    Window->resize(500, 400);
    QApplication::processEvents();

    Window->SessionEnding();

    ASSERT_TRUE(std::filesystem::exists(file)) << "stored while the window still lives";
    MainWindowSettings stored;
    ReadSettingsDat(TempFolder::Read(file), stored);
    EXPECT_EQ(stored.WindowWidth, 500);
    EXPECT_EQ(stored.WindowHeight, 400);
}

TEST_F(MainWindowLayout, EditedSettingsReachTheMenusTheReminderAndBothSettingsFilesAtOnce) {
    const auto settingsDat = Folder / "settings/settings.dat";
    // Cancelled: nothing is written.
    ModalFormHook previous = SetModalFormHook([](QDialog& form) {
        dynamic_cast<TSettingsF&>(form).SyncE->setText("15");
        return IDCANCEL;
    });
    Window->EditSettingsClick();
    EXPECT_FALSE(std::filesystem::exists(settingsDat));

    // This hook presses OK through the dialog's own handler and passes on the result it set, so a
    // dialog that refused the entries would not count as confirmed.
    SetModalFormHook([](QDialog& form) {
        auto& dialog = dynamic_cast<TSettingsF&>(form);
        dialog.ShowDue->setChecked(true);
        dialog.CBShowReminder->setChecked(true);
        dialog.ShowReminder->setText("45");
        dialog.SyncE->setText("15");
        dialog.OkButClick();
        return dialog.result();
    });
    Window->EditSettingsClick();
    SetModalFormHook(previous);

    // Confirmed: both files hold the change while the window still runs.
    ASSERT_TRUE(std::filesystem::exists(settingsDat));
    MainWindowSettings stored;
    ReadSettingsDat(TempFolder::Read(settingsDat), stored);
    // The dialog takes minutes, while the settings and the timer hold milliseconds: 15 minutes are
    // stored as 900000.
    EXPECT_EQ(stored.SyncInterval, 15 * 60000);

    EXPECT_TRUE(Window->ShowDue);
    EXPECT_TRUE(Window->ExtraDue1->isChecked());
    EXPECT_EQ(Window->ShowReminder, 45);
    // The reminder shares the tray timer, which must run with the new interval at once and not
    // from the next start: 45 minutes are 2700000 milliseconds.
    EXPECT_EQ(Window->TrayUpdateTimer->interval(), 45 * 60000);
    EXPECT_TRUE(Window->TrayUpdateTimer->isActive());
    EXPECT_NE(TempFolder::Read(Folder / "settings/options.ini").find("ShowDue=1"),
              std::string::npos);
}

TEST_F(MainWindowLayout, SettingsThatCannotBeWrittenAreReportedAndTheWindowStillGoes) {
    GuiAnswers answers;
    // The answer is laid ready before the window goes, because the error box opens while the
    // window is being destroyed and would otherwise find none.
    answers.Box(IDOK);
    {
        // Writing settings.dat fails as long as this object lives, so the window has to be
        // destroyed inside the same block. The files are looked at after it has ended.
        FailingFile fullDisk("settings.dat", 0);
        Window.reset();
    }
    ASSERT_EQ(answers.Shown().size(), 1u);
    // A result of 0 from rfind means that the text begins with the message of the current
    // language; what follows it is left open.
    EXPECT_EQ(answers.Shown()[0].Text.rfind(AppLanguages.Text("file.write.error.settings"), 0), 0u)
        << answers.Shown()[0].Text;
    EXPECT_FALSE(std::filesystem::exists(Folder / "settings/settings.dat"));
    EXPECT_TRUE(std::filesystem::exists(Folder / "settings/options.ini"))
        << "the options are written all the same";
}

TEST_F(MainWindowLayout, ClosingTheMainWindowClosesTheHelpViewerOfItsLanguage) {
    GuiMessageWindow viewer;
    OneInstance published;
    // The name is built from the program folder and "hlp", and the window must look for the same
    // name, so it is worked out from the window's own folder. This has to happen before the window
    // is destroyed.
    published.RegisterInstance(HelpViewerInstanceName(Window->ProgramFolder, "hlp"),
                               WindowHandle(&viewer));

    Window.reset();

    QElapsedTimer clock;
    clock.start();
    // The message arrives through the event loop, so the loop has to run until it is there. Five
    // seconds is the limit after which the comparison below fails instead of the test hanging.
    while (viewer.Received.empty() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(viewer.Received, std::vector<std::string>{"1026 -1 0"});
}

// At its start the window opens wholly on the screen, whatever size and place it had before
// (its default, or one stored on a larger screen).
TEST(MainWindowPlace, OpensWhollyOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* Label;
        QPoint Place;
        QSize Size;
    };
    const Case cases[] = {
        {"taller and wider than the screen, where the window system puts it",
         {},
         screen.size() + QSize(200, 150)},
        {"a place whose window would run past the bottom right",
         screen.bottomRight() - QPoint(200, 150),
         {617, 707}},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and window, so that one case cannot start with the size or
        // place another one stored.
        TempFolder folder;
        UseOwnFolders(folder.Path());
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        window.resize(c.Size);
        // A default QPoint is (0, 0) and counts as null, which marks the case that leaves the
        // placing to the window system.
        if (!c.Place.isNull())
            window.move(c.Place);
        window.ShowOnScreen();
        QApplication::processEvents();
        // The frame geometry includes title bar and borders where the window system adds them, so
        // the check covers more than the client area.
        const QRect outer = window.frameGeometry();
        EXPECT_TRUE(screen.contains(outer)) << c.Label << ": " << RectText(outer);
    }
}

// The start and stop time fields of time recording are as wide as the time they show needs,
// also where the locale writes its times with words.
TEST(MainWindowPlace, TimeFieldsShowTheirWholeTimeAsTheLocaleWritesIt) {
    for (const char* name : {"en_US", "de_DE", "ko_KR", "zh_TW", "ar_EG"}) {
        SCOPED_TRACE(name);
        const QLocale locale(name);
        // FormatSettings is shared by the whole program, so it is set before the window is built,
        // and the window is built anew for each locale.
        FormatSettings = LocaleFormatSettings(locale, locale);
        TempFolder folder;
        auto window = ShowMainWindow(folder.Path(), 617, 707);
        window->JumpToView(4); // manual entry
        QApplication::processEvents();
        ASSERT_TRUE(window->TimeEntryPanel->isVisible());
        for (TDateTimeChoice* field :
             {window->StartDateChoice, window->StartTimeChoice, window->StopTimeChoice}) {
            auto* edit = field->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            // One time lies just before midnight, 23:59:59, the other is 12:12, as 12 / 24 / 60 of
            // a day is twelve minutes. Locales that name the part of the day in words may use a
            // different word for each.
            for (const TDateTime shown : {0.99999, 0.5 + 12.0 / 24 / 60}) {
                field->SetTime(46000 + shown);
                const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
                // The text must leave 4 pixels of the contents free, since a line edit keeps a
                // small margin of its own around its text.
                EXPECT_LE(needed, edit->contentsRect().width() - 4)
                    << field->objectName().toStdString() << " \"" << edit->text().toStdString()
                    << "\"";
            }
        }
    }
    // Later tests in the same program expect the default formats.
    FormatSettings = TFormatSettings{};
}

// A window manager's frame with its title bar around the home screen on a 640x400 screen: the
// whole window fits, smaller than the home screen, whose lowest controls scroll into sight.
TEST(MainWindowPlace, OnceFramedTheHomeScreenFitsASmallScreenAndScrolls) {
    TempFolder folder;
    std::unique_ptr<TQNT> window = ShowMainWindow(folder.Path(), 617, 707);
    window->JumpToView(2);
    QApplication::processEvents();
    auto* home = dynamic_cast<TMain*>(window->HomeScreen);
    ASSERT_NE(home, nullptr);
    // The margins are left, top, right and bottom. On the 640x400 screen they leave a client area
    // of at most 632x372, whose corner is at (4, 24) or further in.
    const QMargins frame(4, 24, 4, 4);
    const QRect screen(0, 0, 640, 400);
    struct Case {
        const char* Label;
        QRect Client;
        QRect Fitted;
    };
    const Case cases[] = {
        {"the default size at the top left", {0, 0, 617, 707}, {4, 24, 617, 372}},
        {"past the bottom right", {300, 200, 620, 372}, {16, 24, 620, 372}},
        {"inside with its frame already", {10, 24, 620, 372}, {10, 24, 620, 372}},
    };
    for (const Case& c : cases) {
        window->setGeometry(c.Client);
        window->FitFrameOnScreen(frame, screen);
        QApplication::processEvents();
        EXPECT_EQ(RectText(window->geometry()), RectText(c.Fitted)) << c.Label;

        QScrollBar* scroll = window->HostedArea->verticalScrollBar();
        // Scrolled to its end, the area must show the lowest controls in full.
        scroll->setValue(scroll->maximum());
        const QRect sight = AreaOf(*window->HostedArea->viewport(), *window);
        // The viewport itself has to lie within the window first. If it reached past the window's
        // edge, the controls could be inside it and still be cut off for the user.
        EXPECT_TRUE(window->rect().contains(sight)) << c.Label << ": " << RectText(sight);
        for (QWidget* control :
             std::initializer_list<QWidget*>{home->Statistics, home->FilesButton, home->Shape6}) {
            EXPECT_TRUE(sight.contains(AreaOf(*control, *window)))
                << c.Label << ": " << control->objectName().toStdString() << " at "
                << RectText(AreaOf(*control, *window)) << " outside " << RectText(sight);
        }
    }
}

TEST(MainWindowHints, LongHintsWrapAt350PixelsAndShortOnesStayAsTheyAre) {
    TempFolder folder;
    UseOwnFolders(folder.Path());
    TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
    window.show();
    QWidget* control = window.CloseZor;
    const struct {
        const char* Label;
        QString Hint;
        bool Wrapped;
    } cases[] = {
        {"short", "Closes Zorvik", false},
        {"long", QString("Closes Zorvik and keeps the session running ").repeated(6), true},
    };
    for (const auto& row : cases) {
        control->setToolTip(row.Hint);
        // The event is sent straight to the button, so the test needs no mouse and no hover delay,
        // and the hint can be read as soon as the call returns.
        QHelpEvent request(QEvent::ToolTip, QPoint(1, 1), window.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(control, &request);
        EXPECT_TRUE(QToolTip::isVisible()) << row.Label;
        // A long hint is wrapped by putting it into a table 350 pixels wide, and a short one is
        // passed on without that markup. The start of the text therefore tells which way was
        // taken.
        EXPECT_EQ(QToolTip::text().startsWith("<table width=\"350\">"), row.Wrapped)
            << row.Label << ": " << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
}

namespace {

// What a user sees of the trees of the view shown: each tree's panel as "width x height".
std::vector<std::string> TreeSizes(const TQNT& window) {
    std::vector<std::string> sizes;
    for (LayoutKeeper* keeper : window.TreeWidthKeepers) {
        // The cast is unchecked, so this works for the trees a real view creates and must not be
        // used on windows that hold a FakeKeeper.
        const QWidget* host = static_cast<VorListPanel*>(keeper)->Host;
        sizes.push_back(std::to_string(host->width()) + " x " + std::to_string(host->height()));
    }
    return sizes;
}

// The trees of the view shown share the client width and have room to show their rows; the
// labels that name the chosen categories are not cut short.
void ExpectWholeTrees(const TQNT& window, const std::string& when) {
    SCOPED_TRACE(when + ", trees " + testing::PrintToString(TreeSizes(window)));
    // Besides catching a view without trees, this guards the division below. It leaves this helper
    // only; the test that called it goes on.
    ASSERT_FALSE(window.TreeWidthKeepers.empty());
    const int share = window.AvailableClientWidth() / int(window.TreeWidthKeepers.size());
    for (LayoutKeeper* keeper : window.TreeWidthKeepers) {
        const QWidget* host = static_cast<VorListPanel*>(keeper)->Host;
        EXPECT_GT(host->width(), share / 2);
        EXPECT_LT(host->width(), share * 3 / 2);
        EXPECT_GE(host->height(), 150);
    }
    for (const QLabel* label : window.CategoryLabels)
        EXPECT_FALSE(label->text().contains("...")) << label->text().toStdString();
}

} // namespace

// A user closes the program in a view and starts it again: the new start shows that view, and
// every view after it, with whole trees at the window's real size.
TEST(RestartLayout, TheTreesAreWholeAfterANewStartInEveryView) {
    for (int closedIn : {0, 1, 4, 5}) {
        SCOPED_TRACE("closed in view " + std::to_string(closedIn));
        TempFolder folder;
        UseOwnFolders(folder.Path());
        {
            TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
            window.move(20, 20);
            // The size is unlike the default of 630x460, so the new start can only show it if it
            // was stored and read back.
            window.resize(760, 540);
            window.show();
            QApplication::processEvents();
            window.JumpToView(closedIn);
            QApplication::processEvents();
            ExpectWholeTrees(window, "first start");
            // The window is closed and then destroyed at the end of the block, so its settings are
            // in the folder before the second window reads them.
            window.close();
        }
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(760, 540));
        // The view shown at the new start is compared for views 0 and 1. After closing in 4 or 5
        // the checks begin with the first switch below.
        if (closedIn <= 1) {
            EXPECT_EQ(window.CurrentView, closedIn);
            ExpectWholeTrees(window, "at the new start");
        }
        for (int view : {0, 1, 4, 5}) {
            window.JumpToView(view);
            QApplication::processEvents();
            ExpectWholeTrees(window, "view " + std::to_string(view) + " after the new start");
            // A view need not have a split, so the upper panel is measured only where the bar is
            // on the screen. Half the height is a little below the default of five eighths and
            // leaves room for rounding.
            if (window.UpperPanel && window.SplitBar && window.SplitBar->isVisible()) {
                EXPECT_GE(window.UpperPanel->height(), window.AvailableClientHeight() / 2)
                    << "the split of view " << view;
            }
        }
    }
}

TEST(RestartLayout, RecentFilesAreOfferedAfterAStartWithANewProject) {
    TempFolder folder;
    UseOwnFolders(folder.Path());
    // No such file is created; the path alone is enough for the list to offer it.
    const std::string recent = (folder / "work.ppe").string();
    {
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        window.AddRecentFile(recent);
        // The project shown last is a new one, so the next start begins with a new project.
        window.UpdateCaption("");
    }
    TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
    EXPECT_TRUE(window.ProjectFileName.empty());
    // An empty project name must not hide the list of recent files, as it is then the quickest way
    // back to the earlier work.
    EXPECT_TRUE(window.OpenRecent->menuAction()->isVisible());
    ASSERT_EQ(window.OpenRecent->actions().size(), 1);
    EXPECT_EQ(window.OpenRecent->actions()[0]->text().toStdString(), recent);
}

namespace {

// Reads the widths through the keepers' own interface, in the order of the trees, so that two
// results can be compared position by position.
std::vector<int> TreeWidths(TQNT& window) {
    std::vector<int> widths;
    for (LayoutKeeper* keeper : window.TreeWidthKeepers)
        widths.push_back(keeper->GetCurrentWidth());
    return widths;
}

// What the window keeps of its layout while view 1 is shown: every stored block, the reference
// sizes, the split heights, and the widths of the trees on the screen.
std::string KeptLayout(TQNT& window) {
    std::string kept = "references " + std::to_string(window.ReferenceWidth) + " " +
                       std::to_string(window.ReferenceHeight) + " " +
                       std::to_string(window.ReferenceHeightManual) + ", upper " +
                       std::to_string(window.UpperHeight) + " " +
                       std::to_string(window.UpperHeightManual) + ", trees";
    for (int width : TreeWidths(window))
        kept += " " + std::to_string(width);
    for (size_t slot = 0; slot < window.LayoutBlocks.size(); ++slot)
        kept += "\nslot " + std::to_string(slot) + ": " +
                testing::PrintToString(window.LayoutBlocks[slot].ToString());
    return kept;
}

} // namespace

// A user presses Ctrl+1, Ctrl+2 .. Ctrl+9, Ctrl+0 round after round and comes back to time
// recording: what each view stores when it is hidden and takes back when it is shown returns
// unchanged, to the pixel, at the window's first size and at another.
TEST(ViewRounds, EveryStoredWidthAndSplitSurvivesRoundsOfViewSwitches) {
    // The default QSize is invalid and stands for the window's first size, which is left alone.
    // The other size is odd in both directions, so that halves and proportions do not come out
    // even.
    for (const QSize size : {QSize(), QSize(1001, 719)}) {
        SCOPED_TRACE(size.isValid() ? "resized" : "first size");
        TempFolder folder;
        UseOwnFolders(folder.Path());
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        if (size.isValid())
            window.resize(size);
        window.show();
        QApplication::processEvents();
        // Triggering runs the menu item's action at once. The events are then processed so that
        // the new view has its final sizes before the next switch stores them.
        const auto choose = [&window](QAction* item) {
            item->trigger();
            QApplication::processEvents();
        };
        const auto round = [&] {
            for (QAction* item : {window.Main1, window.TimeRec1, window.Manual1, window.Calendar1,
                                  window.Todo1, window.Session1, window.Timesheets1,
                                  window.Activity1, window.Stats1, window.Admin1})
                choose(item);
            // Each round ends in the same view, because the trees and their widths belong to the
            // view shown and could not be compared otherwise.
            choose(window.TimeRec1);
        };
        choose(window.TimeRec1);
        const std::vector<int> firstTrees = TreeWidths(window);
        round();
        // The layout is recorded after one full round, when every view in it has been shown and
        // left once. The tree widths were taken before that round, so they also cover the first
        // switch away.
        const std::string kept = KeptLayout(window);
        // A single pixel lost to rounding in each round would add up to 25 here, so even a small
        // drift shows.
        for (int i = 0; i < 25; ++i)
            round();
        EXPECT_EQ(KeptLayout(window), kept);
        EXPECT_EQ(TreeWidths(window), firstTrees)
            << "the widths time recording was first shown with";
    }
}
