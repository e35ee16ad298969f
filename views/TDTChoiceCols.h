#pragma once
// The six colours of a date picker's drop-down calendar. Setting one passes it on to the
// picker's calendar at once (as its present RGB value) and keeps it.
#include "platform/core/Exception.h"
#include "platform/gui/Colors.h"

#include <array>

class TDateTimeChoice;

class TDTChoiceCols {
public:
    // Two system colours that only the calendar uses: the title bar of the active window and the
    // text of an inactive one.
    static constexpr TColor clActiveCaption = SystemColor(2);
    static constexpr TColor clInactiveCaptionText = SystemColor(19);

    // `owner` is not owned; it may be null for a set of colours that only holds values.
    explicit TDTChoiceCols(TDateTimeChoice* owner);
    TDTChoiceCols(const TDTChoiceCols&) = delete;
    TDTChoiceCols& operator=(const TDTChoiceCols&) = delete;

    // By the calendar's colour index (TMonthCal::ColorIndex); an index outside 0..5 is ignored.
    void SetColor(int index, TColor color);
    TColor GetColor(int index) const;
    // Passes all six on again, in index order (after the picker was rebuilt).
    void SetAllColors();
    // Copies the six colours of `source`; a null source raises EConvertError.
    void Assign(const TDTChoiceCols* source);

    TColor BackColor() const { return GetColor(0); }
    TColor TextColor() const { return GetColor(1); }
    TColor TitleBackColor() const { return GetColor(2); }
    TColor TitleTextColor() const { return GetColor(3); }
    TColor MonthBackColor() const { return GetColor(4); }
    TColor TrailingTextColor() const { return GetColor(5); }
    void SetBackColor(TColor color) { SetColor(0, color); }
    void SetTextColor(TColor color) { SetColor(1, color); }
    void SetTitleBackColor(TColor color) { SetColor(2, color); }
    void SetTitleTextColor(TColor color) { SetColor(3, color); }
    void SetMonthBackColor(TColor color) { SetColor(4, color); }
    void SetTrailingTextColor(TColor color) { SetColor(5, color); }

    // A colour as it is drawn now, the two caption colours above included.
    static QColor ColorToRGB(TColor color);

private:
    TDateTimeChoice* Owner;
    std::array<TColor, 6> Colors{clWindow, clWindowText, clActiveCaption,
                                 clWhite,  clWhite,      clInactiveCaptionText};
};
