/*
 * Turns the raw bytes of a PDF into one string per page. PageTexts drives the work: Objects cuts
 * the file into numbered objects with inflated streams, Reference follows the links from a page to
 * its contents, resources and fonts, UnicodeMap reads which character a font's glyph codes stand
 * for, and AppendUtf8 writes those characters out. All of it is text search on fixed spellings
 * such as "12 0 obj", so the input has to keep to them. Nothing is kept between calls.
 */
#pragma once
// The text of each page of a PDF file as Qt writes it: content streams deflated, glyphs shown
// with "<hex> Tj" in fonts whose ToUnicode maps give the characters. Each text object (BT .. ET)
// becomes one line; blanks (which the fonts map to a tab) come out as blanks. Enough to check
// what a printout says; not a PDF reader.
#include <zlib.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace pdftext {

// One object's body, split at the word "stream"; without that word Dict holds the whole body and
// Stream stays empty.
struct Object {
    std::string Dict;
    std::string Stream; // inflated when it was deflated
};

// Reports no error: damaged or cut-off data gives whatever came out before the stop.
inline std::string Inflate(const std::string& data) {
    std::string out;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    char buffer[65536];
    int status = Z_OK;
    // Z_STREAM_END ends the loop normally. Cut-off input ends it too, because zlib returns
    // Z_BUF_ERROR once it can make no progress.
    while (status == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        status = inflate(&zs, Z_NO_FLUSH);
        // avail_out is the room left over: 64536 after a call means 1000 new bytes.
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    inflateEnd(&zs);
    return out;
}

// Keyed by object number; when a number occurs twice, the later object replaces the earlier one.
inline std::map<int, Object> Objects(const std::string& pdf) {
    std::map<int, Object> objects;
    const std::regex start(R"((\d+) 0 obj)");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), start);
         it != std::sregex_iterator(); ++it) {
        const size_t begin = size_t(it->position() + it->length());
        const size_t end = pdf.find("endobj", begin);
        if (end == std::string::npos)
            break;
        std::string body = pdf.substr(begin, end - begin);
        Object object;
        const size_t streamAt = body.find("stream");
        if (streamAt == std::string::npos) {
            object.Dict = body;
        } else {
            object.Dict = body.substr(0, streamAt);
            size_t data = streamAt + 6;
            // The line end after the keyword (CR LF or LF) is not data; kept, it would stand
            // before the zlib header and inflating would fail.
            if (body[data] == '\r')
                ++data;
            if (body[data] == '\n')
                ++data;
            // Searched from the back, so the same letters inside the compressed bytes do not cut
            // the data short.
            const size_t dataEnd = body.rfind("endstream");
            std::string bytes = body.substr(data, dataEnd - data);
            object.Stream =
                object.Dict.find("/FlateDecode") != std::string::npos ? Inflate(bytes) : bytes;
        }
        objects[std::stoi((*it)[1])] = object;
    }
    return objects;
}

// For "/Contents 12 0 R" and the key "/Contents" the result is 12; -1 means the key has no such
// reference. The key becomes part of a regular expression.
inline int Reference(const std::string& dict, const std::string& key) {
    std::smatch match;
    if (std::regex_search(dict, match, std::regex(key + R"(\s+(\d+) 0 R)")))
        return std::stoi(match[1]);
    return -1;
}

// Writes one to three bytes, enough for codes up to 0xFFFF: 0xE9 becomes C3 A9, and 0x2026 becomes
// E2 80 A6.
inline void AppendUtf8(std::string& out, unsigned code) {
    if (code == '\t')
        code = ' ';
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Glyph code -> character, from a ToUnicode map's bfchar and bfrange entries.
inline std::map<unsigned, unsigned> UnicodeMap(const std::string& cmap) {
    std::map<unsigned, unsigned> map;
    const auto hex = [](const std::string& text) {
        return unsigned(std::stoul(text, nullptr, 16));
    };
    const std::regex single(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    const std::regex range(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*\[([^\]]*)\])");
    const std::regex ranged(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)");
    // The shared beginning "beginbf" finds both kinds of block, in the order they stand in the
    // map.
    for (size_t at = cmap.find("beginbf"); at != std::string::npos;
         at = cmap.find("beginbf", at + 1)) {
        const bool isRange = cmap.compare(at, 12, "beginbfrange") == 0;
        const size_t end = cmap.find("endbf", at);
        const std::string block = cmap.substr(at, end - at);
        if (!isRange) {
            for (auto it = std::sregex_iterator(block.begin(), block.end(), single);
                 it != std::sregex_iterator(); ++it)
                map[hex((*it)[1])] = hex((*it)[2]);
            continue;
        }
        // A range with a list gives each code its own value: <0003> <0005> [<0041> <0042> <0043>]
        // maps 3 to A, 4 to B and 5 to C. The list's length decides where it ends, not the second
        // number.
        for (auto it = std::sregex_iterator(block.begin(), block.end(), range);
             it != std::sregex_iterator(); ++it) {
            unsigned code = hex((*it)[1]);
            const std::string list = (*it)[3];
            const std::regex item(R"(<([0-9A-Fa-f]+)>)");
            for (auto e = std::sregex_iterator(list.begin(), list.end(), item);
                 e != std::sregex_iterator(); ++e)
                map[code++] = hex((*e)[1]);
        }
        // The list ranges are taken; what is left are ranges of consecutive values.
        const std::string rest = std::regex_replace(block, range, "");
        // <0010> <0012> <0061> maps 0x10 to a, 0x11 to b and 0x12 to c. A list of three values
        // left in the block would match this pattern as well.
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), ranged);
             it != std::sregex_iterator(); ++it)
            for (unsigned code = hex((*it)[1]), last = hex((*it)[2]), value = hex((*it)[3]);
                 code <= last; ++code, ++value)
                map[code] = value;
    }
    return map;
}

// The text of every page, in page order.
inline std::vector<std::string> PageTexts(const std::string& pdf) {
    const std::map<int, Object> objects = Objects(pdf);
    std::vector<std::string> pages;
    // The page tree's kids in order.
    for (const auto& [number, object] : objects) {
        if (object.Dict.find("/Type /Pages") == std::string::npos)
            continue;
        const size_t kids = object.Dict.find("/Kids");
        const size_t close = object.Dict.find(']', kids);
        const std::string list = object.Dict.substr(kids, close - kids);
        const std::regex ref(R"((\d+) 0 R)");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), ref);
             it != std::sregex_iterator(); ++it) {
            const Object& page = objects.at(std::stoi((*it)[1]));
            // A page without the reference gives -1 here, and at() then throws.
            const Object& content = objects.at(Reference(page.Dict, "/Contents"));
            const Object& resources = objects.at(Reference(page.Dict, "/Resources"));
            std::map<std::string, std::map<unsigned, unsigned>> fonts;
            const std::regex font(R"(/(F\d+) (\d+) 0 R)");
            for (auto f = std::sregex_iterator(resources.Dict.begin(), resources.Dict.end(), font);
                 f != std::sregex_iterator(); ++f) {
                const Object& fontObject = objects.at(std::stoi((*f)[2]));
                const int toUnicode = Reference(fontObject.Dict, "/ToUnicode");
                if (toUnicode >= 0)
                    fonts[(*f)[1]] = UnicodeMap(objects.at(toUnicode).Stream);
            }
            std::string text;
            // Points into fonts, which no longer changes once the tokens are read.
            const std::map<unsigned, unsigned>* current = nullptr;
            // Group 1 matches when a font is chosen, group 2 when glyphs are shown, and neither at
            // the end of a text object.
            const std::regex token(R"(/(F\d+) [\d.]+ Tf|<([0-9A-Fa-f]*)> Tj|\bET\b)");
            const std::string& stream = content.Stream;
            for (auto t = std::sregex_iterator(stream.begin(), stream.end(), token);
                 t != std::sregex_iterator(); ++t) {
                if ((*t)[1].matched) {
                    auto found = fonts.find((*t)[1]);
                    current = found == fonts.end() ? nullptr : &found->second;
                } else if ((*t)[2].matched) {
                    const std::string glyphs = (*t)[2];
                    // Four hex digits make one glyph: <00030004> holds the codes 3 and 4.
                    for (size_t g = 0; g + 4 <= glyphs.size(); g += 4) {
                        const unsigned code =
                            unsigned(std::stoul(glyphs.substr(g, 4), nullptr, 16));
                        // Glyphs without a known character, or in a font without a map, leave no
                        // trace in the text.
                        if (current && current->count(code))
                            AppendUtf8(text, current->at(code));
                    }
                } else if (!text.empty() && text.back() != '\n') {
                    // A text object that showed nothing adds no empty line.
                    text += '\n';
                }
            }
            // A page without text still adds an empty string, so the index stays the page's place.
            pages.push_back(text);
        }
    }
    return pages;
}

} // namespace pdftext
