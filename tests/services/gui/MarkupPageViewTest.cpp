/*
 * Drives an LxHtml widget with key, wheel and mouse events and checks its scroll position,
 * history, links, search hits and painted output. The TEST_F tests share the PageView fixture: it
 * writes pages to a temporary folder, shows them in a view of 300 by 200 and installs a
 * fixed-width measurer, so that line i of plain text lies at 10 + 18 * i. FindLink and ClickLink
 * take a link's place from the view's own layout and turn page positions into view positions.
 * Events are delivered directly, so their effect can be checked right after the call. The tests at
 * the end build their own view, because they need another measurer, another screen scale or sample
 * pages from the source tree.
 */
#include "services/gui/LxHtml.h"

#include "platform/gui/TextMeasure.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/GuiSizedTextMeasure.h"
#include "tests/support/GuiTextRecorder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The fixed-width measurer for the lifetime of a test: lines of 16 pixels, a line step of 18.
class FixedMeasure {
public:
    FixedMeasure() : Old(SetTextMeasure(&Fixed)) {}
    ~FixedMeasure() { SetTextMeasure(Old); }

private:
    // Declared before Old, whose initialiser already passes this member's address to
    // SetTextMeasure.
    FixedTextMeasure Fixed{8, 16};
    TextMeasure* Old;
};

// Each line ends in a br, so whatever follows starts on a line of its own.
std::string Lines(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "line " + std::to_string(i) + "<br>";
    return s;
}

// A page of `before` lines, a link, and 100 more lines: long enough to scroll.
std::string LongPage(const std::string& href, int before = 5) {
    return "<body>" + Lines(before) + "<a href=" + href + ">next</a><br>" + Lines(100) + "</body>";
}

// Returns the first piece of the link, or null if none has this href; a link of several words has
// several pieces. The pointer leads into the view's own pieces, so use it before the page is laid
// out again.
const pt* FindLink(const LxHtml& view, const std::string& href) {
    for (const pt& piece : view.Layout().Pieces)
        if (piece.Style == StyleLink && piece.Link == href)
            return &piece;
    return nullptr;
}

// The position is relative to the viewport. The event goes there and not to the view itself,
// because a scroll area receives its mouse input through its viewport.
void MoveMouse(LxHtml& view, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

// Moves onto the link and presses the left button, as a user does.
void ClickLink(LxHtml& view, const std::string& href) {
    const pt* piece = FindLink(view, href);
    // A failed ASSERT leaves only this helper; the calling test goes on with the page it had.
    ASSERT_NE(piece, nullptr) << href;
    // Pieces hold page positions. Taking off the scroll offset gives the point in the view, and
    // the extra pixel lands inside the piece.
    const QPoint at(piece->X + 1, piece->Y - view.ScrollOffset() + 1);
    MoveMouse(view, at);
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
}

// The delta counts as in Qt's angleDelta: 120 to a notch, negative towards the user, which scrolls
// the page down.
void Wheel(LxHtml& view, int delta) {
    const QPointF at(20, 20);
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
}

class PageView : public ::testing::Test {
protected:
    void SetUp() override {
        View = std::make_unique<LxHtml>();
        View->resize(300, 200);
        View->show();
    }

    // Writes the page, replacing one of the same name, and returns its full path, the form in
    // which CurrentFile and HistoryFiles are compared.
    std::string Page(const std::string& name, const std::string& markup) {
        return Folder.Write(name, markup).string();
    }

    // Comes first so that it is destroyed last: View, declared at the end, goes while the fixed
    // measurer is still installed.
    FixedMeasure Measure;
    TempFolder Folder;
    std::unique_ptr<LxHtml> View;
};

} // namespace

TEST_F(PageView, ScrollsByKeysAndScrollBarWithinTheRange) {
    // 106 lines of 18 pixels below the margin: the page is 1918 high, the range ends 50 lower,
    // so with a view of 200 the last position is 1968 - 200 + 1.
    const std::string page = Page("long.htm", LongPage("x.htm"));
    struct Case {
        const char* label;
        std::vector<Qt::Key> keys;
        int offset;
    };
    const Case cases[] = {
        {"down scrolls three line steps", {Qt::Key_Down}, 54},
        {"up and down cancel", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 54},
        {"up stops at the top", {Qt::Key_Up}, 0},
        {"page down scrolls the view height", {Qt::Key_PageDown}, 200},
        {"page down stops at the end", std::vector<Qt::Key>(12, Qt::Key_PageDown), 1769},
        {"page up from the end", {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}, 200},
    };
    for (const Case& c : cases) {
        // Loading the page again puts the view back at the top, so each case counts from offset 0.
        View->Load(page, true);
        for (Qt::Key key : c.keys)
            QTest::keyClick(View.get(), key);
        EXPECT_EQ(View->ScrollOffset(), c.offset) << c.label;
        EXPECT_EQ(View->verticalScrollBar()->value(), c.offset) << c.label;
    }
    EXPECT_EQ(View->Layout().PageY, 1918);

    View->Load(page, true);
    View->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(View->ScrollOffset(), 54) << "the bar's line step";
    View->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(View->ScrollOffset(), 254) << "the bar's page step";
}

// The page's only line is at 10, so its range ends at 10 + 50 = 60, well inside the view of 200.
// There is nothing to scroll and the bar is hidden.
TEST_F(PageView, ShortPageDoesNotScroll) {
    View->Load(Page("short.htm", "<body>short</body>"), true);
    QTest::keyClick(View.get(), Qt::Key_Down);
    Wheel(*View, -240);
    EXPECT_EQ(View->ScrollOffset(), 0);
    EXPECT_FALSE(View->verticalScrollBar()->isVisible());

    // Uses the same view, so the bar has to come back after it was hidden.
    View->Load(Page("long.htm", LongPage("x.htm")), true);
    EXPECT_TRUE(View->verticalScrollBar()->isVisible()) << "a long page shows its bar";
}

// 25 wheel units make one line step of 18 pixels, and units that do not fill a step wait for the
// next event. One notch gives 4 steps, 72 pixels, with 20 units left; 4 more make 24, and one more
// completes the fifth step, 90. With two notches down the second has 140 units, which is 5 steps
// and 15 left. The notch up then has 105 units to use, 4 steps, and 9 - 4 = 5 steps remain.
// Dropping the rest each time would end at 72.
TEST_F(PageView, WheelScrollsWholeLineStepsAndKeepsTheRest) {
    const std::string page = Page("long.htm", LongPage("x.htm"));
    struct Case {
        const char* label;
        std::vector<int> deltas;
        int offset;
    };
    const Case cases[] = {
        {"one notch towards the user: 4 steps, 20 kept", {-120}, 72},
        {"24 more units are not a step", {-120, -4}, 72},
        {"the 25th unit is", {-120, -4, -1}, 90},
        {"24 alone scroll nothing", {-24}, 0},
        {"away from the user scrolls up: 8 + 1 steps down, 4 up", {-120, -120, 120}, 90},
        {"at the top nothing moves", {120}, 0},
    };
    for (const Case& c : cases) {
        View = std::make_unique<LxHtml>(); // a fresh wheel remainder
        View->resize(300, 200);
        View->show();
        View->Load(page, true);
        for (int delta : c.deltas)
            Wheel(*View, delta);
        EXPECT_EQ(View->ScrollOffset(), c.offset) << c.label;
    }
}

// Each page links to the next, so clicks can walk the chain from p1 to p4. The pages are left at
// different offsets, which shows that a position belongs to its own history entry.
TEST_F(PageView, BackReturnsToEachPageAtItsOldPosition) {
    std::vector<std::string> pages;
    for (int i = 1; i <= 4; ++i)
        pages.push_back(
            Page("p" + std::to_string(i) + ".htm", LongPage("p" + std::to_string(i + 1) + ".htm")));
    View->Load(pages[0], true);
    EXPECT_FALSE(View->CanBack());
    QTest::keyClick(View.get(), Qt::Key_Down); // p1 at 54
    ClickLink(*View, "p2.htm");
    EXPECT_EQ(View->CurrentFile(), pages[1]);
    EXPECT_EQ(View->ScrollOffset(), 0);
    Wheel(*View, -120); // p2 at 72
    ClickLink(*View, "p3.htm");
    QTest::keyClick(View.get(), Qt::Key_Down); // p3 at 54
    ClickLink(*View, "p4.htm");
    EXPECT_EQ(View->HistoryFiles(), pages);

    struct Step {
        std::string file;
        int offset;
    };
    // The first page is listed twice: another Backspace there has nothing to go back to and must
    // leave both page and offset alone.
    const Step steps[] = {{pages[2], 54}, {pages[1], 72}, {pages[0], 54}, {pages[0], 54}};
    for (const Step& step : steps) {
        QTest::keyClick(View.get(), Qt::Key_Backspace);
        EXPECT_EQ(View->CurrentFile(), step.file);
        EXPECT_EQ(View->ScrollOffset(), step.offset) << step.file;
    }
    EXPECT_FALSE(View->CanBack());
    EXPECT_EQ(View->HistoryFiles().size(), 4u) << "going back drops nothing";

    // Following a link now drops the pages that were ahead.
    ClickLink(*View, "p2.htm");
    EXPECT_EQ(View->HistoryFiles(), (std::vector<std::string>{pages[0], pages[1]}));
    EXPECT_EQ(View->HistoryIndex(), 1);
    QTest::keyClick(View.get(), Qt::Key_Backspace);
    EXPECT_EQ(View->ScrollOffset(), 54) << "the position p1 had when it was left again";
}

// The file is overwritten under the same name before F5, so the new title shows that it was read
// from disk again and not just laid out from memory.
TEST_F(PageView, ReloadKeepsHistoryAndPosition) {
    const std::string page = Page("page.htm", "<title>One</title>" + LongPage("x.htm"));
    View->Load(page, true);
    QTest::keyClick(View.get(), Qt::Key_Down);
    Page("page.htm", "<title>Changed</title>" + LongPage("x.htm"));
    QTest::keyClick(View.get(), Qt::Key_F5);
    EXPECT_EQ(View->Title(), "Changed");
    EXPECT_EQ(View->ScrollOffset(), 54);
    EXPECT_EQ(View->HistoryFiles(), std::vector<std::string>{page});
}

// A link is followed only to a page within the folder. Web and mail addresses go to the shell,
// while a path that leads out of the folder or a file address does nothing at all.
TEST_F(PageView, FollowsPagesOfItsFolderAndHandsWebLinksToTheShell) {
    Page("next.htm", "<body>next page</body>");
    const std::string start = Page(
        "start.htm", "<body><a href=http://example.org/>web</a> <a href=mailto:a@b.org>mail</a>"
                     "<br><a href=../outside.htm>out</a> <a href=file:///etc/passwd>file</a>"
                     "<br><a href=NEXT.HTM>next</a> <a href=gone.htm>gone</a></body>");
    GuiAnswers answers;
    // Two Shell() calls, matching the two addresses that are expected to be opened outside.
    answers.Shell().Shell();
    int changes = 0;
    View->OnPageChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, View.get());
        ++changes;
    };
    View->Load(start, true);
    EXPECT_EQ(changes, 1);

    for (const char* href :
         {"http://example.org/", "mailto:a@b.org", "../outside.htm", "file:///etc/passwd"}) {
        ClickLink(*View, href);
        EXPECT_EQ(View->CurrentFile(), start) << href;
    }
    std::vector<std::string> opened;
    // Picks the shell requests out of what was shown; comparing the whole list also proves that
    // neither address was handed over twice.
    for (const DialogRequest& request : answers.Shown())
        if (request.Kind == DialogKind::ShellOpen)
            opened.push_back(request.Text);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/", "mailto:a@b.org"}));
    EXPECT_EQ(View->HistoryFiles().size(), 1u);

    ClickLink(*View, "NEXT.HTM");
    const std::string folder = Folder.Path().string() + "/";
    // The link says NEXT.HTM and the file is next.htm: the name is matched without regard to case,
    // and CurrentFile gives it as it is on disk.
    EXPECT_EQ(View->CurrentFile(), folder + "next.htm");
    ASSERT_FALSE(View->Layout().Pieces.empty());
    EXPECT_EQ(View->Layout().Pieces[0].Text, "next ");

    // A link to a missing page shows an empty page that is still in the history.
    View->Back();
    ClickLink(*View, "gone.htm");
    EXPECT_EQ(View->CurrentFile(), folder + "gone.htm");
    EXPECT_TRUE(View->Layout().Pieces.empty());
    // Back led to the start page before the click, so the click dropped next.htm and left the
    // start page and gone.htm.
    EXPECT_EQ(View->HistoryFiles().size(), 2u);
    // One call each for the start page, next.htm, the way back and gone.htm. The four links that
    // were not followed add none.
    EXPECT_EQ(changes, 4);
}

TEST_F(PageView, ForwardReturnsToThePageBackLeft) {
    EXPECT_FALSE(View->CanBack());
    EXPECT_FALSE(View->CanForward());
    View->Forward(); // nothing loaded: nothing happens
    EXPECT_TRUE(View->HistoryFiles().empty());

    const std::string a = Page("a.htm", LongPage("b.htm"));
    const std::string b = Page("b.htm", LongPage("c.htm"));
    const std::string c = Page("c.htm", LongPage("a.htm"));
    View->Load(a, true);
    QTest::keyClick(View.get(), Qt::Key_Down); // a at 54
    View->Load(b, true);
    QTest::keyClick(View.get(), Qt::Key_PageDown); // b at 200
    EXPECT_FALSE(View->CanForward());
    // Leaves b at 200. That offset has to be kept with b's entry, just as a's 54 was when b was
    // loaded, for Forward to find it again.
    View->Back();
    EXPECT_EQ(View->CurrentFile(), a);
    EXPECT_EQ(View->ScrollOffset(), 54);
    ASSERT_TRUE(View->CanForward());
    View->Forward();
    EXPECT_EQ(View->CurrentFile(), b);
    EXPECT_EQ(View->ScrollOffset(), 200);
    EXPECT_EQ(View->verticalScrollBar()->value(), 200);
    EXPECT_FALSE(View->CanForward());

    // A new page after going back drops the page ahead.
    View->Back();
    View->Load(c, true);
    EXPECT_FALSE(View->CanForward());
    EXPECT_EQ(View->HistoryFiles(), (std::vector<std::string>{a, c}));
    View->Back();
    EXPECT_EQ(View->CurrentFile(), a);
}

TEST_F(PageView, StepsThroughSearchHitsAndCentresThem) {
    // Hits on lines 2, 40 and 90 of a long page.
    std::string body;
    for (int line = 0; line < 106; ++line)
        body += (line == 2 || line == 40 || line == 90 ? "find me" : "line") + std::string("<br>");
    const std::string page = Page("hits.htm", "<body>" + body + "</body>");
    const std::string plain = Page("plain.htm", LongPage("x.htm"));

    Sentence words;
    Split(words, "FIND", " ");
    View->SetHighlightWords(words); // nothing loaded yet: only kept
    EXPECT_EQ(View->HitCount(), 0);
    View->Load(page, true);
    ASSERT_EQ(View->HitCount(), 3);
    EXPECT_EQ(View->CurrentHit(), 0);
    // Half the view height above the hit's line, as far as the top of the page allows.
    const int centred[] = {0, 10 + 40 * 18 - 100, 10 + 90 * 18 - 100};

    struct Step {
        const char* label;
        bool next;
        int hit;
    };
    const Step steps[] = {
        {"next", true, 1},       {"next", true, 2},  {"wraps to the first", true, 0},
        {"next again", true, 1}, {"back", false, 0}, {"back wraps", false, 2}};
    // The steps build on each other: the current hit goes 1, 2, 0, 1, 0, 2, and the checks after
    // the loop rely on ending at 2.
    for (const Step& step : steps) {
        step.next ? View->NextHit() : View->PrevHit();
        EXPECT_EQ(View->CurrentHit(), step.hit) << step.label;
        EXPECT_EQ(View->ScrollOffset(), centred[step.hit]) << step.label;
    }
    View->ScrollToHit(1);
    // Hits are numbered from 0, so 3 is one past the last. The view has to stay where the call
    // before it put it.
    View->ScrollToHit(3);
    EXPECT_EQ(View->ScrollOffset(), centred[1]) << "a hit that does not exist scrolls nowhere";
    EXPECT_EQ(View->CurrentHit(), 2) << "scrolling to a hit does not make it current";

    // A load starts at hit 0; going back from there wraps to the last hit.
    View->Load(page, false);
    View->PrevHit();
    EXPECT_EQ(View->CurrentHit(), 2);

    // The words stay for later pages; a page without hits never scrolls.
    View->Load(plain, true);
    EXPECT_EQ(View->HitCount(), 0);
    View->NextHit();
    View->PrevHit();
    EXPECT_EQ(View->ScrollOffset(), 0);

    // New words lay the page shown out again at once.
    Split(words, "line", " ");
    int changes = 0;
    View->OnPageChanged = [&](QObject*) { ++changes; };
    View->SetHighlightWords(words);
    EXPECT_EQ(changes, 1);
    // The word stands in the 5 lines before the link and the 100 after it; the link's own line
    // reads "next".
    EXPECT_EQ(View->HitCount(), 105);
    // The two entries come from the loads with true. Neither the load with false nor the new words
    // added one.
    EXPECT_EQ(View->HistoryFiles().size(), 2u) << "no history entry";
}

TEST_F(PageView, PaintsOnlyThePiecesThatReachIntoTheView) {
    // 2000 lines of 18 pixels from y 10; the view is 200 high, so about 12 lines show at once.
    View->Load(Page("long.htm", "<body>" + Lines(2000) + "</body>"), true);
    struct Case {
        const char* label;
        int pageDowns;
    };
    // The counts add up, because the page is not loaded again between cases: 80 times 200 gives
    // 16000, and 500 more run into the end at 36010 + 50 - 200 + 1 = 35861.
    const Case cases[] = {{"at the top", 0}, {"in the middle", 80}, {"at the end", 500}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.pageDowns; ++i)
            QTest::keyClick(View.get(), Qt::Key_PageDown);
        TextRecorder recorder(300, 200);
        {
            // The inner block destroys the painter, which ends the painting, before the recorded
            // texts are read.
            QPainter painter(&recorder);
            View->PaintPage(painter, QSize(300, 200));
        }
        std::set<int> drawn;
        // A line is drawn as two pieces, "line " and its number, and only the number tells which
        // line it was.
        for (const std::string& text : recorder.Texts)
            if (text != "line ")
                drawn.insert(std::stoi(text));
        const int offset = View->ScrollOffset();
        for (int line = 0; line < 2000; ++line) {
            const int top = 10 + 18 * line - offset;
            // A line counts as in view if any of its 16 pixels of height falls between 0 and 200,
            // so lines cut off at an edge have to be drawn too.
            if (top < 200 && top + 16 > 0)
                EXPECT_TRUE(drawn.count(line)) << c.label << ": line " << line << " is in view";
        }
        // About 12 lines fit into the view. The bound leaves room for a few at the edges, but
        // painting the whole page would break it.
        EXPECT_LE(drawn.size(), 16u) << c.label << ": lines out of view are not drawn";
    }
    EXPECT_GT(View->ScrollOffset(), 30000) << "the last case shows the end of the page";
}

TEST_F(PageView, PaintsTheCurrentHitGreenAndOtherHitsWhite) {
    MarkupColors::Background = QColor(200, 200, 200); // so that white hits show
    const std::string page = Page("paint.htm", "<body>ab xx <a href=y.htm>ab</a></body>");
    Sentence words;
    Split(words, "ab", " ");
    View->SetHighlightWords(words);
    View->Load(page, true);
    ASSERT_EQ(View->HitCount(), 2);
    // Reads the pixel at the top left corner of the hit's piece. The page is not scrolled, so page
    // positions can be used in the picture as they are. The view is grabbed again on each call, so
    // a change of the current hit shows; an unknown number gives an invalid colour, which equals
    // none of the expected ones.
    const auto colourAt = [&](int hit) {
        for (const pt& piece : View->Layout().Pieces)
            if (piece.Hit && piece.HitNumber == hit)
                return View->grab().toImage().pixelColor(piece.X, piece.Y);
        return QColor();
    };
    // Hit 0 is the current one after a load, without a call to NextHit.
    EXPECT_EQ(colourAt(0), QColor(208, 255, 208));
    EXPECT_EQ(colourAt(1), QColor(255, 255, 255));
    View->NextHit();
    EXPECT_EQ(colourAt(0), QColor(255, 255, 255));
    EXPECT_EQ(colourAt(1), QColor(208, 255, 208)) << "a hit in a link gets the background too";
    const pt* link = FindLink(*View, "y.htm");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->Hit);
    // Background is a static member and would otherwise stay grey for tests that run later in the
    // same process.
    MarkupColors::Background = QColor(255, 255, 255);
}

// The edges belong to the link: x from X to X + Width and y from Y to Y + 16, with one pixel more
// being outside. The cases run in order on one view, so the cursor also has to change back to the
// arrow and then to the hand again.
TEST_F(PageView, HoverFindsLinksByTheirPlacedWidth) {
    View->Load(Page("hover.htm", "<body>ab <a href=x.htm><b>link</b></a> cd</body>"), true);
    const pt* link = FindLink(*View, "x.htm");
    ASSERT_NE(link, nullptr);
    struct Case {
        const char* label;
        QPoint at;
        const char* href;
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {"left edge", {link->X, link->Y}, "x.htm", Qt::PointingHandCursor},
        {"right edge", {link->X + link->Width, link->Y + 16}, "x.htm", Qt::PointingHandCursor},
        {"just right of it", {link->X + link->Width + 1, link->Y}, "", Qt::ArrowCursor},
        {"just below it", {link->X + 1, link->Y + 17}, "", Qt::ArrowCursor},
        {"back on it", {link->X + 1, link->Y + 1}, "x.htm", Qt::PointingHandCursor},
    };
    for (const Case& c : cases) {
        MoveMouse(*View, c.at);
        EXPECT_EQ(View->LinkUnderMouse(), c.href) << c.label;
        EXPECT_EQ(View->viewport()->cursor().shape(), c.cursor) << c.label;
    }
}

// No mouse move follows the scrolling, so the view may not rely on the link it found at the last
// move. The pointer stays at y 12: after the down key it is at page position 12 + 54 = 66, inside
// link 3, which covers 64 to 80. After a page down it is at 212, inside link 11, which covers 208
// to 224.
TEST_F(PageView, ClickFollowsTheLinkUnderThePointerAfterTheViewScrolled) {
    // One link per line: link i lies at 10 + 18 i.
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "<a href=p" + std::to_string(i) + ".htm>link " + std::to_string(i) + "</a><br>";
    const std::string page = Page("links.htm", "<body>" + body + "</body>");
    const std::string folder = Folder.Path().string() + "/";
    const QPoint at(12, 12);
    const auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, at, View->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View->viewport(), &event);
    };
    struct Case {
        const char* label;
        std::vector<Qt::Key> keys;
        int wheel;
        std::string followed;
    };
    const Case cases[] = {
        {"no scrolling: the link hovered", {}, 0, "p0.htm"},
        {"three lines down by key", {Qt::Key_Down}, 0, "p3.htm"},
        {"four lines down by the wheel", {}, -120, "p4.htm"},
        {"a page down", {Qt::Key_PageDown}, 0, "p11.htm"},
    };
    for (const Case& c : cases) {
        View->Load(page, true);
        MoveMouse(*View, at);
        ASSERT_EQ(View->LinkUnderMouse(), "p0.htm") << c.label;
        for (Qt::Key key : c.keys)
            QTest::keyClick(View.get(), key);
        if (c.wheel)
            Wheel(*View, c.wheel);
        press();
        // The linked pages do not exist, but CurrentFile still takes the name of the link that was
        // followed, which is enough to tell which one it was.
        EXPECT_EQ(View->CurrentFile(), folder + c.followed) << c.label;
    }

    // Scrolled so that the pointer is over the gap right of a link: nothing is followed.
    View->Load(page, true);
    const QPoint right(250, 12);
    MoveMouse(*View, right);
    // Brings link 3 to the pointer's height, but its text ends at 10 + 6 * 8 = 58, far to the left
    // of 250.
    QTest::keyClick(View.get(), Qt::Key_Down);
    QMouseEvent event(QEvent::MouseButtonPress, right, View->viewport()->mapToGlobal(right),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(View->viewport(), &event);
    EXPECT_EQ(View->CurrentFile(), page);
}

TEST(PageViewLineStep, StaysThatOfThePageFontWhateverThePreviousPageEndedIn) {
    // Sizes follow the font here, so a line step taken from a heading's font would show.
    ScopedTextMeasure<SizedTextMeasure> measure;
    TempFolder folder;
    const std::string page =
        folder.Write("heading.htm", "<body><ul><li>item</ul>one<br><br>two<h1>End</h1></body>")
            .string();
    LxHtml view;
    view.resize(300, 200);
    view.show();
    const auto positions = [&] {
        std::vector<std::pair<int, int>> placed;
        for (const pt& piece : view.Layout().Pieces)
            placed.emplace_back(piece.X, piece.Y);
        return placed;
    };
    view.Load(page, true);
    ASSERT_EQ(view.LineStep(), 18);
    const auto first = positions();
    ASSERT_GE(first.size(), 4u);
    // Piece 0 is the bullet and piece 1 the item's text. Its x is 10 + 2 * 18 = 46, so a larger
    // line step would move it.
    EXPECT_EQ(first[1], std::make_pair(46, 46)) << "a list indents two line steps";

    view.grab(); // painting leaves the heading's font on the page canvas
    // The resize lays the page out again. The view gets only 20 pixels wider and the lines are
    // short, so no position may change.
    view.resize(320, 200);
    EXPECT_EQ(positions(), first) << "after a resize";
    QTest::keyClick(&view, Qt::Key_F5);
    EXPECT_EQ(positions(), first) << "after a reload";
    view.Load(page, true);
    EXPECT_EQ(positions(), first) << "after loading it again";
    EXPECT_EQ(view.LineStep(), 18);
}

// Paints a short page in a view at the screen scale the program was started with and tells the
// device pixel ratio of the picture and how many of its 2 x 2 pixel blocks are not one colour.
ZORVIK_CHILD_HELPER(PaintPageAtScreenScale) {
    TempFolder folder;
    LxHtml view;
    view.resize(200, 100);
    view.show();
    view.Load(folder
                  .Write("p.htm", "<body>Sharp <i>text</i> and a <a href=x.htm>link</a>"
                                  "<ul><li>one</ul></body>")
                  .string(),
              true);
    // Only the page: the scroll bar beside it is always drawn by the style at the screen's scale.
    const QImage shot = view.viewport()->grab().toImage();
    int mixed = 0;
    // Compares the four pixels of each block that starts at even coordinates. The + 1 in both loop
    // conditions leaves out a last odd row or column, which has no complete block.
    for (int y = 0; y + 1 < shot.height(); y += 2)
        for (int x = 0; x + 1 < shot.width(); x += 2) {
            const QRgb c = shot.pixel(x, y);
            if (shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c ||
                shot.pixel(x + 1, y + 1) != c)
                ++mixed;
        }
    // The parent test finds these lines by their first word and waits for the ratio first, so
    // wording and order have to match it.
    ChildProcess::Say("ratio " + std::to_string(int(shot.devicePixelRatio())));
    ChildProcess::Say("mixed " + std::to_string(mixed));
    return 0;
}

// Qt reads QT_SCALE_FACTOR when an application starts, so the running test program cannot change
// its own scale. The variable is set first, and the child started after it inherits the value.
TEST(PageViewScreenScale, PaintsInTheScreensOwnPixels) {
    ScopedEnv scale("QT_SCALE_FACTOR", "2");
    ChildProcess child("PaintPageAtScreenScale");
    // Makes sure that the scale took effect: at a ratio of 1, blocks of mixed colour would prove
    // nothing.
    ASSERT_EQ(child.WaitForLineStarting("ratio "), std::optional<std::string>("2"));
    const std::optional<std::string> mixed = child.WaitForLineStarting("mixed ");
    ASSERT_TRUE(mixed);
    // A page painted at half the pixels and scaled up repeats every pixel in a 2 x 2 block.
    EXPECT_GT(std::stoi(*mixed), 0);
    EXPECT_EQ(child.WaitForExit(), std::optional<int>(0));
}

TEST(PageViewScreenshot, ShowsTheSamplePageWithListsTableImageAndLinks) {
    // The sample pages are found from this source file's own path: three parents up is the tests
    // folder, and data/markup lies below it. The source tree therefore has to be present when the
    // test runs.
    const std::filesystem::path data =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" /
        "markup";
    LxHtml view;
    view.resize(560, 720);
    view.show();
    view.Load((data / "sample.htm").string(), true);

    EXPECT_EQ(view.Title(), "Recording your time");
    bool picture = false, bullet = false, number = false;
    std::vector<std::string> links;
    for (const pt& piece : view.Layout().Pieces) {
        picture = picture || (piece.Style == StyleImage && piece.Image != nullptr);
        bullet = bullet || piece.Style == StyleBullet;
        number = number || piece.Text == "3.";
        // A link of several words has a piece for each of them. Skipping an href equal to the last
        // one lists each link once.
        if (piece.Style == StyleLink && (links.empty() || links.back() != piece.Link))
            links.push_back(piece.Link);
    }
    EXPECT_TRUE(picture) << "Images/Logo.PNG is found as images/logo.png";
    EXPECT_TRUE(bullet);
    EXPECT_TRUE(number);
    EXPECT_EQ(links, (std::vector<std::string>{"second.htm", "http://example.org/",
                                               "mailto:help@example.org"}));

    const QImage shot = SaveScreenshot(view, "markup-sample");
    bool orange = false, blue = false;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            orange = orange || (c.red() == 240 && c.green() == 140 && c.blue() == 20);
            // Blue is accepted within a range, because the smoothed edges of letters mix the link
            // colour with the background. The picture's orange is compared exactly.
            blue = blue || (c.blue() > 200 && c.red() < 80 && c.green() < 80);
        }
    }
    EXPECT_TRUE(orange) << "the picture is painted";
    EXPECT_TRUE(blue) << "links are painted in the link colour";

    // A lower view scrolled down to the table shows another part of the page, and the second
    // page another picture again.
    view.resize(560, 360);
    view.verticalScrollBar()->setValue(view.Layout().PageY / 2);
    QCoreApplication::processEvents(); // lets the scroll bar appear
    EXPECT_GT(view.ScrollOffset(), 0);
    const QImage scrolled = SaveScreenshot(view, "markup-sample-scrolled");
    // Pictures of different sizes are unequal in any case. Cutting the first one to the size of
    // the lower view makes the comparison depend on what is shown.
    EXPECT_NE(scrolled, shot.copy(scrolled.rect()));
    view.Load((data / "second.htm").string(), true);
    EXPECT_EQ(view.Title(), "Second page");
    const QImage second = SaveScreenshot(view, "markup-second");
    EXPECT_NE(second, scrolled);
    EXPECT_NE(second, shot.copy(second.rect()));
}
