#include "services/core/xml_parser.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <cstring>
#include <filesystem>
#include <limits>

void xml_user::StartTag(const char*) {}
void xml_user::EndTag(const char*) {}
void xml_user::Text(const char*) {}
void xml_user::Attribute(const char*, const char*, const char*) {}

void xml_parser::Load(const AnsiString& fileName) {
    Buffer.reset();
    LoadedFileName = fileName;
    // Folders and devices are not pages: reading them would fail or never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return;
    try {
        File file(fileName, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting);
        // A page is never anywhere near 4 GiB; a bigger file is treated as unreadable.
        if (file.Size() > int64_t(std::numeric_limits<uint32_t>::max()))
            return;
        const AnsiString bytes = file.ReadToEnd();
        LoadBytes(bytes);
        LoadedFileName = fileName;
    } catch (const Exception&) {
        // A page that cannot be read (or is locked by a writer) shows empty, like a missing one.
        Buffer.reset();
    }
}

void xml_parser::LoadBytes(const AnsiString& bytes) {
    LoadedFileName.clear();
    Buffer.reset();
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return;
    Buffer = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(Buffer.get(), bytes.data(), bytes.size());
    BufferSize = uint32_t(bytes.size());
}

namespace {

enum State {
    InText = 0,
    AfterLess = 1,
    InInstruction = 2,
    InTagName = 3,
    InTag = 4,
    AfterSlash = 5,
    AfterEquals = 6,
    InQuotedValue = 7,
    InBareValue = 8,
};

// C isspace in the C locale; bytes of 0x80 and above are never white space.
bool IsWhite(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

} // namespace

void xml_parser::Parse(xml_user& client) const {
    if (!Buffer)
        return;
    AnsiString acc;
    AnsiString tagName;
    AnsiString attributeName;
    bool endTag = false;
    State state = InText;

    auto reportTag = [&] {
        if (endTag)
            client.EndTag(acc.c_str());
        else
            client.StartTag(acc.c_str());
    };
    auto reportAttribute = [&] {
        const AnsiString value = std::move(acc);
        acc.clear();
        client.Attribute(tagName.c_str(), attributeName.c_str(), value.c_str());
    };

    for (uint32_t i = 0; i < BufferSize && !client.Stop; ++i) {
        const char c = Buffer[i];
        switch (state) {
        case InText:
            if (c == '<') {
                client.Text(acc.c_str());
                acc.clear();
                endTag = false;
                state = AfterLess;
            } else {
                acc += c;
            }
            break;
        case AfterLess:
            if (c == '?') {
                state = InInstruction;
                break;
            }
            if (c == '/') {
                endTag = true;
                break;
            }
            [[fallthrough]]; // any other byte is the first of the tag name
        case InTagName:
            if (c == '>') {
                reportTag();
                acc.clear();
                state = InText;
            } else if (IsWhite(static_cast<unsigned char>(c))) {
                reportTag();
                tagName = acc;
                acc.clear();
                state = InTag;
            } else {
                acc += c;
                state = InTagName;
            }
            break;
        case InInstruction:
            if (c == '>') {
                acc.clear();
                state = InText;
            } else {
                acc += c;
            }
            break;
        case InTag:
            if (c == '/') {
                state = AfterSlash;
            } else if (c == '>') {
                acc.clear(); // a name without '=' is dropped
                state = InText;
            } else if (c == ' ') {
                // Only the space itself is skipped, so "a b=1" names the attribute "ab".
            } else if (c == '=') {
                attributeName = acc;
                acc.clear();
                state = AfterEquals;
            } else {
                acc += c;
            }
            break;
        case AfterSlash:
            if (c == '>')
                state = InText;
            else
                acc += c;
            break;
        case AfterEquals:
            if (IsQuote(c)) {
                state = InQuotedValue;
            } else if (c == ' ' || c == '>') {
                reportAttribute();
                state = c == ' ' ? InTag : InText;
            } else {
                acc += c;
                state = InBareValue;
            }
            break;
        case InQuotedValue:
            // Either quote closes the value, whichever opened it.
            if (IsQuote(c)) {
                reportAttribute();
                state = InTag;
            } else {
                acc += c;
            }
            break;
        case InBareValue:
            if (c == '>' || IsWhite(static_cast<unsigned char>(c))) {
                reportAttribute();
                state = c == '>' ? InText : InTag;
            } else {
                acc += c;
            }
            break;
        }
    }
    // Whatever is left in the accumulator (text after the last tag, an unfinished tag) is dropped.
}
