/*
 * Runs TIniFile against real files in a temporary folder and compares what comes back with fixed
 * expectations. The reading tests share one sample text and ask for values with a default that
 * shows when nothing was found. The writing tests mostly compare the raw bytes through
 * TempFolder::Read, which shows line ends and order that the reading methods would hide. No save
 * step stands between a write and its check, so a change has to reach the disk within the call
 * itself.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Exception.h"
#include "tests/support/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The order of the lines matters: "Language" has to come before "language", and the second
// [settings] has to come last, because the tests check that the earlier one wins. A key added here
// also changes the lists expected in ListsSectionsAndKeys.
const char* const Sample = "; settings of one user\n"
                           "[Settings]\n"
                           "Language = DE \n"
                           "language=FR\n"
                           "Quoted=\"  spaced  \"\n"
                           "Single='x'\n"
                           "Lonely=\"\n"
                           "Empty=\n"
                           "NoEquals\n"
                           "  =nameless\n"
                           "[Numbers]\n"
                           "Dec=42\n"
                           "Neg= -7\n"
                           "Hex=0x1F\n"
                           "Dollar=$10\n"
                           "Bad=12abc\n"
                           "Float=1.5\n"
                           "Zero=0\n"
                           "[settings]\n"
                           "Late=hidden\n";

} // namespace

TEST(IniFileRead, FollowsTheProfileRules) {
    TempFolder folder;
    TIniFile ini(folder.Write("options.ini", Sample));
    struct Case {
        const char *Section, *Key, *Expected;
    } cases[] = {
        {"Settings", "Language", "DE"},       // trimmed; the first of two keys wins
        {"SETTINGS", "LANGUAGE", "DE"},       // names ignore case
        {"Settings", "Quoted", "  spaced  "}, // quotes removed, what they held kept
        {"Settings", "Single", "x"},
        {"Settings", "Lonely", "\""}, // one quote is no pair
        {"Settings", "Empty", ""},    // present but empty is not the default
        {"Settings", "NoEquals", "<default>"},
        {"Settings", "Late", "<default>"}, // only the first [settings] section is read
        {"Settings", "Missing", "<default>"},
        {"Other", "Language", "<default>"},
        {"Numbers", "Dec", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
        // The text "<default>" does not occur in Sample, so getting it back proves that nothing
        // was found. That is what tells the "Empty" row, which expects "", from the "Missing" row.
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected);
    }
}

TEST(IniFileRead, IntegersAndBooleans) {
    TempFolder folder;
    TIniFile ini(folder.Write("options.ini", Sample));
    // The default 99 is no value of the section, so it marks text that was refused. Hex 0x1F is
    // 1*16+15 = 31 and $10 is 16. "12abc" gives 99 and not 12: a number followed by other text is
    // refused as a whole. As a boolean, -7 is true, since only zero is false.
    struct Case {
        const char* Key;
        int Expected;
        bool ExpectedBool;
    } cases[] = {
        {"Dec", 42, true}, {"Neg", -7, true},   {"Hex", 31, true},  {"Dollar", 16, true},
        {"Bad", 99, true}, {"Float", 99, true}, {"Zero", 0, false}, {"Missing", 99, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(ini.ReadInteger("Numbers", c.Key, 99), c.Expected);
        // ReadBool's default (true) stands in for anything that is not an integer.
        EXPECT_EQ(ini.ReadBool("Numbers", c.Key, true), c.ExpectedBool);
    }
    // With the other default the same text gives false, so the true seen for "Bad" in the loop
    // came from the default and not from the leading 12.
    EXPECT_FALSE(ini.ReadBool("Numbers", "Bad", false));
}

TEST(IniFileRead, AcceptsAnyLineEndAndAByteOrderMark) {
    TempFolder folder;
    // The first and last texts stop without a line end, so the final key must be kept there too.
    // The last one also mixes all three line ends behind the mark; were the mark taken as text,
    // the first line would not be the header [A].
    const char* texts[] = {"[A]\r\nk=v\r\n[B]\r\nk=w", "[A]\nk=v\n[B]\nk=w\n",
                           "[A]\rk=v\r[B]\rk=w\r", "\xEF\xBB\xBF[A]\nk=v\r\n[B]\rk=w"};
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        TIniFile ini(folder.Write("a.ini", text));
        EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
        EXPECT_EQ(ini.ReadString("B", "k", ""), "w");
    }
}

TEST(IniFileRead, MissingOrUnreadableFileGivesDefaults) {
    TempFolder folder;
    // Constructing the object on a path that does not exist must not throw; the absence shows only
    // as defaults and empty lists.
    TIniFile missing(folder / "none.ini");
    EXPECT_EQ(missing.ReadString("S", "k", "d"), "d");
    EXPECT_EQ(missing.ReadInteger("S", "k", 30), 30);
    EXPECT_FALSE(missing.SectionExists("S"));
    EXPECT_TRUE(missing.ReadSection("S").empty());
    // A folder where the file should be cannot be read either.
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_EQ(TIniFile(folder / "dir.ini").ReadInteger("S", "k", 3), 3);
}

TEST(IniFileRead, ListsSectionsAndKeys) {
    TempFolder folder;
    TIniFile ini(folder.Write("options.ini", Sample));
    // The third header, [settings], adds no entry because it matches the first one without regard
    // to case. The spelling of the first is reported.
    EXPECT_EQ(ini.ReadSections(), (std::vector<AnsiString>{"Settings", "Numbers"}));
    // "Language" is listed once although two lines carry it. "NoEquals" and the line with nothing
    // before its equals sign are no keys, and "Late" belongs to the later section that is not
    // read.
    EXPECT_EQ(ini.ReadSection("settings"),
              (std::vector<AnsiString>{"Language", "Quoted", "Single", "Lonely", "Empty"}));
    EXPECT_TRUE(ini.SectionExists("numbers"));
    EXPECT_FALSE(ini.SectionExists("Tray"));
    EXPECT_TRUE(ini.ValueExists("Settings", "empty"));
    EXPECT_FALSE(ini.ValueExists("Settings", "NoEquals"));
}

TEST(IniFileWrite, ReplacesInPlaceAppendsToTheSectionAndKeepsEveryOtherLine) {
    TempFolder folder;
    // The input uses bare line feeds and the expected text has CR LF throughout, so a write also
    // converts the lines it does not otherwise change.
    const auto path = folder.Write("options.ini", "; comment\n"
                                                  "[Tray]\n"
                                                  "MinToTray = 1\n"
                                                  "\n"
                                                  "  ; note\n"
                                                  "[Visual]\n"
                                                  "ShowDue=0\n");
    TIniFile ini(path);
    ini.WriteBool("tray", "mintotray", false);    // replaced on its own line, spelling kept
    // The new line belongs directly below MinToTray, before the blank line and the indented note.
    // Appending at the very end of the section would put it under a note meant for what follows.
    ini.WriteInteger("Tray", "ShowReminder", 30); // after the last key of [Tray]
    ini.WriteString("TimerTop", "X", "400");      // a new section at the end
    // By now [TimerTop] follows [Visual], so this key has to be inserted in the middle of the
    // file, ahead of the blank line that separates the new section.
    ini.WriteBool("Visual", "ShowSessions", true);
    EXPECT_EQ(TempFolder::Read(path), "; comment\r\n"
                                      "[Tray]\r\n"
                                      "MinToTray=0\r\n"
                                      "ShowReminder=30\r\n"
                                      "\r\n"
                                      "  ; note\r\n"
                                      "[Visual]\r\n"
                                      "ShowDue=0\r\n"
                                      "ShowSessions=1\r\n"
                                      "\r\n"
                                      "[TimerTop]\r\n"
                                      "X=400\r\n");
    EXPECT_EQ(ini.ReadInteger("TimerTop", "X", 0), 400);
}

TEST(IniFileWrite, CreatesTheFileAndValuesReadBackAsWritten) {
    TempFolder folder;
    TIniFile ini(folder / "new.ini");
    // These values collide with the reading rules: reading trims blanks and takes off a pair of
    // quotes, so "  padded  " and "\"quoted\"" survive only if the writer protects them. The
    // literal with the UTF-8 bytes is split before its last "e" because a hex escape would
    // otherwise take that letter as a further digit.
    const char* values[] = {"plain",
                            "",
                            "  padded  ",
                            "\"quoted\"",
                            "'single'",
                            "a=b;c[d]",
                            "Gr\xC3\xBC\xC3\x9F"
                            "e",
                            "\"half"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ini.WriteString("Main", "Key", value);
        EXPECT_EQ(ini.ReadString("Main", "Key", "?"), value);
    }
    // A line break would split the file; it is stored as a blank.
    ini.WriteString("Main", "Key", "one\r\ntwo\n[Evil]");
    // CR and LF become one blank each, which is why two blanks stand between "one" and "two" but
    // just one before "[Evil]".
    EXPECT_EQ(ini.ReadString("Main", "Key", "?"), "one  two [Evil]");
    EXPECT_FALSE(ini.SectionExists("Evil"));
    // Nine writes to the same key must leave one key, so replacing has to find the earlier line
    // whatever value it held.
    EXPECT_EQ(ini.ReadSection("Main"), std::vector<AnsiString>{"Key"});
}

TEST(IniFileWrite, RefusesNamesThatCannotBeStored) {
    TempFolder folder;
    TIniFile ini(folder / "a.ini");
    // A valid entry is written first, so the comparison at the end can show that the refused calls
    // changed nothing.
    ini.WriteString("S", "k", "v");
    // Stored as they are, these names would read back as something else: "a=b" with the value x
    // would become the key "a" with the value "b=x", and ";c" would turn into a comment.
    const std::pair<const char*, const char*> bad[] = {{"S", "a=b"},  {"S", ""},    {"S", "  "},
                                                       {"S", "x\ny"}, {"S", "[T]"}, {"S", ";c"},
                                                       {"A]B", "k"},  {"A\nB", "k"}};
    for (const auto& [section, key] : bad) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_THROW(ini.WriteString(section, key, "x"), EFileError);
    }
    EXPECT_EQ(TempFolder::Read(folder / "a.ini"), "[S]\r\nk=v\r\n");
}

TEST(IniFileWrite, FailureLeavesTheOldFileAndSaysWhich) {
    TempFolder folder;
    const auto path = folder.Write("a.ini", "[S]\nk=v\n");
    TIniFile ini(path);
    // A file size limit makes the write fail even for root; the signal it raises is ignored.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    getrlimit(RLIMIT_FSIZE, &oldLimit);
    rlimit tiny = oldLimit;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again. The old file has 8 bytes and the new value alone has 100, so a limit of 16
    // stops the new text but not the old.
    tiny.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::string message;
    try {
        ini.WriteString("S", "k", std::string(100, 'x'));
    } catch (const EFileError& e) {
        message = e.Message;
    }
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // could go to a file.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    signal(SIGXFSZ, oldHandler);
    // If nothing was thrown, message is still empty and this check fails, so it covers the
    // exception as well as its text.
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_EQ(TempFolder::Read(path), "[S]\nk=v\n");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(IniFileWrite, MissingFolderIsAnError) {
    TempFolder folder;
    TIniFile ini(folder / "no/such/folder/a.ini");
    // Writing creates a missing file but not the folders above it, and unlike reading it reports
    // the failure.
    EXPECT_THROW(ini.WriteString("S", "k", "v"), EFileError);
}

TEST(IniFileWrite, EraseSectionAndDeleteKey) {
    TempFolder folder;
    const auto path = folder.Write("a.ini", "[A]\nx=1\nx=2\ny=3\n[B]\nz=4\n[a]\nw=5\n");
    TIniFile ini(path);
    ini.DeleteKey("A", "X"); // both lines of the key go, so it no longer exists
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    EXPECT_EQ(ini.ReadString("A", "y", ""), "3");
    // Deleting a key or section that is not there is no error.
    ini.DeleteKey("A", "missing");
    ini.DeleteKey("Missing", "x");
    // Reading sees only the first section of a name, so a leftover [a] would come to light as soon
    // as [A] was gone.
    ini.EraseSection("a"); // every section of that name
    EXPECT_EQ(TempFolder::Read(path), "[B]\r\nz=4\r\n");
    ini.EraseSection("B");
    EXPECT_EQ(TempFolder::Read(path), "");
}
