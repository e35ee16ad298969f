#pragma once
// A month calendar of whole days: its weeks start on Sunday, it takes the arrow keys, and its
// date never carries a time of day. The date-choice dialog shows one; the date picker drops one
// down. Its six colours can be set by index, as the picker's calendar colours are.
#include "platform/core/DateTime.h"
#include "platform/gui/Colors.h"

#include <QCalendarWidget>

class TMonthCal : public QCalendarWidget {
    Q_OBJECT
public:
    // Colour indices: the background around the month, the day numbers, the title bar and its
    // text, the background of the days, and the days of the neighbouring months.
    enum ColorIndex {
        MCSC_BACKGROUND = 0,
        MCSC_TEXT = 1,
        MCSC_TITLEBK = 2,
        MCSC_TITLETEXT = 3,
        MCSC_MONTHBK = 4,
        MCSC_TRAILINGTEXT = 5,
    };

    // Starts at its natural size, with the focus reachable by Tab.
    explicit TMonthCal(QWidget* parent = nullptr);

    // Selects the day of `value` (its time is ignored); EConvertError for a value that is no date.
    void SetDate(TDateTime value);
    // The selected day at 00:00.
    TDateTime GetDate() const;

    // Sets one of the colours above; an index outside 0..5 is ignored. System colours are
    // resolved to their present values.
    void SetColor(int index, TColor color);
    // The colour last set for `index` as it is drawn.
    QColor GetColor(int index) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Qt writes the title's year in the locale's own digits; the program writes ASCII digits
    // everywhere, as its date fields and lists do.
    void ShowYearInAsciiDigits();
};
