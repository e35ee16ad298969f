#pragma once
// Ini files read and written like the classic profile functions:
//   - section and key names are case-insensitive (A-Z); the first matching section and the first
//     matching key in it win;
//   - values are trimmed of blanks and control characters and lose one pair of surrounding
//     quotes ("..." or '...');
//   - lines starting with ';' and lines without '=' are not keys; lines before the first section
//     belong to no section;
//   - any line end is read (CR LF, LF, CR); the file is written with CR LF;
//   - every write goes to the file at once and keeps every other line as it was: a key that
//     exists is replaced on its own line, a new key is added after the last key of its section,
//     a new section is added at the end.
// The file is read again by every call, so what another program wrote meanwhile is seen.
#include "platform/core/AnsiString.h"

#include <filesystem>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(std::filesystem::path fileName) : Path(std::move(fileName)) {}

    const std::filesystem::path& FileName() const { return Path; }

    // A missing or unreadable file reads like an empty one: every read answers its default.
    AnsiString ReadString(const AnsiString& section, const AnsiString& key,
                          const AnsiString& defaultValue) const;
    // Decimal or hexadecimal ("0x1F", "$1F"); anything else, or a missing key, gives the default.
    int ReadInteger(const AnsiString& section, const AnsiString& key, int defaultValue) const;
    // True for an integer other than 0; the default when the value is not an integer.
    bool ReadBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const;

    // Writing creates the file when needed and raises EFileError when it cannot be written (the
    // old file then stays as it was). A key with '=' or a line break, or a section name with ']'
    // or a line break, cannot be stored and raises EFileError too. Line breaks in a value are
    // written as blanks, and a value that reading would change (blanks at its ends, surrounding
    // quotes) is written in double quotes, so it reads back as written.
    void WriteString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
    // Decimal.
    void WriteInteger(const AnsiString& section, const AnsiString& key, int value);
    // "1" or "0".
    void WriteBool(const AnsiString& section, const AnsiString& key, bool value);

    // True when the section's header is there, even with no keys under it.
    bool SectionExists(const AnsiString& section) const;
    bool ValueExists(const AnsiString& section, const AnsiString& key) const;
    // The keys of the section in file order, each once.
    std::vector<AnsiString> ReadSection(const AnsiString& section) const;
    // The names of all sections in file order, each once.
    std::vector<AnsiString> ReadSections() const;
    // Removes every section of that name with all its lines.
    void EraseSection(const AnsiString& section);
    // Removes the key's lines from the section; nothing happens when it is not there.
    void DeleteKey(const AnsiString& section, const AnsiString& key);

    // The parsing rules on their own, for text already in memory (also used by the fuzz target).
    static AnsiString ReadFromText(const AnsiString& text, const AnsiString& section,
                                   const AnsiString& key, const AnsiString& defaultValue);

private:
    std::filesystem::path Path;
};
