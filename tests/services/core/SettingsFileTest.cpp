/*
 * Checks the binary settings.dat format and the loading and saving built on it. FullSettings holds
 * the values to write, and FullFileValues lists the expected bytes piece by piece, each with the
 * change that reading it makes. The writer is compared with those bytes; the reader is compared
 * with the changes applied to Defaults, after the pieces have been cut, replaced or damaged. The
 * last tests use real files and include options.ini. A new stored field has to be added to
 * FullSettings, FullFileValues and Describe together.
 */
#include "services/core/SettingsFile.h"

#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"
#include "services/core/Languages.h"
#include "services/core/OptionsFile.h"
#include "services/core/SettingsFolder.h"
#include "tests/support/FailingFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace {

// "0a ff 01" -> the three bytes.
AnsiString Hex(const char* text) {
    AnsiString bytes;
    std::istringstream in(text);
    std::string pair;
    // Bytes must be separated by blanks. "0aff" would be read as one number and cut down to its
    // lowest byte.
    while (in >> pair)
        bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
    return bytes;
}

std::string ToHex(const AnsiString& bytes) {
    std::ostringstream out;
    out << std::hex;
    // Going through unsigned char keeps bytes from 0x80 up from turning negative, so 0xff prints
    // as "ff" and not as "ffffffff".
    for (unsigned char c : bytes)
        out << (c < 16 ? "0" : "") << static_cast<int>(c) << ' ';
    return out.str();
}

Block BlockOf(const AnsiString& bytes) {
    Block block;
    block.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return block;
}

// Settings as the main window has them before loading, with a fixed date filter so that nothing
// depends on today's date.
MainWindowSettings Defaults() {
    MainWindowSettings settings;
    settings.FilterFrom = 44000;
    settings.FilterTo = 44006;
    return settings;
}

// Every field as text, so that a mismatch shows which fields differ.
std::string Describe(const MainWindowSettings& s) {
    // The tests compare settings through this text, so a field missing here is not checked.
    // ProjectFile, CurrentCategories and SettingsFile are left out because reading does not fill
    // them: the stored path arrives in StartFile and the stored selection in StoredSelections.
    std::ostringstream out;
    out << "StartFile=" << s.StartFile << "\nExpandedGids=";
    for (int32_t gid : s.ExpandedGids)
        out << gid << ' ';
    out << "\nLayoutHeight=" << s.LayoutHeight << "\nLayoutWidth=" << s.LayoutWidth
        << "\nLayoutBlocks=";
    for (const Block& block : s.LayoutBlocks)
        out << '[' << ToHex(block.ToString()) << "] ";
    out << "\nPaneHeight=" << s.PaneHeight << "\nStartMaximized=" << s.StartMaximized
        << "\nStoredSelections=";
    for (int32_t gid : s.StoredSelections)
        out << gid << ' ';
    out << "\nFilterMode=" << int(s.FilterMode) << "\nFilterFrom=" << s.FilterFrom
        << "\nFilterTo=" << s.FilterTo << "\nSyncInterval=" << s.SyncInterval
        << "\nHideCompletedTasks=" << int(s.HideCompletedTasks)
        << "\nLayoutCatSysCount=" << s.LayoutCatSysCount
        << "\nManualEntryCategory=" << s.ManualEntryCategory << "\nWindow=" << s.WindowWidth << ','
        << s.WindowHeight << ',' << s.WindowLeft << ',' << s.WindowTop << "\nViewId=" << s.ViewId
        << "\nExamplesGenerated=" << s.ExamplesGenerated
        << "\nShowStartView=" << int(s.ShowStartView) << "\nRecentFiles=";
    for (const AnsiString& file : s.RecentFiles)
        out << file << ' ';
    out << "\nStartWithWindows=" << int(s.StartWithWindows) << "\nTips=" << s.Tips.CurrentTip << ','
        << s.Tips.LastShownDay << ',' << int(s.Tips.ShowAtStart)
        << "\nManualPaneHeight=" << s.ManualPaneHeight
        << "\nManualLayoutHeight=" << s.ManualLayoutHeight << '\n';
    return out.str();
}

// Settings with a distinct value in every stored field.
MainWindowSettings FullSettings() {
    MainWindowSettings s = Defaults();
    // Writing and reading use different fields for the path. This one is written, and a load puts
    // it into StartFile. CurrentCategories and StoredSelections are paired in the same way.
    s.ProjectFile = "/home/ann/Plans.ppe";
    s.StartFile = "ignored: only the open project is written";
    // Given out of order, while the file is expected to hold 3, 17, 256.
    s.ExpandedGids = {256, 3, 17};
    s.LayoutHeight = 600;
    s.LayoutWidth = 800;
    // The second block is empty, since a length of 0 is valid and must not end the list.
    s.LayoutBlocks = {BlockOf(Hex("aa bb cc")), Block()};
    s.PaneHeight = 375;
    s.StartMaximized = 1;
    s.CurrentCategories = {5, 9};
    s.FilterMode = 7;
    s.FilterFrom = 45000.0;
    // The half checks that the fraction of a day is stored too.
    s.FilterTo = 45006.5;
    s.SyncInterval = 120000;
    s.HideCompletedTasks = 1;
    s.LayoutCatSysCount = 3;
    s.ManualEntryCategory = 42;
    s.WindowWidth = 900;
    s.WindowHeight = 700;
    s.WindowLeft = 10;
    s.WindowTop = 20;
    s.ViewId = 5;
    s.ExamplesGenerated = 1;
    s.ShowStartView = 0;
    s.RecentFiles = {"/a.ppe", "/b.ppe"};
    s.StartWithWindows = 1;
    s.Tips = {4, 45001.0, 0};
    s.ManualPaneHeight = 300;
    s.ManualLayoutHeight = 550;
    return s;
}

// One value of the file: its group, its bytes, and what reading it does to the settings.
struct Value {
    int Group;
    // FileWith and ReadThrough look values up by this name, so it must be unique in the list.
    const char* Name;
    AnsiString Bytes;
    // Must do nothing to fields stored in other values, because the cut test applies each value on
    // its own.
    std::function<void(MainWindowSettings&)> Apply;
};

using S = MainWindowSettings;

// The file that FullSettings() gives, value by value.
std::vector<Value> FullFileValues() {
    // For values that are read but leave no trace in the settings: the counts of layout blocks and
    // recent files, and the reserved byte.
    const auto nothing = [](S&) {};
    // Integers are stored with the lowest byte first, so 58 02 00 00 is 0x258, which is 600. A
    // text is its length, its characters and a zero byte, and the length counts that zero: the 19
    // characters of the path give 0x14, which is 20. A block is its length and its bytes. The
    // expanded and selection counts empty their lists, so a file that ends right after such a
    // count gives an empty list and not the old one.
    return {
        {1, "project path", Hex("14 00 00 00") + "/home/ann/Plans.ppe" + Hex("00"),
         [](S& s) { s.StartFile = "/home/ann/Plans.ppe"; }},
        {2, "expanded count", Hex("03 00 00 00"), [](S& s) { s.ExpandedGids.clear(); }},
        {2, "expanded 3", Hex("03 00 00 00"), [](S& s) { s.ExpandedGids.insert(3); }},
        {2, "expanded 17", Hex("11 00 00 00"), [](S& s) { s.ExpandedGids.insert(17); }},
        {2, "expanded 256", Hex("00 01 00 00"), [](S& s) { s.ExpandedGids.insert(256); }},
        {3, "layout height", Hex("58 02 00 00"), [](S& s) { s.LayoutHeight = 600; }},
        {3, "layout width", Hex("20 03 00 00"), [](S& s) { s.LayoutWidth = 800; }},
        {4, "layout block count", Hex("02 00 00 00"), nothing},
        {4, "layout block 1", Hex("03 00 00 00 aa bb cc"),
         [](S& s) { s.LayoutBlocks.push_back(BlockOf(Hex("aa bb cc"))); }},
        {4, "layout block 2 (empty)", Hex("00 00 00 00"),
         [](S& s) { s.LayoutBlocks.push_back(Block()); }},
        {5, "pane height", Hex("77 01 00 00"), [](S& s) { s.PaneHeight = 375; }},
        {6, "maximised", Hex("01 00 00 00"), [](S& s) { s.StartMaximized = 1; }},
        {7, "selection count", Hex("02 00 00 00"), [](S& s) { s.StoredSelections.clear(); }},
        {7, "selection 5", Hex("05 00 00 00"), [](S& s) { s.StoredSelections.push_back(5); }},
        {7, "selection 9", Hex("09 00 00 00"), [](S& s) { s.StoredSelections.push_back(9); }},
        {8, "filter mode", Hex("07 00 00 00"), [](S& s) { s.FilterMode = 7; }},
        {8, "filter from", Hex("00 00 00 00 00 f9 e5 40"), [](S& s) { s.FilterFrom = 45000.0; }},
        {8, "filter to", Hex("00 00 00 00 d0 f9 e5 40"), [](S& s) { s.FilterTo = 45006.5; }},
        {8, "sync interval", Hex("c0 d4 01 00"), [](S& s) { s.SyncInterval = 120000; }},
        {8, "hide completed tasks", Hex("01"), [](S& s) { s.HideCompletedTasks = 1; }},
        {8, "reserved byte", Hex("01"), nothing},
        {8, "layout system count", Hex("03 00 00 00"), [](S& s) { s.LayoutCatSysCount = 3; }},
        {8, "manual entry category", Hex("2a 00 00 00"), [](S& s) { s.ManualEntryCategory = 42; }},
        {9, "window width", Hex("84 03 00 00"), [](S& s) { s.WindowWidth = 900; }},
        {9, "window height", Hex("bc 02 00 00"), [](S& s) { s.WindowHeight = 700; }},
        {9, "window left", Hex("0a 00 00 00"), [](S& s) { s.WindowLeft = 10; }},
        {9, "window top", Hex("14 00 00 00"), [](S& s) { s.WindowTop = 20; }},
        {10, "view", Hex("05 00 00 00"), [](S& s) { s.ViewId = 5; }},
        {10, "examples generated", Hex("01 00 00 00"), [](S& s) { s.ExamplesGenerated = 1; }},
        {10, "show start view", Hex("00"), [](S& s) { s.ShowStartView = 0; }},
        {11, "recent count", Hex("02 00 00 00"), nothing},
        {11, "recent 1", Hex("07 00 00 00") + "/a.ppe" + Hex("00"),
         [](S& s) { s.RecentFiles.push_back("/a.ppe"); }},
        {11, "recent 2", Hex("07 00 00 00") + "/b.ppe" + Hex("00"),
         [](S& s) { s.RecentFiles.push_back("/b.ppe"); }},
        {12, "start with windows", Hex("01"), [](S& s) { s.StartWithWindows = 1; }},
        {12, "tips record",
         Hex("04 00 00 00 00 00 00 00 00 00 00 00 20 f9 e5 40 00 00 00 00 00 00 00 00"),
         [](S& s) {
             // The record is one value of 24 bytes, with the day as an 8-byte number at offset 8.
             // It loads as a whole or not at all.
             s.Tips = {4, 45001.0, 0};
         }},
        {12, "manual pane height", Hex("2c 01 00 00"), [](S& s) { s.ManualPaneHeight = 300; }},
        {12, "manual layout height", Hex("26 02 00 00"), [](S& s) { s.ManualLayoutHeight = 550; }},
    };
}

AnsiString Join(const std::vector<Value>& values) {
    AnsiString bytes;
    for (const Value& value : values)
        bytes += value.Bytes;
    return bytes;
}

void ApplyFallbacks(MainWindowSettings& s) {
    // Repeats what the reader does for a file that ends cleanly before the manual-view heights: a
    // height of 0 takes the main view's. In a file that ends after the pane height, 375 is used
    // for both panes.
    if (s.ManualPaneHeight == 0)
        s.ManualPaneHeight = s.PaneHeight;
    if (s.ManualLayoutHeight == 0)
        s.ManualLayoutHeight = s.LayoutHeight;
}

MainWindowSettings Read(const AnsiString& bytes) {
    // Starting from Defaults lets the tests see which fields the reader never reached.
    MainWindowSettings settings = Defaults();
    ReadSettingsDat(bytes, settings);
    return settings;
}

TEST(SettingsDatLayout, WritesEveryGroupInOrder) {
    const AnsiString written = BuildSettingsDat(FullSettings());
    size_t offset = 0;
    // A value of the wrong length shifts the rest, so the first mismatch reported is the one to
    // look at.
    for (const Value& value : FullFileValues()) {
        EXPECT_EQ(ToHex(written.substr(offset, value.Bytes.size())), ToHex(value.Bytes))
            << "group " << value.Group << ", " << value.Name << ", at offset " << offset;
        offset += value.Bytes.size();
    }
    EXPECT_EQ(written.size(), offset) << "bytes after the last group";
}

TEST(SettingsDatLayout, AnUnplacedWindowStillWritesItsBoundsAndTheLaterGroupsReadBack) {
    MainWindowSettings settings = FullSettings();
    settings.WindowWidth = settings.WindowHeight = settings.WindowLeft = settings.WindowTop = -1;
    const AnsiString written = BuildSettingsDat(settings);

    // Adds up the values before group 9 to find where the window bounds begin.
    size_t boundsOffset = 0;
    for (const Value& value : FullFileValues()) {
        if (value.Group == 9)
            break;
        boundsOffset += value.Bytes.size();
    }
    // Four 32-bit values of -1 are 16 bytes of 0xff. The bounds have to take up their place even
    // when unset, or the view and the later groups would be read from the wrong offset.
    EXPECT_EQ(ToHex(written.substr(boundsOffset, 16)), ToHex(AnsiString(16, '\xff')));

    const MainWindowSettings read = Read(written);
    EXPECT_EQ(read.WindowLeft, -1);
    EXPECT_EQ(read.ViewId, 5);
    EXPECT_EQ(read.RecentFiles, (std::deque<AnsiString>{"/a.ppe", "/b.ppe"}));
    EXPECT_EQ(read.Tips.CurrentTip, 4);
    EXPECT_EQ(read.ManualLayoutHeight, 550);
}

// Cutting the file anywhere loads exactly the values that lie wholly before the cut. A cut
// between two values is a file of an older, shorter layout (the manual-view heights fall back);
// a cut inside a value is damage (they do not).
TEST(SettingsDatLoad, EveryPrefixLoadsTheWholeValuesBeforeTheCut) {
    const std::vector<Value> values = FullFileValues();
    const AnsiString full = Join(values);
    // Runs from the empty file up to and including the complete one.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        MainWindowSettings expected = Defaults();
        size_t end = 0;
        bool atBoundary = cut == 0;
        const char* cutIn = "nothing";
        for (const Value& value : values) {
            // `end` is where this value stops. The first value takes 24 bytes and the next one
            // bytes 24 to 27. A cut at 24 therefore loads the path and lies on a boundary, while a
            // cut at 26 loads the path only and lies inside "expanded count", so no fallback
            // applies.
            end += value.Bytes.size();
            if (end <= cut)
                value.Apply(expected);
            else if (end - value.Bytes.size() < cut)
                cutIn = value.Name;
            atBoundary = atBoundary || end == cut;
        }
        if (atBoundary)
            ApplyFallbacks(expected);

        // Stops at the first bad cut, as the following ones would mostly repeat the same mismatch.
        ASSERT_EQ(Describe(Read(full.substr(0, cut))), Describe(expected))
            << "file cut after " << cut << " bytes, inside " << cutIn;
    }
}

// A file built from the full one with some values replaced (by name), optionally ending after a
// named value.
AnsiString FileWith(const std::map<std::string, AnsiString>& replaced, const char* endAfter = "") {
    AnsiString bytes;
    for (const Value& value : FullFileValues()) {
        // An empty replacement removes the value. A name that is not in the list changes nothing
        // and gives no error, so check the spelling when adding a case.
        const auto it = replaced.find(value.Name);
        bytes += it == replaced.end() ? value.Bytes : it->second;
        if (std::string(value.Name) == endAfter)
            break;
    }
    return bytes;
}

// The settings after reading the values of the full file up to and including `through`.
MainWindowSettings ReadThrough(const char* through, bool fallbacks) {
    MainWindowSettings expected = Defaults();
    for (const Value& value : FullFileValues()) {
        value.Apply(expected);
        // The named value itself is still applied. A name that is not found applies the whole
        // list.
        if (std::string(value.Name) == through)
            break;
    }
    if (fallbacks)
        ApplyFallbacks(expected);
    return expected;
}

TEST(SettingsDatLoad, ShortOrDamagedFilesKeepWhatCameBeforeTheDamage) {
    // 0x1770 is 6000. The characters are really there, so the load does not stop for want of data.
    const AnsiString tooLongText = Hex("70 17 00 00") + AnsiString(6000, 'x') + Hex("00");
    struct Case {
        const char* Label;
        AnsiString Bytes;
        const char* ReadThrough; // the last value that loads
        // Whether the end of the file counts as a clean one, so that heights of 0 fall back.
        bool Fallbacks;
        std::function<void(MainWindowSettings&)> Adjust;
    };
    // With too large a count, the reader goes on into the next group. After the two real layout
    // blocks it takes the pane height, 375, for a block length; only 134 bytes are left, so it
    // stops there with both blocks kept. After the two recent files, the bytes 01 04 00 00 would
    // be a text of 1025 characters, which does not fit either. A negative count of expanded
    // categories reads as none and the rest still loads. Only the lowest byte of the filter mode
    // counts, so 07 aa bb cc gives 7.
    const Case cases[] = {
        {"file ending after group 3", FileWith({}, "layout width"), "layout width", true, {}},
        {"recent file of 6000 characters",
         FileWith({{"recent 2", tooLongText}}),
         "recent 1",
         false,
         {}},
        {"layout block of 0x7FFFFFF0 bytes",
         FileWith({{"layout block 1", Hex("f0 ff ff 7f aa bb cc")}}),
         "layout block count",
         false,
         {}},
        {"layout block of -1 bytes",
         FileWith({{"layout block 1", Hex("ff ff ff ff aa bb cc")}}),
         "layout block count",
         false,
         {}},
        {"0x7FFFFFF0 layout blocks",
         FileWith({{"layout block count", Hex("f0 ff ff 7f")}}),
         "layout block 2 (empty)",
         false,
         {}},
        {"0x7FFFFFF0 recent files",
         FileWith({{"recent count", Hex("f0 ff ff 7f")}}),
         "recent 2",
         false,
         {}},
        {"negative count of expanded categories",
         FileWith({{"expanded count", Hex("ff ff ff ff")},
                   {"expanded 3", ""},
                   {"expanded 17", ""},
                   {"expanded 256", ""}}),
         "manual layout height", true, [](S& s) { s.ExpandedGids.clear(); }},
        {"filter mode with other bytes beside the mode",
         FileWith({{"filter mode", Hex("07 aa bb cc")}}),
         "manual layout height",
         true,
         {}},
        {"manual-view heights stored as 0",
         FileWith({{"manual pane height", Hex("00 00 00 00")},
                   {"manual layout height", Hex("00 00 00 00")}}),
         "manual layout height", false,
         [](S& s) {
             // A stored 0 means that no height was set, so the main view's pane height of 375 and
             // layout height of 600 are expected.
             s.ManualPaneHeight = 375;
             s.ManualLayoutHeight = 600;
         }},
    };
    for (const Case& c : cases) {
        MainWindowSettings expected = ReadThrough(c.ReadThrough, c.Fallbacks);
        // Cases that give {} hold an empty function, and calling one would throw.
        if (c.Adjust)
            c.Adjust(expected);
        EXPECT_EQ(Describe(Read(c.Bytes)), Describe(expected)) << c.Label;
    }
}

// A count whose elements would lie far beyond the data reads the elements that are there and no
// more: later groups keep their defaults.
TEST(SettingsDatLoad, HugeCountsStopAtTheEndOfTheData) {
    for (const char* count : {"expanded count", "selection count"}) {
        const AnsiString bytes = FileWith({{count, Hex("f0 ff ff 7f")}});
        const MainWindowSettings read = Read(bytes);
        // Each element takes four bytes of the file, so the lists cannot hold more than a quarter
        // of its size.
        EXPECT_LE(read.ExpandedGids.size() + read.StoredSelections.size(), bytes.size() / 4)
            << count;
        EXPECT_TRUE(read.RecentFiles.empty()) << count;
        EXPECT_EQ(read.Tips.CurrentTip, -1) << count;
        // Still 0 and not the pane height, because running out of data inside a list counts as
        // damage.
        EXPECT_EQ(read.ManualPaneHeight, 0) << count;
    }
}

// Run under the address sanitizer, this shows that no damage makes the reader leave the data.
TEST(SettingsDatLoad, RandomlyDamagedFilesLoadWithinTheirBytes) {
    const AnsiString full = Join(FullFileValues());
    // The fixed seed repeats the same damage on each run, so a reported round can be reproduced.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // The + 1 lets the uncut file occur as well.
        AnsiString bytes = full.substr(0, random() % (full.size() + 1));
        // Overwrites one to four bytes. The check for an empty file also prevents a remainder by
        // zero in the next line.
        for (int flips = 1 + random() % 4; flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        const MainWindowSettings read = Read(bytes);
        // Whatever was loaded must have come from the file: four bytes for each selection, and
        // four plus its length for each block. A larger sum would mean that data was made up or
        // read twice.
        size_t layoutBytes = 0;
        for (const Block& block : read.LayoutBlocks)
            layoutBytes += 4 + block.Length();
        EXPECT_LE(read.StoredSelections.size() * 4 + layoutBytes, bytes.size())
            << "round " << round;
        // Even the shortest entry needs its four length bytes.
        EXPECT_LE(read.RecentFiles.size(), bytes.size() / 4) << "round " << round;
    }
}

TEST(SettingsDatFile, SaveReplacesTheOldFileAndLoadReadsItBack) {
    TempFolder folder;
    MainWindowSettings settings = FullSettings();
    settings.SettingsFile = (folder / "settings.dat").string();
    folder.Write("settings.dat", "an older file, longer than nothing");

    SaveSettingsDat(settings);

    MainWindowSettings loaded = Defaults();
    // Only the path is taken over, so the values compared below must come from the file.
    loaded.SettingsFile = settings.SettingsFile;
    LoadSettingsDat(loaded);
    EXPECT_EQ(Describe(loaded), Describe(ReadThrough("manual layout height", false)));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside the settings";
}

TEST(SettingsDatFile, AMissingFileLeavesEveryValue) {
    TempFolder folder;
    // Full settings and not the defaults, so that a load which resets fields would be noticed.
    MainWindowSettings settings = FullSettings();
    settings.SettingsFile = (folder / "settings.dat").string();
    const std::string before = Describe(settings);
    LoadSettingsDat(settings);
    EXPECT_EQ(Describe(settings), before);
}

TEST(SettingsDatFile, AFailedWriteReportsTheSettingsMessageAndKeepsTheOldFile) {
    TempFolder folder;
    // The test brings its own language with a known text for this error, so it does not depend on
    // the wording of the real ones.
    const auto language = folder.Write(
        "TT.lng", "[meta]\nLanguageAbbreviation=TT\n[file]\nwrite.error.settings=Settings lost\n");
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(language.string()));
    AppLanguages.SelectLanguage("TT");

    struct Case {
        const char* Label;
        std::filesystem::path Target;
        size_t BytesBeforeFailure;
    };
    // The first case fails after 40 bytes, with the path and the expanded categories already out.
    // The second allows 1 MiB, far more than the file needs, so that only the missing folder can
    // make it fail.
    const Case cases[] = {
        {"disk full part-way", folder / "settings.dat", 40},
        {"folder missing", folder / "missing" / "settings.dat", 1 << 20},
    };
    for (const Case& c : cases) {
        const AnsiString old = "the settings of the last run";
        if (std::filesystem::exists(c.Target.parent_path()))
            folder.Write(c.Target.filename().string(), old);
        MainWindowSettings settings = FullSettings();
        settings.SettingsFile = c.Target.string();

        // Created after the old file is written, so that the limit meets the save and not the
        // preparation.
        FailingFile failing("", c.BytesBeforeFailure);
        try {
            SaveSettingsDat(settings);
            ADD_FAILURE() << c.Label << ": no failure reported";
        } catch (const EFileError& failure) {
            // Only the beginning is compared, so details may follow the translated text.
            EXPECT_EQ(failure.Message.rfind("Settings lost", 0), 0u)
                << c.Label << ": " << failure.Message;
        }
        if (std::filesystem::exists(c.Target.parent_path())) {
            // The old text has to be complete, so a half-finished write must never reach the
            // target.
            EXPECT_EQ(TempFolder::Read(c.Target), old) << c.Label;
        }
    }
}

TEST(Settings, LoadReadsTheWindowKeysOfTheOptionsFileThenSettingsDat) {
    TempFolder folder;
    SetSettingsFolder(folder.Path().string());
    folder.Write("options.ini", "[Settings]\r\nLanguage=DE\r\nOneInstancePerSettingsLoc=0\r\n"
                                "[Tray]\r\nTrayStart=1\r\nShowReminder=0\r\n"
                                "[Portable]\r\nAppDir=/opt/old/\r\n[TimerTop]\r\nX=50\r\n");
    folder.Write("settings.dat", BuildSettingsDat(FullSettings()));

    MainWindowSettings settings = Defaults();
    // The path follows from the folder set above, so SetSettingsFolder has to come first.
    settings.SettingsFile = SettingsDatPath();
    settings.TimerWindowY = 12; // a key missing from the file keeps the field's value
    LoadSettings(settings);

    EXPECT_EQ(settings.Language, "EN") << "the language is chosen elsewhere";
    EXPECT_FALSE(settings.OneInstancePerSettingsLoc);
    EXPECT_TRUE(settings.TrayStart);
    // Not in the file either, so it keeps its default.
    EXPECT_TRUE(settings.MinToTray);
    EXPECT_EQ(settings.ShowReminder, 0);
    EXPECT_EQ(settings.StoredAppDir, "/opt/old/");
    EXPECT_EQ(settings.TimerWindowX, 50);
    EXPECT_EQ(settings.TimerWindowY, 12);
    EXPECT_EQ(settings.StartFile, "/home/ann/Plans.ppe");
    EXPECT_EQ(settings.ManualLayoutHeight, 550);
}

TEST(Settings, IntervalsOutsideTheDialogsRangesGiveTheirDefaults) {
    // The upper limit is the most minutes that fit a signed 32-bit count of milliseconds: 35791 *
    // 60000 is 2147460000, just under 2147483647, and one minute more would overflow. A reminder
    // of 0 is valid and means off. The save interval must be at least 60000, or it becomes 300000.
    const struct {
        const char* Label;
        const char* Reminder; // [Tray] ShowReminder, minutes
        int32_t SyncInterval; // settings.dat, milliseconds
        int ExpectedReminder;
        int32_t ExpectedSync;
    } cases[] = {
        {"negative reminder", "-5", 600000, 30, 600000},
        {"reminder too long for a timer", "35792", 600000, 30, 600000},
        {"longest reminder", "35791", 600000, 35791, 600000},
        {"reminder off", "0", 600000, 0, 600000},
        {"save interval under a minute", "10", 59999, 10, 300000},
        {"save interval of one millisecond", "10", 1, 10, 300000},
        {"negative save interval", "10", -60000, 10, 300000},
        {"one minute", "10", 60000, 10, 60000},
        {"longest save interval", "10", 35791 * 60000, 10, 35791 * 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TempFolder folder;
        SetSettingsFolder(folder.Path().string());
        folder.Write("options.ini", std::string("[Tray]\r\nShowReminder=") + c.Reminder + "\r\n");
        MainWindowSettings stored = Defaults();
        stored.SyncInterval = c.SyncInterval;
        folder.Write("settings.dat", BuildSettingsDat(stored));

        // A separate object, so that the interval can only arrive through the file.
        MainWindowSettings settings = Defaults();
        settings.SettingsFile = SettingsDatPath();
        LoadSettings(settings);
        EXPECT_EQ(settings.ShowReminder, c.ExpectedReminder);
        EXPECT_EQ(settings.SyncInterval, c.ExpectedSync);
    }
}

TEST(Settings, SaveKeepsTheOptionsKeysWhenSettingsDatCannotBeWritten) {
    TempFolder folder;
    SetSettingsFolder(folder.Path().string());
    MainWindowSettings settings = FullSettings();
    // Only settings.dat points into a missing folder. The options file lies in the existing one
    // and can be written.
    settings.SettingsFile = (folder / "missing" / "settings.dat").string();
    settings.TimerWindowX = 77;
    settings.TimerWindowVisible = true;
    settings.ShowSessions = true;

    EXPECT_THROW(SaveSettings(settings), EFileError);

    TIniFile options(OptionsFilePath());
    // The program's own folder is what gets stored.
    EXPECT_EQ(options.ReadString("Portable", "AppDir", "none"), ProgramFolder());
    // Each read passes a fallback that differs from the expected value, so a key that was not
    // written fails the check.
    EXPECT_EQ(options.ReadInteger("TimerTop", "X", 0), 77);
    EXPECT_EQ(options.ReadInteger("TimerTop", "Y", 0), 3);
    EXPECT_TRUE(options.ReadBool("TimerTop", "Visible", false));
    EXPECT_FALSE(options.ReadBool("Visual", "ShowDue", true));
    EXPECT_TRUE(options.ReadBool("Visual", "ShowSessions", false));
}

} // namespace
