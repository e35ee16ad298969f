#include "services/core/Languages.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/IniFile.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

Languages AppLanguages;

namespace {

const char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// An editor may put a byte-order mark in front of a UTF-8 file; it is no part of the first line.
AnsiString WithoutByteOrderMark(AnsiString content) {
    if (content.compare(0, 3, Utf8ByteOrderMark) == 0)
        content.erase(0, 3);
    return content;
}

bool HasLanguageExtension(const std::filesystem::path& file) {
    return SameText(file.extension().string(), ".lng");
}

// Writes a text on one ini line, in the notation the language files use for a line feed.
AnsiString EscapeLineFeeds(const AnsiString& text) {
    AnsiString result;
    for (char c : text) {
        if (c == '\n')
            result += "\\n";
        else if (c != '\r')
            result += c;
    }
    return result;
}

} // namespace

Languages::Languages() = default;
Languages::~Languages() = default;

void Languages::LoadLanguages(const AnsiString& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_regular_file(kindError) && HasLanguageExtension(it->path()))
            files.push_back(it->path());
    }
    // Directory order differs between file systems; the name order does not.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        int byText = CompareText(a.filename().string(), b.filename().string());
        return byText != 0 ? byText < 0 : a.filename().string() < b.filename().string();
    });
    for (const fs::path& file : files) {
        bool loaded = false;
        try {
            loaded = LoadLanguageFile(file.string());
        } catch (const EFileError& e) {
            LastErrorText = e.Message;
        }
        if (loaded)
            continue;
        if (ShowLoadError)
            ShowLoadError(LastErrorText);
        else
            std::cerr << LastErrorText << '\n';
    }
}

bool Languages::LoadLanguageFile(const AnsiString& path) {
    // Read first, so that a file that cannot be read adds no empty language.
    AnsiString content = WithoutByteOrderMark(ReadWholeFile(path));
    // The abbreviation is read by the ini rules (first match, names in any case, quotes removed),
    // which can differ from the pack's own "meta.LanguageAbbreviation".
    AnsiString abbreviation = ToDisplayUtf8(
        TIniFile::ReadFromText(content, "meta", "LanguageAbbreviation", AnsiString()));

    Abbreviations.push_back(abbreviation);
    Packs.push_back(std::make_unique<LanPack>(abbreviation));
    CurrentPack = Packs.back().get();
    if (auto badLine = CurrentPack->AddLines(content)) {
        LastErrorText = "File: " + path + " Cannot find expected '=' on line: " + *badLine;
        return false;
    }
    return true;
}

const AnsiString& Languages::AbbreviationAt(int index) const {
    if (index < 0 || index >= LanguageCount())
        throw Exception("Language index " + IntToStr(index) + " out of range");
    return Abbreviations[static_cast<size_t>(index)];
}

void Languages::SelectLanguageAt(int index) {
    SelectLanguage(AbbreviationAt(index));
}

void Languages::SelectLanguage(const AnsiString& abbreviation) {
    CurrentAbbrev = abbreviation;
    CurrentPack = FindPack(abbreviation);
    if (!CurrentPack)
        throw Exception("Requested language not available");
}

LanPack* Languages::FindPack(const AnsiString& abbreviation) const {
    for (const auto& pack : Packs)
        if (pack->Abbreviation == abbreviation)
            return pack.get();
    return nullptr;
}

const LanPack& Languages::CurrentPackOrThrow() const {
    if (!CurrentPack)
        throw Exception("No language selected");
    return *CurrentPack;
}

AnsiString Languages::Text(const AnsiString& key) const {
    const AnsiString* text = CurrentPackOrThrow().Find(key);
    return text ? *text : AnsiString();
}

const char* Languages::TextCStr(const AnsiString& key) const {
    const AnsiString* text = CurrentPackOrThrow().Find(key);
    return text ? text->c_str() : "";
}

void Languages::DumpLanguage(const AnsiString& path) const {
    const LanPack& pack = CurrentPackOrThrow();
    TIniFile dump(path);
    for (const auto& [key, text] : pack.Texts)
        dump.WriteString("Main", key, EscapeLineFeeds(text));
}
