#pragma once
// Dates between the program's TDateTime and Qt's date classes, and the program's date and time
// format texts (FormatSettings tokens) as Qt display formats, for the controls that show dates
// through Qt's own date widgets.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <QDateTime>
#include <QString>

// The day of `value`; EConvertError for a value outside years 1..9999.
QDate ToQDate(TDateTime value);
// The day and the time to the millisecond; EConvertError as above.
QDateTime ToQDateTime(TDateTime value);
// Midnight of `date`; EConvertError for an invalid date.
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& value);

// The Qt display format that shows what FormatDateTime(format, ...) would: FormatSettings'
// separators for '/' and ':', the named formats (ddddd, t, c ...) expanded, m as minutes right
// after an hour, 12-hour clocks when an am/pm marker is in the format, other letters quoted as
// text.
QString QtDisplayFormat(const AnsiString& format);

// `text` with the digits of every script as ASCII digits: the program shows dates and times in
// these digits whatever the locale ("24/11/2026" for "٢٤/١١/٢٠٢٦").
QString WithLatinDigits(const QString& text);
