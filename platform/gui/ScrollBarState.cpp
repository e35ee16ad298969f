/*
 * Keeps a scroll position inside its range and translates between user input and that position. A
 * Qt slider action becomes a scroll code, ApplyScrollCode turns the code into a wanted position,
 * and SetPos clamps that before it is stored. SyncScrollBar then copies the state to the widget.
 */
#include "platform/gui/ScrollBarState.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

void ScrollBarState::SetInfo(int min, int max, int page) {
    RangeMin = min;
    RangeMax = std::max(min, max);
    PageSize = std::max(0, page);
    // Must come last: the clamp reads the three fields set above.
    SetPos(Position);
}

// Range 0..100 with page 10 gives 91, so the last page shows 91..100. With page 200 the result
// would be -99 and is raised to 0.
int ScrollBarState::MaxPos() const {
    // Computed in 64 bits: a page of 0 against a range near INT_MAX must not overflow.
    long long top = PageSize > 0 ? (long long)RangeMax - PageSize + 1 : RangeMax;
    return int(std::max<long long>(RangeMin, top));
}

int ScrollBarState::SetPos(int pos) {
    Position = std::clamp(pos, MinPos(), MaxPos());
    return Position;
}

int ApplyScrollCode(int pos, ScrollCode code, int trackPos, int pageStep) {
    switch (code) {
    case SB_LINEUP:
        return pos - 1;
    case SB_LINEDOWN:
        return pos + 1;
    case SB_PAGEUP:
        return pos - pageStep;
    case SB_PAGEDOWN:
        return pos + pageStep;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return trackPos;
    default:
        return pos;
    }
}

ScrollCode ScrollCodeOfAction(int sliderAction) {
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_ENDSCROLL;
    }
}

// The sign flips on entry. With StepUnits 24, a delta of 30 makes Remainder -30, which returns -1
// and keeps -6.
int WheelAccumulator::Steps(int delta) {
    Remainder -= delta;
    int steps = 0;
    if (Remainder >= StepUnits) {
        steps = Remainder / StepUnits;
        Remainder -= steps * StepUnits;
    } else if (Remainder < 0 && -Remainder >= StepUnits) {
        steps = -((-Remainder) / StepUnits);
        Remainder -= steps * StepUnits;
    }
    return steps;
}

void SyncScrollBar(QScrollBar* bar, const ScrollBarState& state) {
    QSignalBlocker block(bar);
    // The range goes before the value, because Qt clamps a value to the range it has at that
    // moment.
    bar->setRange(state.MinPos(), state.MaxPos());
    bar->setPageStep(std::max(1, state.Page()));
    bar->setSingleStep(1);
    bar->setValue(state.Pos());
}
