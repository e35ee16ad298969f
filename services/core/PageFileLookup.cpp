#include "services/core/PageFileLookup.h"

#include "platform/core/Text.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool StartsWithText(const AnsiString& text, const AnsiString& prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// True for "name:" at the start, the way a URL scheme (or a drive letter) begins.
bool HasScheme(const AnsiString& href) {
    const size_t colon = href.find(':');
    if (colon == AnsiString::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(href[i]);
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

AnsiString WithoutAnchor(const AnsiString& name) {
    return name.substr(0, name.find('#'));
}

// The parts of a relative name; false when the name is absolute or climbs out with "..".
bool SplitRelative(const AnsiString& name, std::vector<AnsiString>& parts) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || HasScheme(name))
        return false;
    AnsiString part;
    auto flush = [&] {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    return flush() && !parts.empty();
}

// The entry of `folder` named `part`, exactly or else ignoring case; empty when there is none.
fs::path FindEntry(const fs::path& folder, const AnsiString& part) {
    std::error_code error;
    const fs::path exact = folder / part;
    if (fs::exists(exact, error))
        return exact;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (SameText(it->path().filename().string(), part))
            return it->path();
    }
    return {};
}

} // namespace

LinkTarget ClassifyLink(const AnsiString& href) {
    if (StartsWithText(href, "http://") || StartsWithText(href, "https://") ||
        StartsWithText(href, "mailto:"))
        return LinkTarget::Shell;
    std::vector<AnsiString> parts;
    return SplitRelative(WithoutAnchor(href), parts) ? LinkTarget::Page : LinkTarget::Ignored;
}

AnsiString PageFolder(const AnsiString& pagePath) {
    const size_t slash = pagePath.find_last_of('/');
    return slash == AnsiString::npos ? AnsiString() : pagePath.substr(0, slash + 1);
}

AnsiString ResolvePageFile(const AnsiString& folder, const AnsiString& name) {
    std::vector<AnsiString> parts;
    if (!SplitRelative(WithoutAnchor(name), parts))
        return {};
    fs::path path = folder.empty() ? fs::path(".") : fs::path(folder);
    bool found = true;
    for (const AnsiString& part : parts) {
        fs::path entry = found ? FindEntry(path, part) : fs::path();
        found = !entry.empty();
        path = found ? entry : path / part;
    }
    AnsiString result = path.string();
    // Keep a page given as a bare name relative, the way the caller wrote its folder.
    if (folder.empty() && result.rfind("./", 0) == 0)
        result.erase(0, 2);
    return result;
}
