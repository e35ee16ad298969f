/*
 * Pins down the text helpers byte by byte: checking and decoding UTF-8, direction marks,
 * conversion for display, ASCII case folding, trimming, integer conversion and Format. Most tests
 * walk a table and put the current row into SCOPED_TRACE, so a failure names its case. Many rows
 * feed in Windows-1252 bytes, which the UTF-8 helpers must neither misread as other letters nor
 * damage. The Format tests share the global FormatSettings and set it before they build their
 * tables.
 */
#include "platform/core/Text.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <climits>
#include <gtest/gtest.h>

// The refused rows sit right beside accepted ones. C0 AF would decode to 0x2F, a slash that one
// byte already writes; ED A0 80 would give the surrogate U+D800; F4 90 80 80 would give 0x110000,
// one past the largest code point, which F4 8F BF BF writes.
TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
    struct Case {
        const char* Label;
        // Rows with a NUL inside pass an explicit length, because a bare literal would end at the
        // NUL and only the first letter would be tested.
        std::string Bytes;
        bool Valid;
    } cases[] = {
        {"empty", "", true},
        {"ascii with NUL", std::string("a\0b", 3), true},
        {"two-byte", "caf\xC3\xA9", true},
        {"three-byte euro", "\xE2\x82\xAC", true},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"largest code point", "\xF4\x8F\xBF\xBF", true},
        {"lone Windows-1252 e-acute", "caf\xE9", false},
        {"continuation without lead", "\x80", false},
        {"truncated at the end", "\xE2\x82", false},
        {"lead followed by ascii", "\xC3(", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead", "\xF5\x80\x80\x80", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid);
    }
}

// Right-to-left letters and marks and Arabic-Indic digits call for isolation; a left-to-right mark
// or a lone first-strong isolate does not. The Windows-1252 rows need the second byte to be
// checked: D9 followed by a blank, merely masked and joined, would come out as U+0660, an
// Arabic-Indic digit, and the text would be wrapped by mistake.
TEST(IsolatedRun, IsolatesTextsThatTurnRightToLeftAndLeavesOthersAlone) {
    const std::string isolate = "\u2068", end = "\u2069";
    struct Case {
        const char* Label;
        std::string Text;
        bool Isolated;
    } cases[] = {
        {"date with right-to-left marks", "24\u200F/11\u200F/2026", true},
        {"time with an Arabic day period", "9:56 \u0635", true},
        {"Hebrew month name", "\u05E0\u05D5\u05D1\u05F3 2026", true},
        {"Arabic letter mark", "5\u061C/3", true},
        {"Arabic presentation form", "\uFEFB", true},
        {"Latin date", "24/11/2026", false},
        {"Arabic-Indic digits", "\u0662\u0664/\u0661\u0661", true},
        {"left-to-right mark", "24\u200E.11", false},
        {"Latin with accents and CJK", "24. Nov. caf\u00E9 \u5348\u540E", false},
        {"empty", "", false},
        {"cut off sequence", "24\xD8", false},
        // Windows-1252 "Összesen": the Ö and the s after it are no Armenian or Hebrew letter.
        {"Windows-1252 letter before a letter", "\xD6sszesen", false},
        {"Windows-1252 letter before a blank", "\xD9 x", false},
        {"right-to-left embedding", "\u202B5/3", true},
        {"right-to-left isolate", "\u20675/3\u2069", true},
        {"first-strong isolate alone", "\u20685/3\u2069", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(IsolatedRun(c.Text), c.Isolated ? isolate + c.Text + end : c.Text);
    }
}

// One decoder for every scan of UTF-8 text: a byte that starts no well-formed sequence stands
// alone, and the bytes after it are read as characters of their own.
TEST(Utf8CharAt, DecodesWellFormedSequencesOnly) {
    struct Case {
        const char* Label;
        // A literal is split where a hex digit follows a hex escape, since the escape would
        // otherwise swallow the digit and no longer fit into one char.
        std::string Bytes;
        // A replacement character that was really written, EF BF BD, is a well-formed sequence of
        // three bytes and must not be taken for a refused byte of length 1.
        char32_t Char;
        size_t Length;
    } cases[] = {
        {"ascii", "a\xC3", 'a', 1},
        {"two-byte", "\xC3\xA9", 0xE9, 2},
        {"right-to-left mark", "\xE2\x80\x8F/", 0x200F, 3},
        {"four-byte", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"Windows-1252 U-grave before a blank", "\xD9 ", InvalidUtf8Byte, 1},
        {"Windows-1252 O-umlaut before a letter", "\xD6s", InvalidUtf8Byte, 1},
        {"Windows-1252 sharp s before a digit",
         "\xDF"
         "1",
         InvalidUtf8Byte, 1},
        {"three-byte lead before a letter", "\xE2\x80x", InvalidUtf8Byte, 1},
        {"continuation without lead", "\x80", InvalidUtf8Byte, 1},
        {"cut by the end", "\xE2\x82", InvalidUtf8Byte, 1},
        {"overlong slash", "\xC0\xAF", InvalidUtf8Byte, 1},
        {"overlong three-byte", "\xE0\x80\xAF", InvalidUtf8Byte, 1},
        {"surrogate", "\xED\xA0\x80", InvalidUtf8Byte, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", InvalidUtf8Byte, 1},
        {"replacement character itself", "\xEF\xBF\xBD", 0xFFFD, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // No row expects 0, so a call that left the length unset would be noticed.
        size_t length = 0;
        EXPECT_EQ(Utf8CharAt(c.Bytes, 0, length), c.Char);
        EXPECT_EQ(length, c.Length);
    }
}

// Marks, embeddings, overrides and isolates go, but U+200D stays although it is invisible too,
// because it joins characters and says nothing about direction. E2 80 followed by x begins like
// U+200F yet lacks its third byte, so its bytes must be copied through.
TEST(WithoutDirectionMarks, LeavesThePlainText) {
    struct Case {
        const char* Label;
        std::string Text;
        std::string Plain;
    } cases[] = {
        {"marks of a right-to-left date", "13\u200F/12\u200F/2026", "13/12/2026"},
        {"left-to-right and Arabic letter marks", "\u200E5\u061C/3", "5/3"},
        {"an isolated date", "\u206813\u200F/12\u2069", "13/12"},
        {"embeddings and overrides", "\u202A1\u202C\u202B2\u202C\u202D3\u202E4\u202C", "1234"},
        {"letters and other invisible characters stay", "\u05D0\u200Db", "\u05D0\u200Db"},
        {"Windows-1252 bytes stay", "\xE2\x80x\xD9 ", "\xE2\x80x\xD9 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(WithoutDirectionMarks(c.Text), c.Plain);
    }
}

// The choice is made once for the whole text. In C3 A9 FF the first two bytes would be a proper é,
// but FF spoils the text, so each byte is decoded alone and three characters come out. Byte 81 has
// no Windows-1252 character and becomes U+0081, written C2 81.
TEST(ToDisplayUtf8, KeepsUtf8AndDecodesAnythingElseAsWindows1252) {
    struct Case {
        const char* Label;
        std::string Bytes;
        std::string Expected;
    } cases[] = {
        {"valid UTF-8 unchanged",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"latin-1 range", "caf\xE9", "caf\xC3\xA9"},
        {"euro and quotes from 0x80-0x9F", "\x80 \x93x\x94",
         "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"unassigned byte kept as its control character", "a\x81", "a\xC2\x81"},
        {"one bad byte decodes the whole text", "\xC3\xA9\xFF", "\xC3\x83\xC2\xA9\xC3\xBF"},
        // An isolate put around a Windows-1252 text would show as "â¨Összesenâ©".
        {"a Windows-1252 text that is drawn", IsolatedRun("\xD6sszesen"), "\xC3\x96sszesen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string shown = ToDisplayUtf8(c.Bytes);
        EXPECT_EQ(shown, c.Expected);
        // Because valid text passes unchanged, converting a result a second time does no further
        // harm.
        EXPECT_TRUE(IsValidUtf8(shown));
    }
}

// Only the lead byte is known here, so the length is what it announces, not proof that the other
// bytes follow. Continuation bytes, C0 and F5 upwards give 1 rather than 0; a loop that steps by
// the length would otherwise stand still.
TEST(Utf8SequenceLength, AlwaysMovesForward) {
    struct Case {
        unsigned char Lead;
        size_t Length;
    } cases[] = {{'a', 1},  {0x80, 1}, {0xBF, 1}, {0xC0, 1}, {0xC2, 2}, {0xDF, 2},
                 {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 1}, {0xFF, 1}};
    for (const Case& c : cases) {
        // The cast makes the trace show a number; an unsigned char would be streamed as a raw
        // character.
        SCOPED_TRACE(int(c.Lead));
        EXPECT_EQ(Utf8SequenceLength(c.Lead), c.Length);
    }
}

// The signs [ ` { @ are the direct neighbours of the ASCII letter ranges and catch a range that is
// one too wide. C3 A9 and C3 89 are é and É, which stay different texts even when case is ignored.
TEST(CaseFolding, TouchesAsciiLettersOnly) {
    const std::string mixed = "Abc-xyZ \xC3\xA9\xC3\x89 [`{@";
    EXPECT_EQ(UpperCase(mixed), "ABC-XYZ \xC3\xA9\xC3\x89 [`{@");
    EXPECT_EQ(LowerCase(mixed), "abc-xyz \xC3\xA9\xC3\x89 [`{@");
    struct Case {
        std::string A, B;
        int Sign;
    } cases[] = {
        {"Settings", "SETTINGS", 0},
        {"abc", "abd", -1},
        {"B", "a", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"\xC3\xA9", "\xC3\x89", 1},
        // '_' sorts after letters once they are folded to upper case
        {"a_", "aZ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A + " vs " + c.B);
        const int result = CompareText(c.A, c.B);
        // Reduces the result to -1, 0 or 1, since the table fixes only its sign and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign);
        EXPECT_EQ(SameText(c.A, c.B), c.Sign == 0);
    }
}

// Trimming takes the blank and the control characters below it, NUL included. Bytes from 0x80 up
// must be compared as unsigned: as a signed char, C2 is negative and would count as less than a
// blank, cutting a no-break space in half.
TEST(Trim, RemovesBlanksAndControlCharacters) {
    struct Case {
        std::string Text, Both, Left, Right;
    } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\n x\x01", "x", "x\x01", "\t\r\n x"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"\xC2\xA0x", "\xC2\xA0x", "\xC2\xA0x", "\xC2\xA0x"}, // high bytes are not blanks
        {std::string("\0a\0", 3), "a", std::string("a\0", 2), std::string("\0a", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.Text + "]");
        EXPECT_EQ(Trim(c.Text), c.Both);
        EXPECT_EQ(TrimLeft(c.Text), c.Left);
        EXPECT_EQ(TrimRight(c.Text), c.Right);
    }
}

// A sign may stand before a hex prefix, so -$10 is -16. Hex digits may fill all 32 bits, which
// makes $FFFFFFFF equal to -1, whereas a decimal number has to lie between INT_MIN and INT_MAX.
TEST(StrToInt, ReadsDecimalAndHexWithBlanksAndSign) {
    struct Case {
        const char* Text;
        int Expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  -17 ", -17},
        {"+8", 8},
        {"\t12", 12},
        {"$1F", 31},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-$10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
        {"$FFFFFFFF", -1}, // a 32-bit pattern such as a stored colour
        {"007", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StrToInt(c.Text), c.Expected);
        // No row expects 99, so the fallback cannot pass for a converted number.
        EXPECT_EQ(StrToIntDef(c.Text, 99), c.Expected);
    }
}

// Blanks are allowed around a number but not inside it, and $100000000 needs a 33rd bit. C2 B9 is
// a superscript one, which looks like a digit but is not an ASCII one.
TEST(StrToInt, RefusesEverythingElseWithAClearMessage) {
    const char* bad[] = {"",           "  ",  "-",   "$",          "0x",
                         "12a",        "1 2", "1.5", "2147483648", "-2147483649",
                         "$100000000", "--1", "x1",  "1e3",        "\xC2\xB9"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StrToIntDef(text, 99), 99);
        try {
            StrToInt(text);
            // Without this line the test would pass silently if nothing were thrown.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // The message quotes the text as it was given, blanks untrimmed.
            EXPECT_EQ(e.Message, "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(IntToStr, CoversTheFullRange) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
    // The smallest value has no positive counterpart in 64 bits, so negating it before writing the
    // digits would overflow.
    EXPECT_EQ(IntToStr(LLONG_MIN), "-9223372036854775808");
}

TEST(Format, FillsDirectivesInOrder) {
    // Has to come before the table, because the Format calls run while the table is being built.
    FormatSettings = TFormatSettings{};
    struct Case {
        const char* Label;
        // An index counts from 0 and moves the position for what follows: after %0:s the next
        // plain %s takes argument 1, hence the second b. The sign counts towards the width, so -42
        // in %05d gives -0042. A tie rounds away from zero, 2.25 to 2.3, and %f without a
        // precision writes two decimals.
        std::string Result, Expected;
    } cases[] = {
        {"texts in order", Format("Move %s to %s?", {"Design", "Client A"}),
         "Move Design to Client A?"},
        {"numbers", Format("%d of %u, %x/%X", {3, 7u, 255, 255}), "3 of 7, ff/FF"},
        {"negative as unsigned and hex", Format("%u %x", {-1, -2}), "4294967295 fffffffe"},
        {"width and alignment", Format("[%5d][%-5d][%05d][%3s]", {42, 42, -42, "ab"}),
         "[   42][42   ][-0042][ ab]"},
        {"precision", Format("%.3d %.2s %.1f %f", {7, "abcdef", 2.25, 1.0}), "007 ab 2.3 1.00"},
        {"percent sign", Format("100%% done", {}), "100% done"},
        {"argument index", Format("%1:s before %0:s, then %s", {"a", "b", "c"}),
         "b before a, then b"},
        {"64-bit", Format("%d", {9000000000LL}), "9000000000"},
        {"other integer types", Format("%d %d %u %u", {true, 'A', size_t(5), 7ULL}), "1 65 5 7"},
        {"std::string", Format("<%s>", {std::string("x")}), "<x>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Result, c.Expected);
    }
}

TEST(Format, UsesTheDecimalSeparator) {
    FormatSettings = TFormatSettings{};
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(Format("%.1f h", {7.25}), "7,3 h");
    // Later tests read the same global, so the comma must not outlive this one.
    FormatSettings = TFormatSettings{};
}

// A directive that cannot be filled stays as written and uses up no argument: in "%q %s" the x
// still goes to %s. In "%d%%%s" without arguments only the %% in the middle is turned into a
// single sign. Floats are cut towards zero for integer directives, so -7.9 gives -7.
TEST(Format, MalformedOrMismatchedFormatsNeverThrow) {
    FormatSettings = TFormatSettings{};
    struct Case {
        const char* Label;
        std::string Result, Expected;
    } cases[] = {
        {"missing argument kept as written", Format("%s and %s", {"one"}), "one and %s"},
        {"no arguments at all", Format("%d%%%s", {}), "%d%%s"},
        {"unknown directive", Format("%q %s", {"x"}), "%q x"},
        {"directive cut at the end", Format("50%", {}), "50%"},
        {"width cut at the end", Format("a %-08", {1}), "a %-08"},
        {"blank after percent", Format("100% sure %s", {"x"}), "100% sure x"},
        {"text for a number", Format("%d items", {"many"}), "many items"},
        {"number for a text", Format("%s/%s", {5, 2.5}), "5/2.5"},
        {"float for an integer truncates", Format("%d %x", {-7.9, 255.9}), "-7 ff"},
        {"integer for a float", Format("%.1f", {3}), "3.0"},
        {"index past the arguments", Format("%9:s!", {"a"}), "%9:s!"},
        {"huge width is capped", std::to_string(Format("%999999999d", {1}).size()), "256"},
        {"extra arguments ignored", Format("%s", {"a", "b"}), "a"},
        {"infinite float", Format("%f", {1.0 / 0.0}), "INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Result, c.Expected);
    }
}
