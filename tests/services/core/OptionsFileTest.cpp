/*
 * Checks how program options are read from and written to an ini file: defaults for missing keys,
 * the keys each of the two writers owns, unreadable lines and paths that cannot be written. Most
 * tests write into their own temporary folder and compare a whole ProgramOptions, so a field that
 * changes unexpectedly fails too. The readers that take no path use the folder given to
 * SetSettingsFolder, which must therefore be called before them.
 */
#include "services/core/OptionsFile.h"
#include "platform/core/Exception.h"
#include "services/core/SettingsFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// Failures show the options by field.
void PrintTo(const ProgramOptions& o, std::ostream* out) {
    *out << "{Language=" << o.Language << " OneInstance=" << o.OneInstancePerSettingsLoc
         << " TrayStart=" << o.TrayStart << " MinToTray=" << o.MinToTray
         << " ShowReminder=" << o.ShowReminder << " ShowDue=" << o.ShowDue
         << " ShowSessions=" << o.ShowSessions << " AppDir=" << o.AppDir
         << " TimerVisible=" << o.TimerWindowVisible << " X=" << o.TimerWindowX
         << " Y=" << o.TimerWindowY << "}";
}

namespace {

// Options that differ from the defaults in every field.
ProgramOptions Changed() {
    // A new option needs a line here with a value other than its default. Left at the default, a
    // writer that forgets its key would still pass the round trip.
    ProgramOptions o;
    o.Language = "DE";
    o.OneInstancePerSettingsLoc = false;
    o.TrayStart = true;
    o.MinToTray = false;
    o.ShowReminder = 0;
    o.ShowDue = true;
    o.ShowSessions = true;
    o.AppDir = "/opt/zorvik/";
    o.TimerWindowVisible = true;
    // A negative position checks that the sign survives being stored as text.
    o.TimerWindowX = -20;
    o.TimerWindowY = 1200;
    return o;
}

ProgramOptions ReadBack(const std::filesystem::path& path) {
    // Starts from the defaults, so a key that the file lacks or that cannot be read shows up as
    // its default.
    ProgramOptions read;
    ReadOptions(path.string(), read);
    return read;
}

} // namespace

TEST(OptionsFile, AMissingFileGivesTheDefaults) {
    TempFolder folder;
    SetSettingsFolder(folder.Path().string());
    EXPECT_EQ(OptionsFilePath(), folder.Path().string() + "/options.ini");
    EXPECT_EQ(ReadLanguageChoice(), "EN");
    EXPECT_TRUE(ReadOneInstancePerSettingsLoc());

    ProgramOptions read = ReadBack(folder / "options.ini");
    EXPECT_EQ(read, ProgramOptions());
    EXPECT_EQ(read.ShowReminder, 30);
    EXPECT_EQ(read.TimerWindowX, 400);
    EXPECT_EQ(read.TimerWindowY, 3);
    EXPECT_TRUE(read.MinToTray);

    // Reading into changed options tells a value left alone from one reset to its default, which
    // the read into fresh options above cannot do.
    ProgramOptions current = Changed();
    ReadOptions((folder / "options.ini").string(), current);
    EXPECT_EQ(current, Changed()) << "a missing key keeps the caller's value";
}

TEST(OptionsFile, WhatIsWrittenReadsBack) {
    TempFolder folder;
    auto path = (folder / "options.ini").string();
    // Both writers are needed for a full round trip: the dialog's leaves out AppDir, X and Y, the
    // window's leaves out Language and the tray options. The second call must also keep what the
    // first one wrote.
    WriteDialogOptions(path, Changed());
    WriteWindowOptions(path, Changed());
    EXPECT_EQ(ReadBack(path), Changed());

    SetSettingsFolder(folder.Path().string());
    EXPECT_EQ(ReadLanguageChoice(), "DE");
    EXPECT_FALSE(ReadOneInstancePerSettingsLoc());
}

TEST(OptionsFile, EachWriterWritesOnlyItsOwnKeys) {
    struct Case {
        const char* Label;
        void (*Write)(const AnsiString&, const ProgramOptions&);
        // Copies into the defaults just the fields that this writer stores. A writer that stores
        // one more or one fewer then fails the comparison.
        void (*Expect)(ProgramOptions& expected, const ProgramOptions& written);
    };
    const Case cases[] = {
        {"settings dialog", WriteDialogOptions,
         [](ProgramOptions& e, const ProgramOptions& w) {
             e.Language = w.Language;
             e.TrayStart = w.TrayStart;
             e.MinToTray = w.MinToTray;
             e.ShowReminder = w.ShowReminder;
             e.ShowDue = w.ShowDue;
             e.OneInstancePerSettingsLoc = w.OneInstancePerSettingsLoc;
             // The timer window's visibility, ShowDue and ShowSessions are in both lists, so
             // whichever writer runs last decides them.
             e.TimerWindowVisible = w.TimerWindowVisible;
             e.ShowSessions = w.ShowSessions;
         }},
        {"main window at exit", WriteWindowOptions,
         [](ProgramOptions& e, const ProgramOptions& w) {
             e.AppDir = w.AppDir;
             e.TimerWindowX = w.TimerWindowX;
             e.TimerWindowY = w.TimerWindowY;
             e.TimerWindowVisible = w.TimerWindowVisible;
             e.ShowDue = w.ShowDue;
             e.ShowSessions = w.ShowSessions;
         }},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that the file holds the keys of one writer only.
        TempFolder folder;
        auto path = (folder / "options.ini").string();
        c.Write(path, Changed());
        ProgramOptions expected;
        c.Expect(expected, Changed());
        EXPECT_EQ(ReadBack(path), expected) << c.Label;
    }
}

TEST(OptionsFile, JunkLinesAndBadValuesKeepDefaultsAndSurviveAWrite) {
    TempFolder folder;
    auto path = folder.Write("options.ini", "junk before any section\r\n"
                                            "[Settings]\r\n"
                                            "Language=\r\n"
                                            "a line without equals\r\n"
                                            "OneInstancePerSettingsLoc=0\r\n"
                                            "=no key\r\n"
                                            "[Tray]\r\n"
                                            "ShowReminder=soon\r\n"
                                            "MinToTray=yes\r\n"
                                            "TrayStart=2\r\n"
                                            "[Unclosed\r\n"
                                            "[TimerTop]\r\n"
                                            "X=  -12  \r\n"
                                            "Y=99999999999999999999\r\n");
    // Lines not set here must leave the default. "soon" is no number, so the reminder stays 30,
    // and the huge Y does not fit, so it stays 3. TrayStart=2 counts as true, and X is read as -12
    // without its blanks. The unclosed section line does not stop [TimerTop] from being found.
    ProgramOptions expected;
    expected.Language = "";
    expected.OneInstancePerSettingsLoc = false;
    expected.TrayStart = true;
    expected.TimerWindowX = -12;
    EXPECT_EQ(ReadBack(path), expected);

    SetSettingsFolder(folder.Path().string());
    EXPECT_EQ(ReadLanguageChoice(), "") << "Language= with nothing after it is the empty text";

    ProgramOptions written = Changed();
    WriteWindowOptions(path.string(), written);
    std::string text = TempFolder::Read(path);
    // A write changes the keys it owns and carries over the lines it cannot interpret, as well as
    // bad values under keys that belong to the other writer.
    for (const char* kept : {"junk before any section", "a line without equals", "=no key",
                             "ShowReminder=soon", "MinToTray=yes"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " was lost:\n" << text;
    // The new X has to win over the -12 that was in the file.
    EXPECT_EQ(ReadBack(path).TimerWindowX, -20);
}

TEST(OptionsFile, AFileThatCannotBeWrittenIsReported) {
    TempFolder folder;
    // The parent folder does not exist. The writers do not create it but throw.
    auto path = (folder / "no such folder" / "options.ini").string();
    EXPECT_THROW(WriteDialogOptions(path, Changed()), EFileError);
    EXPECT_THROW(WriteWindowOptions(path, Changed()), EFileError);
}
