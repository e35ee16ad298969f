#include "platform/gui/LocaleFormats.h"

#include "platform/core/FormatPieces.h"
#include "platform/core/Text.h"
#include "platform/gui/QtText.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One piece of a Qt date or time format: a field (its letter and how often it is repeated) or
// literal text (Letter null).
struct QtPiece {
    QChar Letter;
    int Count = 0;
    QString Text;
};

enum class PieceKind { Literal, Date, Time, HalfDay, Other };

PieceKind KindOf(const QtPiece& piece) {
    switch (piece.Letter.unicode()) {
    case 0:
        return PieceKind::Literal;
    case 'd':
    case 'M':
    case 'y':
        return PieceKind::Date;
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 'z':
        return PieceKind::Time;
    case 'a':
        return PieceKind::HalfDay;
    default:
        return PieceKind::Other;
    }
}

std::vector<QtPiece> SplitQtFormat(const QString& format) {
    std::vector<QtPiece> pieces;
    auto literal = [&pieces](const QString& text) {
        if (!pieces.empty() && pieces.back().Letter.isNull())
            pieces.back().Text += text;
        else
            pieces.push_back({QChar(), 0, text});
    };
    const QString fields = QStringLiteral("dMyhHmszaABt");
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            // 'text' is literal, and '' a quote, inside quoted text too.
            QString text;
            qsizetype j = i + 1;
            if (j < format.size() && format[j] == u'\'') {
                literal(QStringLiteral("'"));
                i = j + 1;
                continue;
            }
            while (j < format.size()) {
                if (format[j] == u'\'') {
                    if (j + 1 < format.size() && format[j + 1] == u'\'') {
                        text += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += format[j++];
            }
            literal(text);
            i = j + 1;
            continue;
        }
        if (!fields.contains(c)) {
            literal(QString(c));
            ++i;
            continue;
        }
        if (c == u'a' || c == u'A') {
            // a, A, ap, AP, Ap and aP all stand for the half of the day; the letters say how it
            // is written (see HalfDayText).
            const qsizetype length =
                (i + 1 < format.size() && (format[i + 1] == u'p' || format[i + 1] == u'P')) ? 2 : 1;
            pieces.push_back({QChar(u'a'), 1, format.mid(i, length)});
            i += length;
            continue;
        }
        if (c == u'B') {
            // The day period (B, BBBB: "in the afternoon") is the half of the day in its
            // locale's words, written as the locale gives them.
            qsizetype length = 1;
            while (i + length < format.size() && format[i + length] == c)
                ++length;
            pieces.push_back({QChar(u'a'), 1, QStringLiteral("B")});
            i += length;
            continue;
        }
        int count = 1;
        while (i + count < format.size() && format[i + count] == c)
            ++count;
        pieces.push_back({c, count, {}});
        i += count;
    }
    return pieces;
}

// Where the visible text of a literal starts, past the direction marks in front.
qsizetype PastDirectionMarks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && IsDirectionMark(text[at].unicode()))
        ++at;
    return at;
}

// The first visible character of the literal text between two fields of `kind`, when it can
// stand for the separator of FormatDateTime ('/' or ':'): one ASCII sign. Null when there is none.
QChar SeparatorOf(const std::vector<QtPiece>& pieces, PieceKind kind) {
    for (size_t k = 1; k + 1 < pieces.size(); ++k) {
        if (KindOf(pieces[k]) != PieceKind::Literal || KindOf(pieces[k - 1]) != kind ||
            KindOf(pieces[k + 1]) != kind)
            continue;
        const QString& text = pieces[k].Text;
        const qsizetype at = PastDirectionMarks(text);
        if (at == text.size())
            continue;
        const QChar c = text[at];
        if (c.unicode() > ' ' && c.unicode() < 0x7F && !c.isLetterOrNumber() && c != u'\'' &&
            c != u'"')
            return c;
        return {};
    }
    return {};
}

// Literal text in FormatDateTime's tokens: quoted where it holds letters (which would be read
// as fields) or the signs that have a meaning of their own there.
AnsiString LiteralTokens(const QString& text) {
    bool plain = true;
    for (QChar c : text)
        plain &= !(c.unicode() < 0x80 && (c.isLetter() || QStringLiteral("/:'\"").contains(c)));
    if (plain)
        return FromQt(text);
    if (!text.contains(u'"'))
        return "\"" + FromQt(text) + "\"";
    QString quoted = text;
    quoted.remove(u'\'');
    return "'" + FromQt(quoted) + "'";
}

AnsiString Repeated(char letter, int count) {
    return AnsiString(static_cast<size_t>(count), letter);
}

// Text that only frames a field: blanks, the commas of several scripts and, on its side of the
// field, a bracket.
bool FramesField(QChar c) {
    return c.isSpace() || QStringLiteral(",\u060C\uFF0C\u3001").contains(c);
}
bool FramesBefore(QChar c) {
    return FramesField(c) || c.category() == QChar::Punctuation_Open;
}
bool FramesAfter(QChar c) {
    return FramesField(c) || c.category() == QChar::Punctuation_Close;
}

// The pieces without the fields FormatDateTime cannot show (the time zone), each taken out with
// the text that only framed it, so "H:mm:ss (t)", "HH:mm:ss, t" and "t HH:mm:ss" leave nothing
// behind. A field between two others leaves one blank where a blank was.
std::vector<QtPiece> WithoutUnshownFields(const std::vector<QtPiece>& pieces) {
    std::vector<QtPiece> kept;
    bool dropped = false;
    bool blankDropped = false;
    for (const QtPiece& piece : pieces) {
        if (KindOf(piece) == PieceKind::Other) {
            if (!kept.empty() && KindOf(kept.back()) == PieceKind::Literal) {
                QString& text = kept.back().Text;
                while (!text.isEmpty() && FramesBefore(text.back())) {
                    blankDropped |= text.back().isSpace();
                    text.chop(1);
                }
                if (text.isEmpty())
                    kept.pop_back();
            }
            dropped = true;
            continue;
        }
        QtPiece next = piece;
        if (dropped && KindOf(next) == PieceKind::Literal) {
            qsizetype start = 0;
            while (start < next.Text.size() && FramesAfter(next.Text[start]))
                blankDropped |= next.Text[start++].isSpace();
            next.Text.remove(0, start);
            if (next.Text.isEmpty())
                continue;
        }
        if (dropped && blankDropped && !kept.empty()) {
            if (KindOf(kept.back()) == PieceKind::Literal)
                kept.back().Text += u' ';
            else
                kept.push_back({QChar(), 0, QStringLiteral(" ")});
        }
        if (KindOf(next) == PieceKind::Literal && !kept.empty() &&
            KindOf(kept.back()) == PieceKind::Literal)
            kept.back().Text += next.Text;
        else
            kept.push_back(next);
        dropped = false;
        blankDropped = false;
    }
    return kept;
}

// A Qt date or time format written in the tokens of FormatDateTime; the separators found between
// date fields and between time fields become '/' and ':'. Time zones are left out.
AnsiString FormatTokens(const QString& qtFormat, QChar dateSeparator, QChar timeSeparator) {
    const std::vector<QtPiece> pieces = WithoutUnshownFields(SplitQtFormat(qtFormat));
    AnsiString out;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const QtPiece& piece = pieces[k];
        const int n = piece.Count;
        switch (piece.Letter.unicode()) {
        case 0: {
            QString text = piece.Text;
            const PieceKind before = k > 0 ? KindOf(pieces[k - 1]) : PieceKind::Literal;
            const PieceKind after =
                k + 1 < pieces.size() ? KindOf(pieces[k + 1]) : PieceKind::Literal;
            const qsizetype at = PastDirectionMarks(text);
            if (before == after && at < text.size()) {
                // Direction marks before the separator stay where the locale puts them.
                if (before == PieceKind::Date && !dateSeparator.isNull() &&
                    text[at] == dateSeparator) {
                    out += LiteralTokens(text.left(at)) + '/';
                    text.remove(0, at + 1);
                } else if (before == PieceKind::Time && !timeSeparator.isNull() &&
                           text[at] == timeSeparator) {
                    out += LiteralTokens(text.left(at)) + ':';
                    text.remove(0, at + 1);
                }
            }
            out += LiteralTokens(text);
            break;
        }
        case 'd':
            out += Repeated('d', std::min(n, 4));
            break;
        case 'M':
            out += Repeated('m', std::min(n, 4));
            break;
        case 'y':
            // Years are written in full: "05.03.26" would be ambiguous in an exported file and
            // in a date field.
            out += "yyyy";
            break;
        case 'h':
        case 'H':
            out += n == 1 ? "h" : "hh";
            break;
        case 'm':
            out += n == 1 ? "n" : "nn";
            break;
        case 's':
            out += n == 1 ? "s" : "ss";
            break;
        case 'z':
            out += n == 1 ? "z" : "zzz";
            break;
        case 'a':
            out += "ampm";
            break;
        default:
            break;
        }
    }
    return Trim(out);
}

// The one-byte separator that stands for a locale's separator: itself when it is ASCII, a blank
// for the spaces some locales group digits with, else `other`.
char SeparatorByte(const QString& separator, char other) {
    if (separator.size() != 1)
        return other;
    const QChar c = separator[0];
    if (c.isSpace())
        return ' ';
    if (c.unicode() > ' ' && c.unicode() < 0x7F)
        return static_cast<char>(c.unicode());
    if (c == QChar(0x2019))
        return '\'';
    return other;
}

// The am/pm text as a format writes it: A and AP upper-case the locale's text, a and ap
// lower-case it, Ap and aP keep it as it is.
QString HalfDayText(const QString& text, const QString& field) {
    if (field == u"A" || field == u"AP")
        return text.toUpper();
    if (field == u"a" || field == u"ap")
        return text.toLower();
    return text;
}

// The letters of the first am/pm field in `formats`, empty when none has one.
QString HalfDayField(std::initializer_list<QString> formats) {
    for (const QString& format : formats)
        for (const QtPiece& piece : SplitQtFormat(format))
            if (piece.Letter == u'a')
                return piece.Text;
    return {};
}

bool IsCLocale(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

// The locale in the script a modifier names ("sr_RS@latin", "@cyrillic", "@devanagari"); the
// plain locale for any other modifier ("@euro") and where Qt has no such locale.
QLocale InScriptOf(const QLocale& locale, const QString& modifier) {
    for (int s = QLocale::AnyScript + 1; s <= QLocale::LastScript; ++s) {
        const auto script = static_cast<QLocale::Script>(s);
        if (QLocale::scriptToString(script).compare(modifier, Qt::CaseInsensitive) != 0 &&
            QLocale::scriptToCode(script).compare(modifier, Qt::CaseInsensitive) != 0)
            continue;
        const QLocale scripted(locale.language(), script, locale.territory());
        if (scripted.language() == locale.language() && scripted.script() == script)
            return scripted;
        return locale;
    }
    return locale;
}

} // namespace

TFormatSettings LocaleFormatSettings(const QLocale& numbers, const QLocale& dates) {
    TFormatSettings settings;
    if (!IsCLocale(numbers)) {
        settings.DecimalSeparator = SeparatorByte(numbers.decimalPoint(), '.');
        if (settings.DecimalSeparator == ' ')
            settings.DecimalSeparator = '.';
        settings.ThousandSeparator = SeparatorByte(numbers.groupSeparator(), 0);
        if (settings.ThousandSeparator == settings.DecimalSeparator)
            settings.ThousandSeparator = 0;
    }
    if (!IsCLocale(dates)) {
        const QString shortDate = dates.dateFormat(QLocale::ShortFormat);
        const QString shortTime = dates.timeFormat(QLocale::ShortFormat);
        const QChar dateSeparator = SeparatorOf(SplitQtFormat(shortDate), PieceKind::Date);
        const QChar timeSeparator = SeparatorOf(SplitQtFormat(shortTime), PieceKind::Time);
        if (!dateSeparator.isNull())
            settings.DateSeparator = static_cast<char>(dateSeparator.unicode());
        if (!timeSeparator.isNull())
            settings.TimeSeparator = static_cast<char>(timeSeparator.unicode());
        settings.ShortDateFormat = FormatTokens(shortDate, dateSeparator, timeSeparator);
        settings.LongDateFormat =
            FormatTokens(dates.dateFormat(QLocale::LongFormat), dateSeparator, timeSeparator);
        settings.ShortTimeFormat = FormatTokens(shortTime, dateSeparator, timeSeparator);
        settings.LongTimeFormat =
            FormatTokens(dates.timeFormat(QLocale::LongFormat), dateSeparator, timeSeparator);
        const QString halfDay = HalfDayField({shortTime, dates.timeFormat(QLocale::LongFormat)});
        settings.TimeAMString = FromQt(HalfDayText(dates.amText(), halfDay));
        settings.TimePMString = FromQt(HalfDayText(dates.pmText(), halfDay));
        for (int month = 1; month <= 12; ++month) {
            settings.ShortMonthNames[size_t(month - 1)] =
                FromQt(dates.monthName(month, QLocale::ShortFormat));
            settings.LongMonthNames[size_t(month - 1)] =
                FromQt(dates.monthName(month, QLocale::LongFormat));
        }
        // Qt counts the days from Monday (1) to Sunday (7); the names start on Sunday.
        for (int day = 0; day < 7; ++day) {
            const int qtDay = day == 0 ? 7 : day;
            settings.ShortDayNames[size_t(day)] =
                FromQt(dates.dayName(qtDay, QLocale::ShortFormat));
            settings.LongDayNames[size_t(day)] = FromQt(dates.dayName(qtDay, QLocale::LongFormat));
            // The narrow names tell the days apart where the first letters of the short ones do
            // not (every short day name in Chinese starts with the same sign).
            QString initial = dates.dayName(qtDay, QLocale::NarrowFormat);
            if (initial.isEmpty())
                initial = dates.dayName(qtDay, QLocale::ShortFormat).left(1);
            settings.DayInitials[size_t(day)] = FromQt(initial);
        }
    }
    return settings;
}

QLocale EnvironmentLocale(const char* category) {
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        const QString name = QString::fromLocal8Bit(value);
        // "C.UTF-8" is the C locale with another character set.
        qsizetype end = name.size();
        for (const QChar mark : {QChar(u'.'), QChar(u'@')})
            if (const qsizetype at = name.indexOf(mark); at >= 0 && at < end)
                end = at;
        const QString language = name.left(end);
        if (language == u"C" || language == u"POSIX")
            return QLocale::c();
        const QLocale locale(language);
        if (const qsizetype at = name.indexOf(u'@'); at >= 0 && !IsCLocale(locale))
            return InScriptOf(locale, name.mid(at + 1).section(u'.', 0, 0));
        return locale;
    }
    return QLocale::c();
}

void UseEnvironmentFormatSettings() {
    FormatSettings =
        LocaleFormatSettings(EnvironmentLocale("LC_NUMERIC"), EnvironmentLocale("LC_TIME"));
}
