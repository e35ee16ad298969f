#include "views/SessionColumns.h"

#include "document/Period.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"

AnsiString DayBarCaption() {
    return AppLanguages.Text("TimeSpan") + " " + AppLanguages.Text("sessionlist.h24");
}

AnsiString UsualTimeSpanText() {
    // A whole day: two-digit months, days and hours, and both halves of a 12-hour clock.
    const TDateTime day = EncodeDate(2026, 12, 31);
    return DateToStr(day) + " " + ShortTimeText(day) + " - " +
           ShortTimeText(day + EncodeTime(23, 59, 59, 0));
}

AnsiString UsualLengthText() {
    // Lengths are written H:MM, as DurationHM does.
    return "999:59";
}

int TimeSpanWidth(const Period& session, const TextMeasure& measure, const QFont& font) {
    return measure.TextWidth(font, session.TimeSpanText(true)) + (session.Stopped ? 0 : ClockRoom);
}
