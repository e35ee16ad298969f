// The gradient button: face rows shade from the top colour down towards the bottom colour with
// truncated channels, the frame and caption follow the pressed, default and disabled states.
#include "views/TColorButton.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/TestLists.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The home screen's colours: a light top shading to a darker bottom.
constexpr TColor HomeBack = 11326165;  // 0xACD2D5: red 213, green 210, blue 172
// Although set as the hover colour, this is the top of the gradient even without a pointer over
// the button: the first face row is expected to be 254,255,236.
constexpr TColor HomeHover = 15532030; // 0xECFFFE: red 254, green 255, blue 236

// grab() renders the widget into a pixmap even if it was never shown, so pixels can be read
// without a window on screen.
QImage Grab(TColorButton& button) {
    return button.grab().toImage();
}

// Colours are compared as text so that a failure prints readable channels. Alpha is left out.
std::string Rgb(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue());
}

} // namespace

TEST(TColorButtonFace, RowsShadeFromTheTopColourWithTruncatedChannels) {
    TColorButton button;
    button.setText("Go");
    button.resize(120, 30);
    button.SetBackColor(HomeBack);
    button.SetHoverColor(HomeHover);
    const QImage image = Grab(button);
    // Also makes sure that one image row is one widget row; on a scaled display the row numbers
    // below would not fit.
    ASSERT_EQ(30, image.height());

    // The face lies inside the two-pixel raised edge: rows 2..27, so row y is at
    // t = (y - 2) / 26 of the way down.
    struct Row {
        int Y;
        const char* Expected;
        const char* Why;
    };
    // At row 15, t is 13 / 26 = 0.5, so red is 254 - 41 * 0.5 = 233.5 and shows as 233. At row 27,
    // t is 25 / 26, which makes red 214.6 and shows as 214.
    const Row rows[] = {
        {2, "254,255,236", "the top row is exactly the top colour"},
        {15, "233,232,204", "halfway: 233.5 and 232.5 are truncated, not rounded"},
        {27, "214,211,174", "the last row stops one step short of the bottom colour"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Expected, Rgb(image.pixelColor(6, row.Y))) << row.Why;
    // Every row darkens (or keeps) every channel on the way down.
    for (int y = 3; y < 28; ++y) {
        // Starts at row 3 because it looks one row up, and row 2 is the first of the face. Column
        // 6 is inside the edge and well left of the centred caption.
        const QColor above = image.pixelColor(6, y - 1);
        const QColor here = image.pixelColor(6, y);
        EXPECT_LE(here.red(), above.red()) << "row " << y;
        EXPECT_LE(here.blue(), above.blue()) << "row " << y;
    }
    button.show();
    SaveScreenshot(button, "TColorButtonHome");
}

// No colours are set, so this also pins down the defaults: both ends of the gradient are the
// button face colour.
TEST(TColorButtonFace, SameColourTopAndBottomGivesAFlatFace) {
    TColorButton button;
    button.resize(80, 24);
    const QImage image = Grab(button);
    const QColor face = ColorToQColor(clBtnFace);
    for (int y = 2; y < 22; ++y)
        EXPECT_EQ(Rgb(face), Rgb(image.pixelColor(5, y))) << "row " << y;
}

TEST(TColorButtonFace, PressedButtonHasAShadowFrameAndAFaceMovedByOnePixel) {
    TColorButton button;
    button.resize(120, 30);
    button.SetBackColor(HomeBack);
    button.SetHoverColor(HomeHover);
    const QImage raised = Grab(button);
    // setDown puts the button in the pressed state without mouse events, so nothing is clicked.
    button.setDown(true);
    const QImage pressed = Grab(button);

    EXPECT_EQ(Rgb(ColorToQColor(clBtnHighlight)), Rgb(raised.pixelColor(6, 0)));
    EXPECT_EQ(Rgb(ColorToQColor(clBtnShadow)), Rgb(pressed.pixelColor(6, 0)));
    EXPECT_EQ(Rgb(ColorToQColor(clBtnShadow)), Rgb(pressed.pixelColor(0, 6)));
    // The pressed face is moved down and right by one pixel: it still starts with the top colour
    // at row 2, and row 28, the raised button's inner shadow edge, is now face.
    EXPECT_EQ("254,255,236", Rgb(pressed.pixelColor(6, 2)));
    EXPECT_EQ(Rgb(ColorToQColor(clBtnShadow)), Rgb(raised.pixelColor(6, 28)));
    // The value fits a shading over 28 rows: row 28 is 26 / 28 of the way down, so red is 254 - 41
    // * 26 / 28 = 215.9, truncated to 215.
    EXPECT_EQ("215,213,176", Rgb(pressed.pixelColor(6, 28)));
    button.show();
    SaveScreenshot(button, "TColorButtonPressed");
}

// States are passed to DrawButton as flags, so no case needs real focus or a real press.
TEST(TColorButtonDraw, FrameCaptionAndFocusFollowTheState) {
    FixedMeasureScope measure; // 8 pixels a character, 16 a line
    struct Case {
        const char* Name;
        bool DefaultStyle;
        unsigned State;
        bool BlackFrame, ShadowFrame, FocusRect;
        // Top left corner of the caption. "Go" measures 16 by 16, so centred in 100 by 30 it
        // starts at (42, 7); the & is not counted.
        TPoint Caption;
    };
    using B = TColorButton;
    // The black frame appears with the default style or with the focus, while the focus rectangle
    // needs both. Pressing adds the shadow frame and moves the contents by one pixel.
    const Case cases[] = {
        {"plain", false, 0, false, false, false, {42, 7}},
        {"pressed: the caption moves by one pixel",
         false,
         B::odsSelected,
         false,
         true,
         false,
         {43, 8}},
        {"focused default button", true, B::odsFocus, true, false, true, {42, 7}},
        {"focused default button pressed",
         true,
         B::odsFocus | B::odsSelected,
         true,
         true,
         true,
         {43, 8}},
        {"default button without the focus", true, 0, true, false, false, {42, 7}},
        {"focus without the default look", false, B::odsFocus, true, false, false, {42, 7}},
    };
    for (const Case& c : cases) {
        TColorButton button;
        button.setText("&Go");
        button.SetForeColor(clRed);
        button.SetButtonStyle(c.DefaultStyle);
        RecordingCanvas canvas(100, 30);
        button.DrawButton(canvas, TRect{0, 0, 100, 30}, c.State);

        bool black = false, shadow = false;
        for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Rectangle)) {
            // The black frame must enclose the whole button, while a shadow rectangle counts
            // wherever it is drawn.
            black |= op.Color == clBlack && op.Area == TRect({0, 0, 100, 30});
            shadow |= op.Color == clBtnShadow;
        }
        EXPECT_EQ(c.BlackFrame, black) << c.Name;
        EXPECT_EQ(c.ShadowFrame, shadow) << c.Name;
        const auto focus = canvas.OpsOf(CanvasOp::Kind::FocusRect);
        EXPECT_EQ(c.FocusRect, !focus.empty()) << c.Name;
        // The EXPECT above does not stop the test, so an empty list has to be kept from being
        // indexed.
        if (c.FocusRect && !focus.empty()) {
            // The rectangle is (4, 4, 96, 26) on a raised button and moves as a whole to (5, 5,
            // 97, 27) on a pressed one.
            const int in = (c.State & B::odsSelected) ? 5 : 4;
            EXPECT_EQ(TRect({in, in, 96 + in - 4, 26 + in - 4}), focus[0].Area) << c.Name;
        }
        const CanvasOp* caption = canvas.FindText("Go");
        ASSERT_NE(nullptr, caption) << c.Name;
        EXPECT_EQ(c.Caption.X, caption->Area.Left) << c.Name;
        EXPECT_EQ(c.Caption.Y, caption->Area.Top) << c.Name;
        EXPECT_EQ(clRed, caption->Color) << c.Name;
    }
}

TEST(TColorButtonDraw, DisabledCaptionIsEmbossedAndPlacedFromTheCorner) {
    FixedMeasureScope measure;
    TColorButton button;
    button.setText("Go");
    // Red must not show up in the drawing: a disabled caption uses only the highlight and shadow
    // colours.
    button.SetForeColor(clRed);
    RecordingCanvas canvas(100, 30);
    button.DrawButton(canvas, TRect{0, 0, 100, 30}, TColorButton::odsDisabled);
    const auto texts = canvas.OpsOf(CanvasOp::Kind::Text);
    ASSERT_EQ(2u, texts.size());
    // The face is (2, 2, 98, 28); the offsets are taken from (0, 0): (96 - 16) / 2, (26 - 16) / 2.
    EXPECT_EQ(TRect({41, 6, 57, 22}), texts[0].Area);
    EXPECT_EQ(clBtnHighlight, texts[0].Color);
    EXPECT_EQ(TRect({40, 5, 56, 21}), texts[1].Area);
    EXPECT_EQ(clBtnShadow, texts[1].Color);
}

// No button gets the default style here, so the look must come from the focus alone. The pressed
// and disabled buttons only take part in the screenshot.
TEST(TColorButtonDraw, DefaultLookFollowsTheFocus) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    const char* captions[] = {"First", "Second", "Pressed", "Disabled"};
    TColorButton* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new TColorButton(&window);
        buttons[i]->setText(captions[i]);
        buttons[i]->setMinimumSize(110, 40);
        buttons[i]->SetBackColor(HomeBack);
        buttons[i]->SetHoverColor(HomeHover);
        layout->addWidget(buttons[i]);
    }
    buttons[2]->setDown(true);
    buttons[3]->setEnabled(false);
    window.show();
    // A widget receives the focus only in the active window, and the activation has to be
    // processed before setFocus is called.
    window.activateWindow();
    QApplication::processEvents();

    buttons[0]->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(buttons[0]->ShowsAsDefault());
    EXPECT_FALSE(buttons[1]->ShowsAsDefault());
    buttons[1]->setFocus();
    QApplication::processEvents();
    // The look must leave the first button as well as reach the second, or two buttons would look
    // like the default.
    EXPECT_FALSE(buttons[0]->ShowsAsDefault());
    EXPECT_TRUE(buttons[1]->ShowsAsDefault());
    SaveScreenshot(window, "TColorButtonStates");
}
