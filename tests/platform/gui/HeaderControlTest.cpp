// The column header: sections side by side, clicks on clickable sections, and dragging the
// divider at a section's right edge.
#include "platform/gui/HeaderControl.h"
#include "platform/gui/TextMeasure.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// All tests here build their control through this struct: one section per width, in the given
// order, on a control 400 pixels wide, which leaves empty space after the last section to click
// on.
struct Header {
    explicit Header(std::vector<int> widths) {
        for (int w : widths) {
            THeaderSection* s = Control.Sections.Add();
            // The count already includes the new section, so captions start at S0 and still
            // identify a section after it moves.
            s->Text = "S" + std::to_string(Control.Sections.Count() - 1);
            s->SetWidth(w);
        }
        Control.resize(400, 16);
        Control.show();
    }
    THeaderControl Control;
};

} // namespace

TEST(THeaderControl, SectionsLieSideBySideInTheirOrder) {
    Header h({100, 50, 80});
    THeaderSections& s = h.Control.Sections;
    EXPECT_EQ(0, s[0]->Left());
    EXPECT_EQ(100, s[1]->Left());
    EXPECT_EQ(230, s[2]->Right());
    // Moving the last section to the front gives S2, S0, S1 with widths 80, 100, 50, so S0 now
    // starts at 80.
    s[2]->SetIndex(0);
    EXPECT_EQ("S2", s[0]->Text);
    EXPECT_EQ(80, s[1]->Left());
    // With S0 gone, S1 closes the gap, so the left edge at index 1 is 80 again.
    s.Delete(1);
    EXPECT_EQ(2, s.Count());
    EXPECT_EQ(80, s[1]->Left());
    EXPECT_EQ(-1, h.Control.SectionAt(500));
}

TEST(THeaderControl, ACaptionTooWideForItsSectionEndsInAnEllipsis) {
    FixedTextMeasure fixed(8, 16);
    // The replaced measure is kept and put back at the end, because the new one is a local object
    // that must not stay installed after the test.
    TextMeasure* old = SetTextMeasure(&fixed);
    Header h({100});
    THeaderSection* s = h.Control.Sections[0];
    s->Text = "Projects";
    struct Case {
        const char* Label;
        int Width;
        AnsiString Shown;
    };
    // Eight characters of 8 pixels, and 8 pixels of padding.
    const Case cases[] = {
        {"room for all", 72, "Projects"},
        {"a pixel short", 71, "Projec\u2026"},
        {"only the ellipsis", 20, "\u2026"},
        {"no room", 8, ""},
    };
    // Width 71 leaves 63 pixels after the padding, enough for seven characters: six letters and
    // the ellipsis. Width 20 leaves 12, enough for the ellipsis alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        s->SetWidth(c.Width);
        EXPECT_EQ(c.Shown, h.Control.ShownCaption(0));
    }
    EXPECT_EQ("", h.Control.ShownCaption(1));
    SetTextMeasure(old);
}

TEST(THeaderControl, WidthsStayWithinTheSectionsLimits) {
    Header h({100});
    THeaderSection* s = h.Control.Sections[0];
    s->SetMinWidth(20);
    s->SetMaxWidth(150);
    s->SetWidth(5);
    EXPECT_EQ(20, s->Width());
    s->SetWidth(400);
    EXPECT_EQ(150, s->Width());
}

TEST(THeaderControl, ClickingASectionReportsItOnlyWhenItAllowsClicks) {
    Header h({100, 50, 80});
    std::vector<int> clicked;
    h.Control.OnSectionClick = [&](THeaderControl*, THeaderSection* s) {
        clicked.push_back(s->Index());
    };
    // Section 1 spans 100 to 150, so 120 hits it well away from the dividers, where a press would
    // start a drag.
    QTest::mouseClick(&h.Control, Qt::LeftButton, {}, QPoint(120, 8));
    h.Control.Sections[2]->AllowClick = false;
    QTest::mouseClick(&h.Control, Qt::LeftButton, {}, QPoint(200, 8));
    QTest::mouseClick(&h.Control, Qt::LeftButton, {}, QPoint(300, 8)); // beyond the sections
    EXPECT_EQ(std::vector<int>{1}, clicked);
}

TEST(THeaderControl, DraggingADividerResizesTheSectionAndReportsTheEnd) {
    Header h({100, 50});
    std::vector<int> resized;
    h.Control.OnSectionResize = [&](THeaderControl*, THeaderSection* s) {
        resized.push_back(s->Index());
    };
    QTest::mousePress(&h.Control, Qt::LeftButton, {}, QPoint(100, 8));
    QTest::mouseMove(&h.Control, QPoint(130, 8));
    EXPECT_EQ(130, h.Control.Sections[0]->Width()) << "the section follows the mouse";
    // The release is 10 pixels beyond the last move, so its own position must count too. The
    // single entry in the list shows that the move itself reported nothing.
    QTest::mouseRelease(&h.Control, Qt::LeftButton, {}, QPoint(140, 8));
    EXPECT_EQ(140, h.Control.Sections[0]->Width());
    EXPECT_EQ(std::vector<int>{0}, resized);

    // Grabbed a few pixels beside the divider, it moves only as far as the mouse moves.
    QTest::mousePress(&h.Control, Qt::LeftButton, {}, QPoint(142, 8));
    QTest::mouseRelease(&h.Control, Qt::LeftButton, {}, QPoint(142, 8));
    EXPECT_EQ(140, h.Control.Sections[0]->Width()) << "a click changes nothing";
    QTest::mousePress(&h.Control, Qt::LeftButton, {}, QPoint(138, 8));
    QTest::mouseMove(&h.Control, QPoint(148, 8));
    QTest::mouseRelease(&h.Control, Qt::LeftButton, {}, QPoint(148, 8));
    // The grab was 2 pixels left of the divider and the mouse moved 10, so 140 becomes 150; a
    // divider that jumped to the mouse would give 148.
    EXPECT_EQ(150, h.Control.Sections[0]->Width());
    h.Control.Sections[0]->SetWidth(140);
    resized.clear();

    // With a tracking handler, the handler decides.
    std::vector<int> proposed;
    h.Control.OnSectionTrack = [&](THeaderControl*, THeaderSection*, int width, TrackState) {
        proposed.push_back(width);
    };
    QTest::mousePress(&h.Control, Qt::LeftButton, {}, QPoint(140, 8));
    QTest::mouseMove(&h.Control, QPoint(160, 8));
    QTest::mouseRelease(&h.Control, Qt::LeftButton, {}, QPoint(160, 8));
    // Press, move and release each propose a width; the handler only records them, so the section
    // stays at 140.
    EXPECT_EQ((std::vector<int>{140, 160, 160}), proposed);
    EXPECT_EQ(140, h.Control.Sections[0]->Width());
}
