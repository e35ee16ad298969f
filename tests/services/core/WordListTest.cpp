/*
 * Splits texts into a word list and reads them back, then checks the searches that ignore case.
 * Split() replaces whatever the Sentence held; Count() and Word() read it with indexes from 0,
 * whereas PosText() gives positions from 1. A Sentence that was never split has no words, but
 * splitting an empty text gives one empty word.
 */
#include "services/core/Sentence.h"
#include "services/core/TextSearch.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads through Word(), so the trimming done on reading is part of what the tests compare.
std::vector<std::string> WordsOf(const Sentence& sentence) {
    std::vector<std::string> words;
    for (int i = 0; i < sentence.Count(); ++i)
        words.push_back(sentence.Word(i));
    return words;
}

} // namespace

TEST(SplitWords, CutsAfterEverySeparatorAndTrimsOnRead) {
    struct Case {
        const char* label;
        std::string text;
        std::string separators;
        std::vector<std::string> words;
    };
    // Each separator ends a word and stays in it, so n separators give n + 1 words. "a  b" is cut
    // into "a ", " " and "b", and trimming then leaves "a", "" and "b". A comma is not trimmed and
    // remains visible.
    const Case cases[] = {
        {"one word", "x", " ", {"x"}},
        {"empty text gives one empty word", "", " ", {""}},
        {"two words", "a b", " ", {"a", "b"}},
        {"two blanks give a lone, empty word", "a  b", " ", {"a", "", "b"}},
        {"a trailing blank gives an empty last word", "a ", " ", {"a", ""}},
        {"separators stay with their word", "a,b;c", ",;", {"a,", "b;", "c"}},
        {"control characters are trimmed", "\ta\r\n", "", {"a"}},
        {"no separators at all", "a b", "", {"a b"}},
    };
    for (const Case& c : cases) {
        Sentence sentence;
        Split(sentence, c.text, c.separators);
        EXPECT_EQ(WordsOf(sentence), c.words) << c.label;
    }
}

TEST(SplitWords, ReplacesEarlierWords) {
    Sentence sentence;
    Split(sentence, "one two three", " ");
    Split(sentence, "four", " ");
    EXPECT_EQ(WordsOf(sentence), std::vector<std::string>{"four"});
}

TEST(WordList, EmptyUntilSplitAndIndexIsChecked) {
    Sentence sentence;
    EXPECT_EQ(sentence.Count(), 0);
    EXPECT_THROW(sentence.Word(0), Exception);
    Split(sentence, "a b", " ");
    // Two words allow the indexes 0 and 1; the count itself is already out of range.
    EXPECT_THROW(sentence.Word(2), Exception);
    EXPECT_THROW(sentence.Word(-1), Exception);
}

TEST(WordList, CopiesAreIndependentAndEmptyStaysEmpty) {
    Sentence filled;
    Split(filled, "a b", " ");

    Sentence copy(filled);
    // Splitting the source again shows that the copy has its own list; a shared one would now read
    // "z".
    Split(filled, "z", " ");
    EXPECT_EQ(WordsOf(copy), (std::vector<std::string>{"a", "b"}));

    // Assigning a sentence that never had a list empties the target.
    const Sentence empty;
    copy = empty;
    EXPECT_EQ(copy.Count(), 0);
    const Sentence copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.Count(), 0);

    copy = filled;
    EXPECT_EQ(WordsOf(copy), std::vector<std::string>{"z"});
    // Self-assignment by way of a reference: freeing the target's list before copying would lose
    // "z".
    const Sentence& self = copy;
    copy = self;
    EXPECT_EQ(WordsOf(copy), std::vector<std::string>{"z"});
}

TEST(PosText, FindsTheFirstOccurrenceIgnoringCase) {
    struct Case {
        const char* text;
        const char* word;
        int position;
    };
    // Positions count bytes, not letters: the first letter of the UTF-8 text takes two, so "t" is
    // at 3.
    const Case cases[] = {
        {"abc", "b", 2},
        {"abc", "B", 2},
        {"ABC", "abc", 1},
        {"abc", "", 0},
        {"abc", "abcd", 0},
        {"abc", "c", 3},
        {"", "a", 0},
        {"xaxa", "A", 2},
        {"\xC3\x89t\xC3\xA9", "t\xC3\xA9", 3}, // only A-Z fold: UTF-8 bytes match themselves
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosText(c.text, c.word), c.position) << c.text << " / " << c.word;
}

TEST(CountOccurrences, CountsWithoutOverlap) {
    struct Case {
        const char* text;
        const char* word;
        int count;
    };
    // After a match the count goes on behind it: "aaa" has one "aa", since a single letter is
    // left. An empty word counts as 0.
    const Case cases[] = {
        {"aaaa", "a", 4}, {"aaaa", "aa", 2}, {"aaa", "aa", 1}, {"Help, HELP, help", "help", 3},
        {"abc", "", 0},   {"", "a", 0},      {"ab", "abc", 0}, {"xyab", "ab", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountOccurrences(c.text, c.word), c.count) << c.text << " / " << c.word;
}
