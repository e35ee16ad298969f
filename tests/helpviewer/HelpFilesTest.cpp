/*
 * Checks how the help tree and the help map are read from text, and how both are loaded from disk.
 * The parsing tests pass text through Lines to the reader and compare the whole result with the
 * expected one, one table row per rule. Tree entries are first flattened by Describe, so a single
 * string shows title, page, depth and expansion together. The last test works on files in a
 * temporary folder instead.
 */
#include "helpviewer/HelpFiles.h"

#include "platform/core/Exception.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Title>file" for each entry, indented two blanks per level, "+" after an expanded entry.
std::vector<std::string> Describe(const std::vector<HelpTreeEntry>& entries) {
    std::vector<std::string> lines;
    for (const HelpTreeEntry& entry : entries) {
        int depth = 0;
        // Parent is an index into the same list and is negative for a top entry, so the steps up
        // to a negative value give the depth. In the "two levels" case C has parent 1, then 0,
        // then none: depth 2, four blanks.
        for (int parent = entry.Parent; parent >= 0; parent = entries[size_t(parent)].Parent)
            ++depth;
        lines.push_back(std::string(size_t(2 * depth), ' ') + entry.Title + ">" + entry.File +
                        (entry.Expanded ? "+" : ""));
    }
    return lines;
}

std::vector<AnsiString> Lines(const std::string& text) {
    return TrimmedLines(text);
}

} // namespace

TEST(HelpTree, ReadsTitlesPagesAndLevels) {
    struct Case {
        const char* label;
        std::string file;
        std::vector<std::string> entries;
    };
    // Brackets count only where a title is expected. In "A, {, B, b" the second line is the page
    // of A, so it opens no level and B stays on top. An empty title line still takes the next line
    // as its page, which keeps later pairs in step.
    const Case cases[] = {
        {"a child, its parent expanded", "A\na.htm\n{\nB\nb.htm\n}\n", {"A>a.htm+", "  B>b.htm"}},
        {"}* leaves the parent collapsed", "A\na.htm\n{\nB\nb.htm\n}*\n", {"A>a.htm", "  B>b.htm"}},
        {"an open level without its end stays collapsed",
         "A\na.htm\n{\nB\nb.htm",
         {"A>a.htm", "  B>b.htm"}},
        {"after the end the top level goes on",
         "A\na.htm\n{\nB\nb.htm\n}\nC\nc.htm",
         {"A>a.htm+", "  B>b.htm", "C>c.htm"}},
        {"two levels", "A\na\n{\nB\nb\n{\nC\nc\n}\n}\nD\nd", {"A>a+", "  B>b+", "    C>c", "D>d"}},
        {"lines are trimmed, any line end",
         " A \r\n\ta.htm\r{\rB\rb.htm\r}",
         {"A>a.htm+", "  B>b.htm"}},
        {"an empty title keeps the pairing", "\nfirst.htm\nB\nb.htm", {">first.htm", "B>b.htm"}},
        {"a page line may look like a bracket", "A\n{\nB\nb", {"A>{", "B>b"}},
        {"a title without a page adds nothing", "A\na.htm\nB", {"A>a.htm"}},
        {"an end with no open level is ignored", "}\n}*\nA\na.htm", {"A>a.htm"}},
        {"{ before any entry puts the entries on top", "{\nA\na\n}\nB\nb", {"A>a", "B>b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ReadHelpTree(Lines(c.file))), c.entries) << c.label;
}

TEST(HelpTree, NestsNineLevelsAndIgnoresDeeperOpenings) {
    std::string file;
    // Twelve entries, each followed by an opening, then Last: thirteen in all. T0 to T8 fill
    // depths 0 to 8, and the openings after T8 add no level.
    for (int level = 0; level < 12; ++level)
        file += "T" + std::to_string(level) + "\np\n{\n";
    file += "Last\nlast.htm\n";
    const std::vector<HelpTreeEntry> entries = ReadHelpTree(Lines(file));
    ASSERT_EQ(entries.size(), 13u);
    int depth = 0;
    for (int parent = entries.back().Parent; parent >= 0; parent = entries[size_t(parent)].Parent)
        ++depth;
    EXPECT_EQ(depth, 8) << "nine levels, the deepest at depth 8";
    // T9 is the first entry past the limit, so sharing its parent shows that Last went no deeper
    // and did not fall back either.
    EXPECT_EQ(entries.back().Parent, entries[9].Parent) << "deeper entries stay on the last level";
}

TEST(HelpMap, ReadsPairsAndSkipsBadIdLines) {
    struct Case {
        const char* label;
        std::string file;
        HelpMap map;
    };
    // A good id takes two lines, a bad one is dropped alone. With "one, 1, a.htm" only "one" goes,
    // so reading is in step again at 1.
    const Case cases[] = {
        {"pairs", "0\nstart.htm\n70\nadmin.htm\n", {{0, "start.htm"}, {70, "admin.htm"}}},
        {"a later pair replaces an earlier one", "5\na.htm\n5\nb.htm", {{5, "b.htm"}}},
        {"an unpaired last line is ignored", "1\na.htm\n2", {{1, "a.htm"}}},
        {"negative and hex ids", "-3\nm.htm\n$10\nh.htm", {{-3, "m.htm"}, {16, "h.htm"}}},
        {"a stray empty line is skipped", "1\na.htm\n\n2\nb.htm", {{1, "a.htm"}, {2, "b.htm"}}},
        {"a word where an id belongs is skipped",
         "one\n1\na.htm\n2\nb.htm",
         {{1, "a.htm"}, {2, "b.htm"}}},
        {"trimmed, CR LF", " 7 \r\n seven.htm \r\n", {{7, "seven.htm"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadHelpMap(Lines(c.file)), c.map) << c.label;
}

TEST(HelpFiles, AMissingFileIsReported) {
    TempFolder folder;
    EXPECT_THROW(LoadHelpTreeFile((folder / "helptree.txt").string()), EFileError);
    EXPECT_THROW(LoadHelpMapFile((folder / "helpmap.txt").string()), EFileError);
    // A missing map throws, while an empty text above gives an empty map. Once the file exists,
    // the path that threw loads normally.
    folder.Write("helpmap.txt", "20\ntutorial.htm\n");
    EXPECT_EQ(LoadHelpMapFile((folder / "helpmap.txt").string()), (HelpMap{{20, "tutorial.htm"}}));
}
