/*
 * Cuts a format into pieces in one pass from left to right, trying at each place a quoted text,
 * then a half-day marker, then a run of one separator or token letter, and taking anything else as
 * text. Each byte of the format lands in the Source of one piece, so the Sources joined in order
 * give the format back.
 */
#include "platform/core/FormatPieces.h"

#include "platform/core/Text.h"

#include <cstring>

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsTokenLetter(char upper) {
    return AnsiString("DMYHNSZTC").find(upper) != AnsiString::npos;
}

} // namespace

std::vector<TFormatPiece> FormatPieces(const AnsiString& format) {
    std::vector<TFormatPiece> pieces;
    // Neighbouring texts are merged, so the bytes of a multi-byte character, added one at a time,
    // end up whole in one piece.
    const auto addText = [&pieces](const AnsiString& text, const AnsiString& source) {
        if (pieces.empty() || pieces.back().Kind != TFormatPiece::Literal)
            pieces.push_back({TFormatPiece::Literal, 0, 0, {}, {}});
        pieces.back().Text += text;
        pieces.back().Source += source;
    };
    // Whether the field before, texts and half-day markers aside, is an hour.
    bool afterHour = false;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const size_t close = format.find(c, i + 1);
            const size_t end = close == AnsiString::npos ? format.size() : close;
            const size_t next = close == AnsiString::npos ? format.size() : close + 1;
            addText(format.substr(i + 1, end - i - 1), format.substr(i, next - i));
            i = next;
            continue;
        }
        bool marker = false;
        // The markers are tried before single letters, or the m of am/pm would be read as a month.
        for (const char* halfDay : HalfDayMarkers) {
            if (StartsWithNoCase(format, i, halfDay)) {
                const AnsiString source = format.substr(i, std::strlen(halfDay));
                pieces.push_back({TFormatPiece::HalfDay, 'A', 1, source, source});
                i += source.size();
                marker = true;
                break;
            }
        }
        if (marker)
            continue;
        size_t count = 1;
        if (c == '/' || c == ':' || IsTokenLetter(Upper(c)))
            while (i + count < format.size() && Upper(format[i + count]) == Upper(c))
                ++count;
        const AnsiString run = format.substr(i, count);
        char letter = Upper(c);
        if (c == '/' || c == ':') {
            pieces.push_back({TFormatPiece::Separator, c, count, run, run});
        } else if (IsTokenLetter(letter)) {
            // In hh:mm the separator leaves afterHour set, so mm becomes N; in hh:mm mm the second
            // mm is a month again. Runs of three or more stay a month.
            if (letter == 'M' && afterHour && count <= 2)
                letter = 'N';
            afterHour = letter == 'H';
            pieces.push_back({TFormatPiece::Field, letter, count, run, run});
        } else {
            addText(run, run);
        }
        i += count;
    }
    return pieces;
}
