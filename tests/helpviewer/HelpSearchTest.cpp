/*
 * Checks the help search from raw pages to ranked results: taking title and body out of HTML,
 * listing the pages of a folder, and scoring them for a set of words. The ranking tests write
 * pages to a temporary folder and hand their paths, with the words split by Words, to RankPages. A
 * score is 20 times the average count per word in the body plus 100 times that in the title,
 * divided by the body length. A page lacking one of the words in both places is left out.
 */
#include "helpviewer/HelpSearch.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Splits at the blank alone, so a tab remains inside its word.
Sentence Words(const std::string& text) {
    Sentence words;
    Split(words, text, " ");
    return words;
}

std::string Page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

std::vector<std::string> Names(const std::vector<titlefile>& hits) {
    std::vector<std::string> names;
    for (const titlefile& hit : hits)
        names.push_back(std::filesystem::path(hit.file).filename().string());
    return names;
}

} // namespace

TEST(HtmlInfo, TakesTheRawTextOfTitleAndBody) {
    TempFolder folder;
    const auto path = folder.Write(
        "p.htm", "<TITLE>Hello &amp; you</TITLE><Body>one <b>t</b>wo\nthree</BODY>after");
    const HtmlInfo info(path.string());
    // The entity stays undecoded, while in the body below the tags vanish without leaving a blank,
    // so "t" joins "wo". The line break is kept and text after the closing tag is dropped.
    EXPECT_EQ(info.title, "Hello &amp; you");
    EXPECT_EQ(info.body, "one two\nthree");
    const HtmlInfo missing((folder / "missing.htm").string());
    EXPECT_EQ(missing.title, "");
    EXPECT_EQ(missing.body, "");
}

TEST(ListPages, TakesOnlyVisibleDotHtmFilesOfTheFolderItself) {
    TempFolder folder;
    for (const char* name : {"a.htm", "Page.HTM", "b.html", ".hidden.htm", "notes.txt"})
        folder.Write(name, "<body>x</body>");
    std::filesystem::create_directories(folder / "sub");
    folder.Write("sub/c.htm", "<body>x</body>");
    std::vector<AnsiString> pages = ListPages(folder.Path().string());
    // Page.HTM is left out because the ending is compared by case; the others fail by ending, by
    // leading dot or by lying in the sub-folder.
    EXPECT_EQ(pages, std::vector<AnsiString>{(folder / "a.htm").string()});

    std::vector<AnsiString> all = ListFiles(folder.Path().string(), true);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), 5u) << "every visible file, the sub-folder's included";
    EXPECT_TRUE(std::find(all.begin(), all.end(), (folder / "sub/c.htm").string()) != all.end());
}

TEST(RankPages, ScoresByCountsInBodyAndTitleOverTheBodyLength) {
    TempFolder folder;
    const auto page = folder.Write("p.htm", Page("abc", "abc abc xyz"));
    const std::vector<titlefile> hits = RankPages({page.string()}, Words("abc"));
    ASSERT_EQ(hits.size(), 1u);
    // The body has 11 characters and holds "abc" twice, the title once: 140 / 11.
    EXPECT_DOUBLE_EQ(hits[0].score, (2 * 20.0 + 1 * 100.0) / 11);
    EXPECT_EQ(hits[0].title, "abc");
    EXPECT_EQ(hits[0].file, page.string());

    // Two words: the averages of their counts.
    const auto two = RankPages({page.string()}, Words("ABC xyz"));
    ASSERT_EQ(two.size(), 1u);
    // The body counts 2 and 1 average 1.5, the title counts 1 and 0 average 0.5: (30 + 50) / 11.
    EXPECT_DOUBLE_EQ(two[0].score, ((3 / 2.0) * 20.0 + (1 / 2.0) * 100.0) / 11);
}

TEST(RankPages, ListsPagesHoldingEveryWordBestFirst) {
    TempFolder folder;
    std::vector<AnsiString> pages;
    const auto add = [&](const std::string& name, const std::string& title,
                         const std::string& body) {
        pages.push_back(folder.Write(name, Page(title, body)).string());
    };
    // For "timer runs" the scores are: empty 100, title and split 60 / 7 each, short 70 / 14 = 5,
    // tab and both same pages 20 / 10 = 2, long 20 / 43. The two ties are settled by path, so
    // title precedes split, and tab precedes same2 and same1. Changing the length of a body can
    // change the expected order.
    add("short.htm", "Timer", "the timer runs");
    add("long.htm", "Other", "the timer runs for a long time on this page");
    add("title.htm", "Start the timer", "it runs");
    add("split.htm", "Runs", "a timer");
    add("none.htm", "Nothing", "nothing here");
    add("half.htm", "Half", "timer only");
    add("same1.htm", "Same", "timer runs");
    add("same2.htm", "Same", "timer runs");
    add("empty.htm", "timer runs", "");
    add("tab.htm", "Tab", "timer\truns");

    struct Case {
        const char* label;
        std::string search;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"every word, best score first; equal scores by path, greater first",
         "timer runs",
         {"empty.htm", "title.htm", "split.htm", "short.htm", "tab.htm", "same2.htm", "same1.htm",
          "long.htm"}},
        {"letters ignore case",
         "TIMER RUNS",
         {"empty.htm", "title.htm", "split.htm", "short.htm", "tab.htm", "same2.htm", "same1.htm",
          "long.htm"}},
        {"extra blanks are ignored",
         "  timer   runs ",
         {"empty.htm", "title.htm", "split.htm", "short.htm", "tab.htm", "same2.htm", "same1.htm",
          "long.htm"}},
        {"a tab stays part of the word", "timer\truns", {"tab.htm"}},
        {"no page holds every word", "timer zebra", {}},
        {"blanks only find nothing", "   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(RankPages(pages, Words(c.search))), c.pages) << c.label;

    // A page with an empty body is scored as one character long, never as a division by zero.
    const std::vector<titlefile> hits = RankPages(pages, Words("timer runs"));
    ASSERT_FALSE(hits.empty());
    // Both words stand once in the title, so the average is 1 and the score 100 / 1.
    EXPECT_DOUBLE_EQ(hits[0].score, 100.0);
}
