#include "services/core/LanPack.h"

#include "platform/core/Text.h"

#include <vector>

namespace {

// Lines end with CR LF, LF or CR; a last line without an end still counts. Each line is read
// as UTF-8, or as Windows-1252 when it is not valid UTF-8 (files of older builds), so one odd
// line does not spoil the others.
std::vector<AnsiString> SplitLines(const AnsiString& content) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < content.size()) {
        char c = content[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(ToDisplayUtf8(content.substr(start, i - start)));
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < content.size())
        lines.push_back(ToDisplayUtf8(content.substr(start)));
    return lines;
}

// "\n" becomes a line feed; a backslash before any other character is kept with that character,
// so "\t" or a Windows path survive as written.
AnsiString Unescape(const AnsiString& text) {
    AnsiString result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 'n')
                result += '\n';
            else {
                result += '\\';
                result += text[i + 1];
            }
            ++i;
        } else
            result += text[i];
    }
    return result;
}

} // namespace

std::optional<AnsiString> LanPack::AddLines(const AnsiString& content) {
    AnsiString section;
    AnsiString continuation;
    // A continuation may be empty (a line of only "\") and still be pending.
    bool pending = false;
    for (const AnsiString& raw : SplitLines(content)) {
        if (!pending) {
            if (raw.size() >= 2 && raw[0] == '[') {
                section = raw.substr(1, raw.size() - 2);
                continue;
            }
            if (!raw.empty() && raw[0] == ';')
                continue;
        }
        AnsiString line = continuation + raw;
        AnsiString trimmed = Trim(line);
        if (trimmed.empty())
            continue;
        if (trimmed.back() == '\\') {
            continuation = trimmed.substr(0, trimmed.size() - 1);
            pending = true;
            continue;
        }
        continuation.clear();
        pending = false;
        size_t equals = line.find('=');
        if (equals == AnsiString::npos)
            return line;
        AnsiString key = Trim(line.substr(0, equals));
        if (!section.empty())
            key = section + "." + key;
        Texts[key] = Unescape(Trim(line.substr(equals + 1)));
    }
    // A continuation still pending at the end of the file is dropped.
    return std::nullopt;
}

const AnsiString* LanPack::Find(const AnsiString& key) const {
    auto found = Texts.find(key);
    return found == Texts.end() ? nullptr : &found->second;
}
