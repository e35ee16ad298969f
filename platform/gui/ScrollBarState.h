#pragma once
// The arithmetic of a scroll bar as the controls rely on it: a range min..max, a page, and a
// position that always lies in min..max - page + 1 (never below min). Every scrolled control keeps
// one of these per bar and shows it through a QScrollBar with SyncScrollBar.
#include <QAbstractSlider>

class QScrollBar;

// What the user did on a scroll bar.
enum ScrollCode {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8
};

// One notch of a mouse wheel.
constexpr int WheelDelta = 120;

class ScrollBarState {
public:
    // Sets range and page; the position is clamped again. A max below min counts as min.
    void SetInfo(int min, int max, int page);
    // Stores `pos` clamped into MinPos()..MaxPos() and returns the stored position.
    int SetPos(int pos);
    int Pos() const { return Position; }
    int Min() const { return RangeMin; }
    int Max() const { return RangeMax; }
    int Page() const { return PageSize; }
    int MinPos() const { return RangeMin; }
    // The highest position: max - page + 1 with a page, max without one; never below min.
    int MaxPos() const;
    // A bar is shown only while the range is larger than the page.
    bool Visible() const { return PageSize <= RangeMax - RangeMin; }

private:
    int RangeMin = 0;
    int RangeMax = 100;
    int PageSize = 0;
    int Position = 0;
};

// The position `pos` moved by `code`: lines by one, pages by `pageStep`, thumb codes to
// `trackPos`; other codes leave it. The result is not clamped (SetPos does that).
int ApplyScrollCode(int pos, ScrollCode code, int trackPos, int pageStep);

// The scroll code of a Qt slider action (SB_ENDSCROLL for none).
ScrollCode ScrollCodeOfAction(int sliderAction);

// Turns wheel deltas into whole steps: `StepUnits` units of delta make one step; what is left
// over is kept for the next turn. A positive delta (wheel away from the user) gives negative
// steps, towards the start.
class WheelAccumulator {
public:
    explicit WheelAccumulator(int stepUnits = 24) : StepUnits(stepUnits) {}
    int Steps(int delta);
    int Remainder = 0;
    int StepUnits;
};

// Shows `state` on `bar` without emitting the bar's signals: Qt's range is 0..MaxPos - min
// offset by min, its page step the page.
void SyncScrollBar(QScrollBar* bar, const ScrollBarState& state);
