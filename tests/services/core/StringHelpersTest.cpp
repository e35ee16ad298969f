/*
 * Pins down small text helpers by exact bytes, mostly with tables of input and expected output.
 * Positions count from 1, and a search that finds nothing gives 0. The CSV writer appends one
 * finished line to the output list and empties the field list, so a caller can refill the same
 * list for the next row. Text beyond ASCII is written as byte escapes where the encoding matters.
 */
#include "services/core/StringHelpers.h"
#include "services/core/CsvRow.h"
#include "services/core/RgbColor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// In "aaa" the first two letters match "aa" and become "b", and the search goes on behind them,
// leaving "ba". Replacing "&" by "&&" would never end if the new text were searched again. An
// empty pattern changes nothing.
TEST(ReplaceAll, ScansLeftToRightAndNeverRescansTheReplacement) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"a&b&&c", "&", "&&", "a&&b&&&&c"},
        {"abc", "abcd", "x", "abc"}, // a match may not run past the end
        {"ab", "AB", "x", "ab"},     // case-sensitive
        {"line\r\nnext", "\r\n", " ", "line next"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected) << c.text;
    EXPECT_EQ(DoubleAmpersands("Save & close"), "Save && close");
}

TEST(ReplaceChar, ChangesTheBufferInPlaceUpToItsNul) {
    // A writable array, since the change is made in place. It holds 20 characters plus the closing
    // NUL. The bars at 12 and 18 become NULs, and the scan must run on past the first one it
    // wrote; the bar at 20 lies behind the original NUL and stays.
    char filter[] = "CSV (*.csv)|*.csv|\0|";
    char* result = ReplaceChar(filter, '|', '\0');
    EXPECT_EQ(result, filter);
    EXPECT_EQ(std::string(filter, sizeof filter - 1), std::string("CSV (*.csv)\0*.csv\0\0|", 20));
}

TEST(XmlEscape, EscapesMarkupCharactersOnce) {
    EXPECT_EQ(XmlEscape("a<b & c>d"), "a&lt;b &amp; c&gt;d");
    // The ampersand of an existing "&lt;" is escaped like any other, so a reader gets back the
    // literal text. Quotes pass through.
    EXPECT_EQ(XmlEscape("&lt; \"quoted\" 'too'"), "&amp;lt; \"quoted\" 'too'");
    EXPECT_EQ(XmlEscape("Caf\xC3\xA9"), "Caf\xC3\xA9");
}

TEST(XmlEscape, ProducesTextAnXmlReaderAccepts) {
    // Tabs and line feeds are legal as they are; a carriage return would be folded into the line
    // feed by any reader, so it goes out as a reference; the other control characters are not
    // allowed in XML 1.0 at all, not even as references.
    struct Case {
        // std::string keeps the NUL in the middle of a text, given its length; a C string would
        // end there.
        std::string text;
        std::string expected;
    };
    // Each forbidden character becomes EF BF BD, the UTF-8 form of U+FFFD. The literal before
    // "end" is split because the hex escape would otherwise take in the "e".
    const Case cases[] = {
        {"a\tb\nc", "a\tb\nc"},
        {"line\r\nnext", "line&#13;\nnext"},
        {std::string("nul\0end", 7), "nul\xEF\xBF\xBD"
                                     "end"},
        {"\x01\x08\x0B\x0C\x1F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x7F", "\x7F"},
    };
    for (const Case& c : cases) {
        std::string escaped = XmlEscape(c.text);
        EXPECT_EQ(escaped, c.expected);
        // unsigned char matters: where char is signed, UTF-8 bytes would be negative and fail the
        // test against 0x20.
        for (unsigned char ch : escaped)
            EXPECT_TRUE(ch >= 0x20 || ch == '\t' || ch == '\n') << int(ch);
    }
}

TEST(PosText, FindsInNulTerminatedTextsIgnoringTheCaseOfAsciiLetters) {
    struct Case {
        const char* text;
        const char* sought;
        int expected;
    };
    // In "aaab" the try at position 1 fails on its third letter, and the search must restart at 2,
    // not behind the letters already compared. An empty sought text counts as not found.
    const Case cases[] = {
        {"abcDEF", "cd", 3}, {"abc", "", 0},       {"", "a", 0},       {"abc", "abcd", 0},
        {"xxABab", "ab", 3}, {"Straße", "SSE", 0}, {"aaab", "AAB", 2}, {"abc", "C", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PosText(c.text, c.sought), c.expected) << c.text;
    EXPECT_EQ(PosText(nullptr, "a"), 0);
}

TEST(SmallTextHelpers, FollowTheirOneRule) {
    EXPECT_EQ(CopyToEnd("abcdef", 3), "cdef");
    EXPECT_EQ(CopyToEnd("abcdef", 6), "f");
    // One past the last position gives an empty text, while 0 gives the whole text.
    EXPECT_EQ(CopyToEnd("abcdef", 7), "");
    EXPECT_EQ(CopyToEnd("abcdef", 0), "abcdef");

    EXPECT_EQ(LowerFirstLetter("Hours"), "hours");
    EXPECT_EQ(LowerFirstLetter("H"), "H");
    EXPECT_EQ(LowerFirstLetter("1st"), "1st");
    EXPECT_EQ(LowerFirstLetter("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");

    EXPECT_EQ(PadTwoDigits("7"), "07");
    EXPECT_EQ(PadTwoDigits("12"), "12");
    EXPECT_EQ(PadTwoDigits(""), "");
    EXPECT_EQ(PadTwoDigits("123"), "123");

    // Red is the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
    EXPECT_EQ(RgbColor(0x12, 0x34, 0x56), 0x563412);
    EXPECT_EQ(RgbColor(255, 255, 255), 0xFFFFFF);
}

TEST(WriteCsvRow, QuotesEveryFieldAndEmptiesTheFieldList) {
    std::vector<std::string> output;
    std::vector<std::string> fields = {"a", "b\"c", ""};
    WriteCsvRow(output, fields);
    EXPECT_TRUE(fields.empty());
    ASSERT_EQ(output.size(), 1u);
    // The bytes spell "a","b""c","": the inner quote is doubled, and an empty field still gets its
    // pair of quotes.
    EXPECT_EQ(output[0], "\x22\x61\x22\x2C\x22\x62\x22\x22\x63\x22\x2C\x22\x22");

    fields = {"1,5", "line\r\nbreak", "\"\""};
    WriteCsvRow(output, fields);
    WriteCsvRow(output, fields); // no fields: an empty line
    ASSERT_EQ(output.size(), 3u);
    // The last field is two quotes; doubled they make four, and the enclosing pair makes six.
    EXPECT_EQ(output[1], "\"1,5\",\"line\r\nbreak\",\"\"\"\"\"\"");
    EXPECT_EQ(output[2], "");
}

TEST(WriteCsvRow, WritesTextsStoredAsWindows1252AsUtf8) {
    struct Case {
        const char* Label;
        std::string Field;
        std::string Line;
    };
    // Byte 0x80 is the euro sign in Windows-1252 and takes three bytes in UTF-8. Text that is
    // UTF-8 already must not be converted again, or each of its bytes would turn into a character
    // of its own.
    const Case cases[] = {
        {"Windows-1252 letter", "\xC4rger", "\"\xC3\x84rger\""},
        {"Windows-1252 euro sign", "5 \x80", "\"5 \xE2\x82\xAC\""},
        {"UTF-8 stays as it is", "\xC3\x84rger \xE2\x82\xAC", "\"\xC3\x84rger \xE2\x82\xAC\""},
        {"quotes doubled after converting", "caf\xE9 \"x\"", "\"caf\xC3\xA9 \"\"x\"\"\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> output;
        std::vector<std::string> fields = {c.Field};
        WriteCsvRow(output, fields);
        ASSERT_EQ(1u, output.size()) << c.Label;
        EXPECT_EQ(c.Line, output[0]) << c.Label;
    }
}
