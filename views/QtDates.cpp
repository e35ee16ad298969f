/*
 * Converts between TDateTime and Qt's date classes by way of separate calendar and clock fields.
 * Format texts are translated piece by piece: Convert maps each piece to a Qt field or to literal
 * text, and a writer collects the result and decides on quoting. For a named format Convert calls
 * itself on a text from FormatSettings with the same writer, so the result depends on the settings
 * at the time of the call. The last function works on text that is already formatted.
 */
#include "views/QtDates.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatPieces.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/QtText.h"

#include <algorithm>

QDate ToQDate(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return QDate(year, month, day);
}

QDateTime ToQDateTime(TDateTime value) {
    int hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(value, hour, min, sec, msec);
    return QDateTime(ToQDate(value), QTime(hour, min, sec, msec));
}

TDateTime FromQDate(const QDate& date) {
    // An invalid QDate reports 0 for year, month and day, so the check comes before these are
    // read.
    if (!date.isValid())
        throw EConvertError("Invalid date");
    return EncodeDate(date.year(), date.month(), date.day());
}

TDateTime FromQDateTime(const QDateTime& value) {
    const QTime time = value.time();
    return CombineDateTime(FromQDate(value.date()),
                           EncodeTime(time.hour(), time.minute(), time.second(), time.msec()));
}

namespace {

// Collects the Qt format. Text to be shown as it is waits until the next field, so that it is
// quoted as one piece: Qt reads two quoted pieces side by side ('a''t') as one with a quote in it.
class QtFormatWriter {
public:
    void Literal(const QString& text) { Pending += text; }
    void Field(const QString& field) {
        // Waiting text belongs in front of this field, so it is written out first.
        Flush();
        Out += field;
    }
    // Text after the last field is still waiting here; without the flush a closing literal would
    // be lost.
    QString Finish() {
        Flush();
        return Out;
    }

private:
    void Flush() {
        if (Pending.isEmpty())
            return;
        // Qt can read letters as fields and the apostrophe as a quote, so only text without either
        // may stand unquoted: ". " goes out as it is, while "o'clock" becomes 'o''clock'.
        bool plain = true;
        for (QChar c : Pending)
            plain &= !c.isLetter() && c != QLatin1Char('\'');
        if (plain) {
            Out += Pending;
        } else {
            QString quoted = Pending;
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            Out += QLatin1Char('\'') + quoted + QLatin1Char('\'');
        }
        Pending.clear();
    }

    QString Out;
    QString Pending;
};

QString Repeat(char letter, size_t count) {
    return QString(qsizetype(count), QLatin1Char(letter));
}

// `depth` is 0 for the caller's format and 1 inside a named one. There T and C add nothing and
// five or more D count as four, so a settings text that contains a named format cannot recurse
// without end.
void Convert(const AnsiString& format, QtFormatWriter& out, int depth) {
    // Decided for each format text, so an expanded time format follows its own am/pm marker and
    // not that of the format around it.
    const bool twelveHour = TwelveHourClock(format);
    for (const TFormatPiece& piece : FormatPieces(format)) {
        const size_t run = piece.Count;
        switch (piece.Kind) {
        case TFormatPiece::Literal:
            out.Literal(ToQt(piece.Text));
            continue;
        case TFormatPiece::Separator:
            // Sent as a literal, so a separator that is a letter gets quoted.
            out.Literal(QString(qsizetype(run),
                                QLatin1Char(piece.Letter == '/' ? FormatSettings.DateSeparator
                                                                : FormatSettings.TimeSeparator)));
            continue;
        case TFormatPiece::HalfDay:
            out.Field(QStringLiteral("AP"));
            continue;
        case TFormatPiece::Field:
            break;
        }
        switch (piece.Letter) {
        case 'D':
            if (run >= 5 && depth == 0)
                Convert(run == 5 ? FormatSettings.ShortDateFormat : FormatSettings.LongDateFormat,
                        out, depth + 1);
            else
                out.Field(Repeat('d', std::min<size_t>(run, 4)));
            break;
        case 'M':
            out.Field(Repeat('M', run >= 3 ? (run == 3 ? 3 : 4) : run));
            break;
        case 'Y':
            // Qt has only yy and yyyy for years, so a run of three becomes four.
            out.Field(Repeat('y', run <= 2 ? 2 : 4));
            break;
        case 'H':
            out.Field(Repeat(twelveHour ? 'h' : 'H', run == 1 ? 1 : 2));
            break;
        case 'N':
            out.Field(Repeat('m', run == 1 ? 1 : 2));
            break;
        case 'S':
            out.Field(Repeat('s', run == 1 ? 1 : 2));
            break;
        case 'Z':
            out.Field(Repeat('z', run >= 3 ? 3 : 1));
            break;
        case 'T':
            if (depth == 0)
                Convert(run == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                        out, depth + 1);
            break;
        case 'C':
            if (depth == 0) {
                Convert(FormatSettings.ShortDateFormat, out, depth + 1);
                out.Literal(QStringLiteral(" "));
                Convert(FormatSettings.LongTimeFormat, out, depth + 1);
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

QString QtDisplayFormat(const AnsiString& format) {
    QtFormatWriter out;
    Convert(format, out, 0);
    return out.Finish();
}

QString WithLatinDigits(const QString& text) {
    // Works on whole code points, since some scripts have digits beyond the 16-bit range, where
    // one QChar holds only half of a character.
    QList<uint> characters = text.toUcs4();
    bool changed = false;
    for (uint& c : characters) {
        // The digits the date reader takes, so that a field never shows one it would refuse.
        if (const int digit = DecimalDigitValue(c); c >= 0x80 && digit >= 0) {
            c = uint('0' + digit);
            changed = true;
        }
    }
    if (!changed)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()),
                             characters.size());
}
