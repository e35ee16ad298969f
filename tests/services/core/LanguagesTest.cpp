/*
 * Tests how language files become packs of keyed texts, how one pack becomes current and how texts
 * are then looked up. The parsing rules are checked on a LanPack alone, fed from strings. The
 * remaining tests write files into a temporary folder and go through Languages, which loads a
 * folder or a single file, selects a pack by abbreviation and answers lookups from the current
 * one. A bad file is reported without stopping the load, while a wrong selection or a lookup with
 * no language throws.
 */
#include "services/core/Languages.h"
#include "platform/core/Exception.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Expected is the complete content of the pack, so a key too many fails a case just as a wrong
// text does.
struct LinesCase {
    const char* Label;
    std::string FileText;
    strmap Expected;
};

// The texts a pack holds after reading `fileText`, or the line it stopped at.
strmap ReadPack(const std::string& fileText, std::optional<AnsiString>* badLine = nullptr) {
    LanPack pack("XX");
    auto stop = pack.AddLines(fileText);
    // This is set after a clean read too, so an old value in the caller's variable cannot pass for
    // a bad line.
    if (badLine)
        *badLine = stop;
    return pack.Texts;
}

// A language file whose `texts` come before its [meta] section, so their keys keep no prefix.
std::string LanguageFile(const std::string& name, const std::string& abbreviation,
                         const std::string& texts = "") {
    // The texts must end with a line break, or the [meta] header would run into their last line.
    // They may bring a section of their own, which [meta] then ends.
    return texts + "[meta]\r\nLanguage=" + name + "\r\nLanguageAbbreviation=" + abbreviation +
           "\r\n";
}

// Collects what LoadLanguages reports instead of showing it.
struct LoadedLanguages {
    Languages Langs;
    std::vector<AnsiString> Reported;
    LoadedLanguages() {
        // The callback holds the address of this object, so a copy would go on reporting into the
        // original's list.
        Langs.ShowLoadError = [this](const AnsiString& message) { Reported.push_back(message); };
    }
};

} // namespace

TEST(LanguageFileLines, BecomeKeysAndTexts) {
    // Lines ending in a backslash are joined before the result is judged, which is why ';' or '['
    // at the start of a continued line is plain text. A join still open at the end of the file
    // loses its whole entry, B in that case. The encoding is decided line by line: the byte FC
    // alone is not valid UTF-8, so it is read as Windows-1252 and becomes C3 BC.
    const LinesCase cases[] = {
        {"section prefix, blanks around '=' trimmed",
         "[menu]\r\nFile=&File\r\nOpen = Open...\r\n",
         {{"menu.File", "&File"}, {"menu.Open", "Open..."}}},
        {"an empty header clears the prefix", "[a]\nK=1\n[]\nL=2\n", {{"a.K", "1"}, {"L", "2"}}},
        {"backslash-n is a line feed, other escapes stay",
         "Key=a\\nb\nTab=a\\tb\nPath=C:\\dir\n",
         {{"Key", "a\nb"}, {"Tab", "a\\tb"}, {"Path", "C:\\dir"}}},
        {"continuation joins directly", "Key=abc\\\ndef\n", {{"Key", "abcdef"}}},
        {"continuation keeps the next line's leading blanks",
         "Key=abc\\\n    def\n",
         {{"Key", "abc    def"}}},
        {"three lines joined", "K=a\\\nb\\\nc\n", {{"K", "abc"}}},
        {"comment line", ";Key=1\nA=x\n", {{"A", "x"}}},
        {"comment mark after a continuation is text", "A=x\\\n;Key=1\n", {{"A", "x;Key=1"}}},
        {"header after a continuation is text", "A=x\\\n[s]\nB=y\n", {{"A", "x[s]"}, {"B", "y"}}},
        {"later line with the same key wins", "K=first\nK=second\n", {{"K", "second"}}},
        {"further '=' belong to the text", "A = b=c \n", {{"A", "b=c"}}},
        {"blank lines skipped, keys case-sensitive",
         "\n   \r\nk=lower\r\n\r\nK=upper",
         {{"k", "lower"}, {"K", "upper"}}},
        {"CR alone ends a line", "A=1\rB=2\r\rC=3", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"pending continuation at the end is dropped", "A=1\nB=2\\", {{"A", "1"}}},
        {"empty file", "", {}},
        {"each line UTF-8, else Windows-1252",
         "A=\xC3\xBC\nB=\xFC\n",
         {{"A", "\xC3\xBC"}, {"B", "\xC3\xBC"}}},
    };
    for (const auto& c : cases) {
        std::optional<AnsiString> badLine;
        EXPECT_EQ(ReadPack(c.FileText, &badLine), c.Expected) << c.Label;
        EXPECT_FALSE(badLine) << c.Label;
    }
}

TEST(LanguageFileLines, StopAtTheFirstLineWithoutEquals) {
    struct Case {
        const char* Label;
        std::string FileText;
        AnsiString BadLine;
        strmap KeptBefore;
    };
    // The quoted line has lost its leading blanks but keeps inner and trailing ones. Reading ends
    // there, so B is missing from the pack while A stays. A '[' without its closing bracket counts
    // as a text line and fails for want of '='.
    const Case cases[] = {
        {"plain line", "A=1\nnot a pair \nB=2\n", "not a pair ", {{"A", "1"}}},
        {"continued parts are quoted joined", "A=1\n  foo\\\n  bar\nB=2", "foo  bar", {{"A", "1"}}},
        {"a lone '[' is no header", "[\nA=1", "[", {}},
    };
    for (const auto& c : cases) {
        std::optional<AnsiString> badLine;
        EXPECT_EQ(ReadPack(c.FileText, &badLine), c.KeptBefore) << c.Label;
        // This must be an ASSERT: it leaves the test before an empty optional is dereferenced
        // below.
        ASSERT_TRUE(badLine) << c.Label;
        EXPECT_EQ(*badLine, c.BadLine) << c.Label;
    }
}

TEST(LoadLanguages, ListsFilesInNameOrderAndReportsABadOneButGoesOn) {
    TempFolder folder;
    // The files are written out of name order, so the expected order cannot come from their
    // creation. The upper-case extension of c.LNG must be accepted, while notes.txt and the
    // directory dir.lng must be passed over.
    folder.Write("b.lng", LanguageFile("Bee", "BB", "K=b\r\n"));
    folder.Write("A.lng", LanguageFile("Ay", "AA", "K=a\r\n"));
    folder.Write("c.LNG", LanguageFile("Sea", "CC", "K=c\r\nthis line is wrong\r\nL=never\r\n"));
    folder.Write("d.lng", LanguageFile("Dee", "DD", "K=d\r\n"));
    folder.Write("notes.txt", "not a language");
    std::filesystem::create_directory(folder / "dir.lng");

    LoadedLanguages loaded;
    // The trailing slash must not show up doubled in the path that is reported.
    loaded.Langs.LoadLanguages(folder.Path().string() + "/");

    ASSERT_EQ(loaded.Langs.LanguageCount(), 4);
    std::vector<AnsiString> order;
    for (int i = 0; i < loaded.Langs.LanguageCount(); ++i)
        order.push_back(loaded.Langs.AbbreviationAt(i));
    // CC is listed although its [meta] section stands behind the bad line, so the abbreviation
    // must be found even though the texts stop before it.
    EXPECT_EQ(order, (std::vector<AnsiString>{"AA", "BB", "CC", "DD"}));

    ASSERT_EQ(loaded.Reported.size(), 1u);
    EXPECT_EQ(loaded.Reported[0], "File: " + (folder / "c.LNG").string() +
                                      " Cannot find expected '=' on line: this line is wrong");
    EXPECT_EQ(loaded.Langs.LastError(), loaded.Reported[0]);

    loaded.Langs.SelectLanguage("CC");
    EXPECT_EQ(loaded.Langs.Text("K"), "c");
    // L stands behind the bad line and was not read; K before it was kept.
    EXPECT_EQ(loaded.Langs.Text("L"), "");
    loaded.Langs.SelectLanguage("DD");
    EXPECT_EQ(loaded.Langs.Text("K"), "d");
}

TEST(LoadLanguages, FirstFileByNameWinsADuplicateAbbreviation) {
    TempFolder folder;
    // This file is written first but sorts last, so a rule based on creation order would pick the
    // wrong pack.
    folder.Write("zz-new.lng", LanguageFile("English (new)", "EN", "K=new\r\n"));
    folder.Write("EN.lng", LanguageFile("English", "EN", "K=old\r\n"));
    LoadedLanguages loaded;
    loaded.Langs.LoadLanguages(folder.Path().string());

    EXPECT_EQ(loaded.Langs.LanguageCount(), 2);
    loaded.Langs.SelectLanguage("EN");
    EXPECT_EQ(loaded.Langs.Text("K"), "old");
    // Choosing by index goes through the abbreviation, so the second EN file is counted in the
    // list but cannot be reached this way.
    loaded.Langs.SelectLanguageAt(1);
    EXPECT_EQ(loaded.Langs.Text("K"), "old") << "index 1 carries EN, whose first pack is EN.lng";
}

// Needs Linux, because b.lng is a link into /proc. It sorts between two good files, so finding CC
// shows that loading went on past it.
TEST(LoadLanguages, ReportsAFileThatCannotBeReadAndLoadsTheOthers) {
    TempFolder folder;
    folder.Write("a.lng", LanguageFile("Ay", "AA"));
    // Reading a process's memory from address 0 fails with an I/O error, even for root.
    std::filesystem::create_symlink("/proc/self/mem", folder / "b.lng");
    folder.Write("c.lng", LanguageFile("Sea", "CC"));

    LoadedLanguages loaded;
    loaded.Langs.LoadLanguages(folder.Path().string());

    // An unreadable file gets no entry in the list, unlike one with a bad line, which stays with
    // the texts read so far.
    EXPECT_EQ(loaded.Langs.LanguageCount(), 2);
    EXPECT_TRUE(loaded.Langs.FindPack("AA"));
    EXPECT_TRUE(loaded.Langs.FindPack("CC"));
    ASSERT_EQ(loaded.Reported.size(), 1u);
    EXPECT_NE(loaded.Reported[0].find((folder / "b.lng").string()), std::string::npos)
        << loaded.Reported[0];
}

TEST(LoadLanguages, AMissingFolderLoadsAndReportsNothing) {
    // The path lies inside a fresh temporary folder, so it surely does not exist. That is treated
    // like a folder without language files, not as an error.
    TempFolder folder;
    LoadedLanguages loaded;
    loaded.Langs.LoadLanguages((folder / "no such folder").string());
    EXPECT_EQ(loaded.Langs.LanguageCount(), 0);
    EXPECT_TRUE(loaded.Reported.empty());
}

TEST(LoadLanguageFile, ReadsFilesWithAByteOrderMarkOrOldWindowsBytes) {
    TempFolder folder;
    // The mark stands right before the header that must still be seen as one.
    auto withMark = folder.Write("bom.lng", "\xEF\xBB\xBF[meta]\r\nLanguage=Deutsch\r\n"
                                            "LanguageAbbreviation=DE\r\n[x]\r\nK=\xC3\xBC\r\n");
    // The literal is split after E7 because the 'a' that follows is a hex digit and would be taken
    // into the escape.
    auto oldBytes = folder.Write("old.lng", LanguageFile("Fran\xE7"
                                                         "ais",
                                                         "FR", "K=\xE9t\xE9\r\n"));
    Languages langs;
    EXPECT_TRUE(langs.LoadLanguageFile(withMark.string()));
    EXPECT_TRUE(langs.LoadLanguageFile(oldBytes.string()));

    langs.SelectLanguage("DE");
    EXPECT_EQ(langs.Text("meta.Language"), "Deutsch");
    EXPECT_EQ(langs.Text("x.K"), "\xC3\xBC");
    langs.SelectLanguage("FR");
    // Texts are held as UTF-8 whatever the file used: the single byte E7 has become C3 A7.
    EXPECT_EQ(langs.Text("meta.Language"), "Fran\xC3\xA7"
                                           "ais");
    EXPECT_EQ(langs.Text("K"), "\xC3\xA9t\xC3\xA9");
}

TEST(LoadLanguageFile, MakesTheNewPackCurrentWithoutChangingTheAbbreviation) {
    TempFolder folder;
    auto file = folder.Write("x.lng", "K=v\r\n");
    Languages langs;
    EXPECT_TRUE(langs.LoadLanguageFile(file.string()));
    EXPECT_EQ(langs.AbbreviationAt(0), "")
        << "a file without an abbreviation declares the empty one";
    EXPECT_EQ(langs.CurrentAbbreviation(), "");
    // No SelectLanguage call is needed before this lookup, since loading a single file already
    // made its pack current.
    EXPECT_EQ(langs.Text("K"), "v");
}

TEST(SelectLanguage, UnknownAbbreviationLeavesNoLanguage) {
    TempFolder folder;
    Languages langs;
    langs.LoadLanguageFile(
        folder.Write("en.lng", LanguageFile("English", "EN", "K=v\r\n")).string());
    langs.SelectLanguage("EN");

    try {
        langs.SelectLanguage("NONE");
        FAIL() << "selecting NONE should throw";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Requested language not available");
    }
    // The failed selection has replaced EN: the unknown abbreviation is remembered and no pack is
    // current, so lookups throw instead of answering from the earlier language.
    EXPECT_EQ(langs.CurrentAbbreviation(), "NONE");
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one list.
    for (auto lookup :
         {+[](Languages& l) { l.Text("K"); }, +[](Languages& l) { l.TextCStr("K"); }}) {
        try {
            lookup(langs);
            FAIL() << "a lookup without a language should throw";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "No language selected");
        }
    }
    EXPECT_THROW(langs.SelectLanguage(""), Exception) << "no file declares the empty abbreviation";
    // The packs themselves survived the failed selections, so a known abbreviation works again
    // without reloading.
    langs.SelectLanguage("EN");
    EXPECT_EQ(langs.Text("K"), "v");
}

TEST(Text, IsExactAndMissingKeysAreEmpty) {
    TempFolder folder;
    Languages langs;
    langs.LoadLanguageFile(
        folder.Write("en.lng", LanguageFile("English", "EN", "[file]\r\nsave=Save\r\nempty=\r\n"))
            .string());
    langs.SelectLanguage("EN");

    EXPECT_EQ(langs.Text("file.save"), "Save");
    EXPECT_EQ(langs.Text("file.Save"), "") << "keys differ in case";
    EXPECT_EQ(langs.Text("file.save.msg"), "");
    EXPECT_STREQ(langs.TextCStr("file.save"), "Save");
    EXPECT_STREQ(langs.TextCStr("file.nothing"), "");
    // An empty text and a missing key give the same result, so a caller cannot tell them apart by
    // it. Neither yields a null pointer, which EXPECT_STREQ would reject.
    EXPECT_STREQ(langs.TextCStr("file.empty"), "");
    // EXPECT_EQ compares the two addresses here, not the characters, so a fresh copy for each call
    // would fail.
    EXPECT_EQ(langs.TextCStr("file.save"), langs.TextCStr("file.save")) << "points into the pack";
    EXPECT_THROW(langs.AbbreviationAt(1), Exception);
}

TEST(DumpLanguage, WritesEveryKeyOfTheCurrentPackInKeyOrder) {
    TempFolder folder;
    Languages langs;
    langs.LoadLanguageFile(
        folder.Write("en.lng", LanguageFile("English", "EN", "b=two\r\na=one\\nline\r\n"))
            .string());
    langs.SelectLanguage("EN");
    auto dump = folder / "data.lng";
    langs.DumpLanguage(dump.string());

    // The entries are sorted by key, although b came first in the file, and a line feed inside a
    // text is written back as backslash and n. Keys appear in full, with their section prefix,
    // under the one [Main] header.
    EXPECT_EQ(TempFolder::Read(dump), "[Main]\r\n"
                                      "a=one\\nline\r\n"
                                      "b=two\r\n"
                                      "meta.Language=English\r\n"
                                      "meta.LanguageAbbreviation=EN\r\n");
}
