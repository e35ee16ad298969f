/*
 * Checks where text, pictures, lists and tables are placed on a page and which words become search
 * hits. A test hands a mark-up string to FixedLayout, which parses it into a disphtml while a
 * fixed-width measurer is installed. Describe or HitText then turns the pieces into short strings,
 * and whole lists are compared, so a missing, extra or reordered piece fails as well. The measurer
 * is shared state, so FixedLayout puts the old one back when it goes. HighlightWords and
 * BaseFolder have to be set on Layout before Run.
 */
#include "services/gui/disphtml.h"

#include "platform/gui/TextMeasure.h"
#include "services/core/xml_parser.h"
#include "tests/support/TempFolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lays mark-up out with the fixed-width measurer: 8 pixels a character (9 in bold), lines of 16
// pixels, so a line step of 18.
class FixedLayout {
public:
    explicit FixedLayout(int width) : Old(SetTextMeasure(&Fixed)) {
        Layout.Width = width;
        Layout.LineStep = 18;
    }
    ~FixedLayout() { SetTextMeasure(Old); }

    // May be called again on the same object: ResetLayout drops what an earlier parse left and has
    // to come before Parse, which adds the new pieces. HighlightWords and BaseFolder survive the
    // reset.
    void Run(const std::string& markup) {
        Parser.LoadBytes(markup);
        Layout.ResetLayout();
        Parser.Parse(Layout);
    }

    // Must stay declared before Old: members are built in declaration order, and the constructor
    // passes this one's address to SetTextMeasure to initialise Old.
    FixedTextMeasure Fixed{8, 16};
    TextMeasure* Old;
    disphtml Layout;
    xml_parser Parser;
};

// "x,y:text", then " s<style>", " <size>pt" and " -><link>" where they are not the default.
std::string Describe(const pt& piece) {
    std::string s = std::to_string(piece.X) + "," + std::to_string(piece.Y) + ":" + piece.Text;
    if (piece.Style != StyleNormal)
        s += " s" + std::to_string(piece.Style);
    if (piece.Size != 12)
        s += " " + std::to_string(piece.Size) + "pt";
    if (!piece.Link.empty())
        s += " ->" + piece.Link;
    return s;
}

std::vector<std::string> Describe(const disphtml& layout) {
    std::vector<std::string> pieces;
    for (const pt& piece : layout.Pieces)
        pieces.push_back(Describe(piece));
    return pieces;
}

std::string Repeat(const std::string& text, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

struct LayoutCase {
    const char* label;
    int width; // the line ends at width - 30
    std::string markup;
    std::vector<std::string> pieces;
};

// Builds a new FixedLayout for each case, so that neither the width nor a tag left open carries
// over to the next.
void ExpectLayouts(const std::vector<LayoutCase>& cases) {
    for (const LayoutCase& c : cases) {
        FixedLayout run(c.width);
        run.Run(c.markup);
        EXPECT_EQ(Describe(run.Layout), c.pieces) << c.label;
    }
}

} // namespace

// At width 120 the line ends at 90. After "aaaa " the next word starts at 50; "bbbb" ends at 82
// and stays, while "cccc" would run from 90 to 122 and goes to y 10 + 18 = 28. A word split by
// tags wraps as one: bold "Pr" ends at 50 + 18 = 68 but "efixes" at 116, so both move down. If the
// glued word already begins at the left edge it stays and overflows, as "bbb" does with 66 + 27 =
// 93.
TEST(MarkupLayout, PlacesWordsAndWrapsThem) {
    // The entry "10,28:" is the empty piece that closes the run "aaaa "; it moves down together
    // with the word behind it.
    ExpectLayouts({
        {"words with their break character",
         300,
         "<body>Hello world</body>",
         {"10,10:Hello ", "58,10:world"}},
        {"only body text is shown", 300, "<title>T</title>x<body>a</body>b<p>", {"10,10:a"}},
        {"blanks fold and a line loses its leading blank",
         300,
         "<body>  two   spaces\n\tand</body>",
         {"10,10:two ", "42,10:spaces ", "98,10:and"}},
        {"a blank between runs stays",
         300,
         "<body><b>a</b> b</body>",
         {"10,10:a s3", "19,10: ", "27,10:b"}},
        {"the word that passes the limit moves down",
         120,
         "<body>aaaa bbbb cccc</body>",
         {"10,10:aaaa ", "50,10:bbbb ", "10,28:cccc"}},
        {"a long word at the line start overflows there",
         120,
         "<body>abcdefghijklmn xy</body>",
         {"10,10:abcdefghijklmn ", "10,28:xy"}},
        {"a hyphen is a break",
         120,
         "<body>aaaa well-known</body>",
         {"10,10:aaaa ", "50,10:well-", "10,28:known"}},
        {"a bold prefix wraps together with its suffix",
         120,
         "<body>aaaa <b>Pr</b>efixes</body>",
         {"10,10:aaaa ", "10,28:", "10,28:Pr s3", "28,28:efixes"}},
        {"a word glued to one at the left edge stays",
         120,
         "<body>aaaaaaa<b>bbb</b>cc</body>",
         {"10,10:aaaaaaa", "66,10:bbb s3", "93,10:cc"}},
        {"nothing is placed when the line is narrower than 30", 50, "<body>abc</body>", {}},
        {"italic wins over bold and a link over both",
         300,
         "<body><b>a<i>b</i></b><a href=x.htm><b>c</b></a></body>",
         {"10,10:a s3", "19,10:b s2", "27,10:c s1 ->x.htm"}},
        {"a link keeps its href until </a>",
         300,
         "<body><a href=next.htm>go on</a> x</body>",
         {"10,10:go  s1 ->next.htm", "34,10:on s1 ->next.htm", "50,10: ", "58,10:x"}},
    });
}

// Widths count characters, not bytes: the first accented word with its hyphen has six bytes but
// takes 5 * 8 = 40 pixels. The next word also shows that a trailing blank may pass the line end:
// with its blank it reaches 98, but without it 90, which still fits.
TEST(MarkupLayout, DecodesOnlyThreeEntitiesAndKeepsCharactersWhole) {
    ExpectLayouts({
        {"lt, gt and amp decode; other entities stay; an open one is kept",
         300,
         "<body>&lt;b&gt; &copy; &#60; AT&T</body>",
         {"10,10:<b> ", "42,10:&copy; ", "98,10:&#60; ", "146,10:AT&T"}},
        {"accented letters do not break words",
         120,
         "<body>caf\xC3\xA9-cr\xC3\xA8me na\xC3\xAFve</body>",
         {"10,10:caf\xC3\xA9-", "50,10:cr\xC3\xA8me ", "10,28:na\xC3\xAFve"}},
        {"Windows-1252 text shows as UTF-8", 300, "<body>caf\xE9</body>", {"10,10:caf\xC3\xA9"}},
    });
}

// A line break is one step of 18 and a paragraph gap is two. Gaps that follow each other merge, so
// two p tags and an h2 still lead from 10 to 46 only.
TEST(MarkupLayout, BreaksLinesAndParagraphs) {
    ExpectLayouts({
        {"br on an empty line adds a line", 300, "<body>a<br><br>b</body>", {"10,10:a", "10,46:b"}},
        {"several paragraph tags add one gap",
         300,
         "<body>a<p><p><h2>b</h2></body>",
         {"10,10:a", "10,46:b 20pt"}},
        {"a heading is big and ends with a gap",
         300,
         "<body>x<h1>Big</h1>y</body>",
         {"10,10:x", "10,46:Big 30pt", "10,82:y"}},
    });
}

TEST(MarkupLayout, IndentsAndNumbersLists) {
    ExpectLayouts({
        {"nested lists: bullets, numbers 1.4 steps left of the text",
         300,
         "<body><ul><li>a<ol><li>b<li>c</ol></ul>d</body>",
         {"28,58: s10", "46,46:a", "56,82:1.", "82,82:b", "56,100:2.", "82,100:c", "10,136:d"}},
        {"stray closing tags do not move the margin",
         300,
         "<body></ul></ol><ul><li>a</ul>b</body>",
         {"28,58: s10", "46,46:a", "10,82:b"}},
        {"an item outside a list only breaks the line",
         300,
         "<body>a<li>b</body>",
         {"10,10:a", "10,28:b"}},
        {"lists deeper than ten share the tenth level",
         800,
         "<body>" + Repeat("<ul>", 12) + "<li>x" + Repeat("</ul>", 13) + "y</body>",
         {"352,256: s10", "370,244:x", "10,280:y"}},
    });
}

// Percentages are taken of the width less 20: 30% of 280 is 84, so the second column starts at 94.
// A table with a row puts its text two and a half steps lower, 10 to 55 or 91 to 136; without a
// row it is one step, 28. In the last case only the first cell's text is expected to be placed.
TEST(MarkupLayout, LaysTablesOutByColumnPercent) {
    ExpectLayouts({
        {"30% and the rest; a later table without widths keeps the old bounds",
         300,
         "<body><table><tr><td width=30%>a<td>b</table>c"
         "<table><tr><td>x<td>y</table></body>",
         {"10,55:a", "94,55:b", "10,91:c", "10,136:x", "94,136:y"}},
        {"a cell outside a row stays in the first column",
         300,
         "<body><table><td width=50%>a</table>b</body>",
         {"10,28:a", "10,64:b"}},
        {"widths that are no number are ignored",
         300,
         "<body><table><tr><td width=wide>a<td width=>b<td width=12px>c</table></body>",
         {"10,55:a"}},
    });
}

// The first ten cells start 78 pixels apart, the tenth at 10 + 9 * 78 = 712. The last two are
// placed there as well instead of running off to the right.
TEST(MarkupLayout, KeepsMoreThanTenCellsInTheLastColumn) {
    std::string markup = "<body><table><tr>";
    for (int i = 0; i < 12; ++i)
        markup += "<td width=10%>c";
    FixedLayout run(800); // usable width 780: columns of 78 pixels
    run.Run(markup + "</table></body>");
    std::vector<int> xs;
    for (const pt& piece : run.Layout.Pieces)
        xs.push_back(piece.X);
    EXPECT_EQ(xs, (std::vector<int>{10, 88, 166, 244, 322, 400, 478, 556, 634, 712, 712, 712}));
}

// A picture takes its width and 2 more pixels: 18 + 8 + 2 = 28. A name shown in place of a picture
// takes no room, so "missing.png" and the "c" after it both start at 36. The file is saved as
// Pic.PNG but asked for as pic.png, so the lookup has to ignore case.
TEST(MarkupLayout, PlacesPicturesAndShowsTheNameOfAMissingOne) {
    TempFolder folder;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "Pic.PNG").string()), "PNG"));
    folder.Write("broken.png", "not a picture");

    FixedLayout run(300);
    run.Layout.BaseFolder = folder.Path().string() + "/";
    run.Run("<body>a<img src=pic.png>b<img src=missing.png>c<img src=broken.png>"
            "<img src=../Pic.PNG></body>");
    EXPECT_EQ(Describe(run.Layout),
              (std::vector<std::string>{"10,10:a", "18,10: s20", "28,10:b", "36,10:missing.png",
                                        "36,10:c", "44,10:broken.png", "44,10:../Pic.PNG"}));
    // Stops on a null Image, because the next check dereferences it.
    ASSERT_NE(run.Layout.Pieces[1].Image, nullptr);
    EXPECT_EQ(run.Layout.Pieces[1].Image->size(), QSize(8, 6));
    // Four names, four entries: a picture that could not be shown has one too.
    EXPECT_EQ(run.Layout.Images.size(), 4u);
}

// The picture is higher than the text, so the next line starts its 40 pixels and 2 more below this
// one, at 52 instead of 28.
TEST(MarkupLayout, TallPictureSetsTheLineHeight) {
    TempFolder folder;
    QImage picture(8, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "tall.png").string()), "PNG"));

    FixedLayout run(300);
    run.Layout.BaseFolder = folder.Path().string() + "/";
    run.Run("<body>a<img src=tall.png>b<br>c</body>");
    EXPECT_EQ(Describe(run.Layout),
              (std::vector<std::string>{"10,10:a", "18,10: s20", "28,10:b", "10,52:c"}));
}

// The first mark-up ends inside a list item and in bold, with nothing closed. Anything kept from
// it would show in the second run as an indent, a style, an old piece or a longer title.
TEST(MarkupLayout, StartsEachRunAfresh) {
    FixedLayout run(300);
    run.Run("<title>One</title><body><ul><li>a<b>bold");
    run.Run("<title>Two</title><body>plain</body>");
    EXPECT_EQ(run.Layout.Title, "Two");
    EXPECT_EQ(Describe(run.Layout), std::vector<std::string>{"10,10:plain"});
    EXPECT_EQ(run.Layout.PageY, 10);
}

// Each piece as its text, with "[n]" after a hit of number n; the empty piece that closes a run
// ending at a break is left out.
std::vector<std::string> HitText(const disphtml& layout) {
    std::vector<std::string> pieces;
    for (const pt& piece : layout.Pieces)
        if (!piece.Text.empty())
            pieces.push_back(piece.Text +
                             (piece.Hit ? "[" + std::to_string(piece.HitNumber) + "]" : ""));
    return pieces;
}

// The search takes the earliest occurrence of any word, and of two that begin at the same place
// the one listed first. It goes on behind the hit: in "abcdbc", "abcd" at 0 comes before "bc" at
// 1, the inner "bc" is passed over, and the one at 4 becomes hit 1.
TEST(MarkupLayout, CutsSearchHitsOutAsPiecesOfTheirOwn) {
    struct Case {
        const char* label;
        std::string words;
        std::string markup;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"no words, no hits", "", "<body>abc abc</body>", {"abc ", "abc"}},
        {"every occurrence, ignoring case",
         "abc",
         "<body>xABCy abc</body>",
         {"x", "ABC[0]", "y ", "abc[1]"}},
        {"a shorter word listed first wins at one place",
         "ab abc",
         "<body>abcd</body>",
         {"ab[0]", "cd"}},
        {"the longer word listed first wins", "abc ab", "<body>abcd</body>", {"abc[0]", "d"}},
        {"the earliest occurrence of any word comes first",
         "zz b",
         "<body>ab zz</body>",
         {"a", "b[0]", " ", "zz[1]"}},
        {"the title is never searched", "abc", "<title>abc</title><body>x</body>", {"x"}},
        {"a word split by a tag is not found", "abc", "<body>a<b>bc</b></body>", {"a", "bc"}},
        {"extra blanks in the words mark nothing more", "  abc  ", "<body>abc</body>", {"abc[0]"}},
        {"a word passed over by a longer hit is found after it",
         "bc abcd",
         "<body>abcdbc</body>",
         {"abcd[0]", "bc[1]"}},
    };
    for (const Case& c : cases) {
        FixedLayout run(300);
        // Needed before Run, because hits are cut into pieces of their own while the text is laid
        // out.
        Split(run.Layout.HighlightWords, c.words, " ");
        run.Run(c.markup);
        EXPECT_EQ(HitText(run.Layout), c.pieces) << c.label;
        // There is one line position for each hit, so a hit's number can index HitLines.
        EXPECT_EQ(run.Layout.HitCounter, int(run.Layout.HitLines.size())) << c.label;
    }
}

// At width 120 "bbbb" would end at 106, past 90, and wraps to y 28. The br then leads to 46, so
// the hits lie at 10 and 46.
TEST(MarkupLayout, HitsKeepTheirStyleAndRememberTheirLines) {
    FixedLayout run(120);
    Split(run.Layout.HighlightWords, "go", " ");
    run.Run("<body><a href=x.htm>go</a> aaaa bbbb<br><b>go</b></body>");
    ASSERT_EQ(run.Layout.HitCounter, 2);
    EXPECT_EQ(run.Layout.HitLines, (std::vector<int32_t>{10, 46}));
    // Refers into Pieces, so it must not be used after the next Run.
    const pt& link = run.Layout.Pieces.front();
    EXPECT_TRUE(link.Hit);
    EXPECT_EQ(link.Style, StyleLink);
    EXPECT_EQ(link.Link, "x.htm");
    EXPECT_EQ(run.Layout.Pieces.back().Style, StyleBold);

    // A new run starts counting afresh.
    run.Run("<body>nothing</body>");
    EXPECT_EQ(run.Layout.HitCounter, 0);
    EXPECT_TRUE(run.Layout.HitLines.empty());
}

TEST(MarkupLayout, MarksEveryHitOfALongRun) {
    // One run of 400 KiB with a hit every 204 bytes: the marking moves along the run rather than
    // starting again from its front, and must still find each hit once. (bench/MarkupBench
    // measures that its cost grows only with the run's length.)
    const std::string text = Repeat("Go " + std::string(200, 'x') + " ", 2000);
    FixedLayout run(600);
    Split(run.Layout.HighlightWords, "go", " ");
    run.Run("<body>" + text + "</body>");
    EXPECT_EQ(run.Layout.HitCounter, 2000);
}

// Only lt, gt and amp in lower case and closed by a semicolon are decoded. Anything else after an
// ampersand is copied, though blanks in it still fold.
TEST(CollapseText, FoldsBlanksAndDecodesThreeEntities) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"a \t\r\n b", "a b"},  {"&lt;&gt;&amp;", "<>&"}, {"&LT;", "&LT;"},
        {"&nbsp;x", "&nbsp;x"}, {"&a1", "&a1"},           {"& b", "& b"},
        {"&a\n\nb", "&a b"},    {"&amp", "&amp"},         {"&", "&"},
        {"x&&lt;", "x&&lt;"}, // the second '&' ends the first entity and stays as written
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollapseText(c.text), c.shown) << c.text;
}
