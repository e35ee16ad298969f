/*
 * Rewrites text byte by byte into a new string and leaves the input as it was; ReplaceChar alone
 * works in the caller's buffer. DoubleAmpersands is one case of ReplaceAll, and the pointer form
 * of PosText hands its work to the string form. Nothing is kept between calls.
 */
#include "services/core/StringHelpers.h"

AnsiString ReplaceAll(const AnsiString& text, const AnsiString& pattern,
                      const AnsiString& replacement) {
    // An empty pattern would match everywhere and advance i by zero, so the loop would never end.
    if (pattern.empty())
        return text;
    AnsiString result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, pattern.size(), pattern) == 0) {
            result += replacement;
            i += pattern.size();
        } else {
            result += text[i];
            ++i;
        }
    }
    return result;
}

char* ReplaceChar(char* buffer, char from, char to) {
    for (char* p = buffer; *p; ++p)
        if (*p == from)
            *p = to;
    return buffer;
}

AnsiString DoubleAmpersands(const AnsiString& text) {
    return ReplaceAll(text, "&", "&&");
}

AnsiString XmlEscape(const AnsiString& text) {
    AnsiString result;
    result.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '\r':
            result += "&#13;";
            break;
        case '\t':
        case '\n':
            result += c;
            break;
        default:
            // Without the cast, bytes from 0x80 up are negative where char is signed and would
            // each become U+FFFD, ruining UTF-8 text.
            if (static_cast<unsigned char>(c) < 0x20)
                result += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
            else
                result += c;
        }
    }
    return result;
}

int PosText(const char* text, const char* sought) {
    if (!text || !sought)
        return 0;
    return PosText(AnsiString(text), AnsiString(sought));
}

AnsiString CopyToEnd(const AnsiString& text, int index) {
    if (index < 1)
        index = 1;
    // For "abc", index 3 gives "c" and 4 gives nothing; from 5 on, substr would throw.
    if (static_cast<size_t>(index) > text.size())
        return {};
    return text.substr(static_cast<size_t>(index - 1));
}

AnsiString LowerFirstLetter(const AnsiString& text) {
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'Z')
        return text;
    AnsiString result = text;
    result[0] = static_cast<char>(result[0] - 'A' + 'a');
    return result;
}

AnsiString PadTwoDigits(const AnsiString& text) {
    return text.size() == 1 ? "0" + text : text;
}
