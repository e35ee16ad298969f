#pragma once
// The texts of one language file, looked up by dotted key.
#include "platform/core/AnsiString.h"

#include <map>
#include <optional>

// Keys ordered byte by byte (unsigned characters, a prefix before its extensions), which is also
// the order in which a language is written out.
using strmap = std::map<AnsiString, AnsiString>;

class LanPack {
public:
    explicit LanPack(AnsiString abbreviation) : Abbreviation(std::move(abbreviation)) {}

    // Reads the lines of a language file into the texts, in file order; a later line with the same
    // key replaces the earlier text. Returns the offending line when one has no "=": the pairs
    // read before it stay, nothing after it is read.
    std::optional<AnsiString> AddLines(const AnsiString& content);

    // The text of exactly that key (case-sensitive), or null when the pack has none.
    const AnsiString* Find(const AnsiString& key) const;

    AnsiString Abbreviation;
    strmap Texts;
};
