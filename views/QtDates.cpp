#include "views/QtDates.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/QtText.h"

#include <algorithm>
#include <cctype>
#include <string>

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

bool StartsWithNoCase(const AnsiString& text, size_t at, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

// Collects the Qt format. Text to be shown as it is waits until the next field, so that it is
// quoted as one piece: Qt reads two quoted pieces side by side ('a''t') as one with a quote in it.
class QtFormatWriter {
public:
    void Literal(const QString& text) { Pending += text; }
    void Field(const QString& field) {
        Flush();
        Out += field;
    }
    QString Finish() {
        Flush();
        return Out;
    }

private:
    void Flush() {
        if (Pending.isEmpty())
            return;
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

void Convert(const AnsiString& format, QtFormatWriter& out, int depth) {
    bool afterHour = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\'' || c == '"') {
            const size_t end = format.find(c, i + 1);
            const size_t stop = end == AnsiString::npos ? format.size() : end;
            out.Literal(ToQt(format.substr(i + 1, stop - i - 1)));
            i = stop == format.size() ? stop : stop + 1;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            // A whole UTF-8 character is one literal.
            const size_t length =
                std::min(Utf8SequenceLength(static_cast<unsigned char>(c)), format.size() - i);
            out.Literal(ToQt(format.substr(i, length)));
            i += length;
            continue;
        }
        if (lower == 'a') {
            bool matched = false;
            for (const char* marker : {"am/pm", "a/p", "ampm"}) {
                if (StartsWithNoCase(format, i, marker)) {
                    out.Field(QStringLiteral("AP"));
                    i += std::char_traits<char>::length(marker);
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        size_t run = 1;
        while (i + run < format.size() &&
               std::tolower(static_cast<unsigned char>(format[i + run])) == lower)
            ++run;
        switch (lower) {
        case 'd':
            if (run >= 5 && depth == 0)
                Convert(run == 5 ? FormatSettings.ShortDateFormat : FormatSettings.LongDateFormat,
                        out, depth + 1);
            else
                out.Field(Repeat('d', std::min<size_t>(run, 4)));
            afterHour = false;
            break;
        case 'm':
            if (run >= 3)
                out.Field(Repeat('M', run == 3 ? 3 : 4));
            else
                out.Field(Repeat(afterHour ? 'm' : 'M', run));
            afterHour = false;
            break;
        case 'y':
            out.Field(Repeat('y', run <= 2 ? 2 : 4));
            afterHour = false;
            break;
        case 'h':
            out.Field(Repeat(TwelveHourClock(format) ? 'h' : 'H', run == 1 ? 1 : 2));
            afterHour = true;
            break;
        case 'n':
            out.Field(Repeat('m', run == 1 ? 1 : 2));
            afterHour = false;
            break;
        case 's':
            out.Field(Repeat('s', run == 1 ? 1 : 2));
            afterHour = false;
            break;
        case 'z':
            out.Field(Repeat('z', run >= 3 ? 3 : 1));
            afterHour = false;
            break;
        case 't':
            if (depth == 0)
                Convert(run == 1 ? FormatSettings.ShortTimeFormat : FormatSettings.LongTimeFormat,
                        out, depth + 1);
            afterHour = false;
            break;
        case 'c':
            if (depth == 0) {
                Convert(FormatSettings.ShortDateFormat, out, depth + 1);
                out.Literal(QStringLiteral(" "));
                Convert(FormatSettings.LongTimeFormat, out, depth + 1);
            }
            afterHour = false;
            break;
        case '/':
            out.Literal(QString(qsizetype(run), QLatin1Char(FormatSettings.DateSeparator)));
            break;
        case ':':
            out.Literal(QString(qsizetype(run), QLatin1Char(FormatSettings.TimeSeparator)));
            break;
        default:
            out.Literal(ToQt(format.substr(i, run)));
            break;
        }
        i += run;
    }
}

} // namespace

QString QtDisplayFormat(const AnsiString& format) {
    QtFormatWriter out;
    Convert(format, out, 0);
    return out.Finish();
}
