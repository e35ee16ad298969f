#pragma once
// The loaded language files and the text lookup by dotted key ("file.write.error.msg") through
// which every caption, hint and message of the program is shown.
#include "platform/core/AnsiString.h"
#include "services/core/LanPack.h"

#include <functional>
#include <memory>
#include <vector>

class Languages {
public:
    Languages();
    ~Languages();
    Languages(const Languages&) = delete;
    Languages& operator=(const Languages&) = delete;

    // Loads every "*.lng" file of the folder, in file-name order (case-insensitive) so that the
    // same files give the same list on every machine. A file that is malformed or cannot be read
    // is reported through ShowLoadError and loading goes on with the next one. A missing folder
    // loads nothing.
    void LoadLanguages(const AnsiString& folder);
    // Loads one file as a new pack and makes it the current one (the current abbreviation stays).
    // Returns false when a line has no "=": the pack stays loaded with the pairs read before that
    // line, and LastError names the file and quotes the line. Throws EFileError when the file
    // cannot be read; then nothing is added.
    bool LoadLanguageFile(const AnsiString& path);

    int LanguageCount() const { return static_cast<int>(Packs.size()); }
    // Throws Exception for an index outside 0..LanguageCount() - 1.
    const AnsiString& AbbreviationAt(int index) const;
    // Selects the first pack that carries the abbreviation at `index`.
    void SelectLanguageAt(int index);
    // Makes the first pack with exactly this abbreviation current. The abbreviation is remembered
    // even when no pack has it; then no pack is current and Exception "Requested language not
    // available" is thrown.
    void SelectLanguage(const AnsiString& abbreviation);
    const AnsiString& CurrentAbbreviation() const { return CurrentAbbrev; }
    // The first pack in load order with exactly this abbreviation (case-sensitive), or null.
    LanPack* FindPack(const AnsiString& abbreviation) const;

    // The current pack's text for exactly this key, or "" when the pack lacks it.
    // Throws Exception "No language selected" when no pack is current.
    AnsiString Text(const AnsiString& key) const;
    // The same lookup without a copy: the text as stored in the pack (valid while the program
    // runs), or "" for a missing key.
    const char* TextCStr(const AnsiString& key) const;

    // Writes every key of the current pack, in key order, to section "Main" of an ini file, for
    // translators. Line feeds are written back as "\n" so that each text stays on its line.
    void DumpLanguage(const AnsiString& path) const;

    const AnsiString& LastError() const { return LastErrorText; }

    // Shows the message of a file that failed to load. The program sets it to its message
    // dialog; until then messages go to the standard error stream.
    std::function<void(const AnsiString& message)> ShowLoadError;

private:
    const LanPack& CurrentPackOrThrow() const;

    AnsiString LastErrorText;
    std::vector<AnsiString> Abbreviations;
    std::vector<std::unique_ptr<LanPack>> Packs;
    LanPack* CurrentPack = nullptr;
    AnsiString CurrentAbbrev;
};

// The program's one set of languages, alive for the whole run.
extern Languages AppLanguages;
