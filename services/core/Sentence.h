#pragma once
// A list of words cut from a text at separator characters. The help viewer splits search texts
// with it, and the mark-up layout keeps its highlight words in one.
#include "platform/core/AnsiString.h"

#include <memory>
#include <vector>

class Sentence {
public:
    Sentence() = default;
    Sentence(const Sentence& other);
    Sentence& operator=(const Sentence& other);
    virtual ~Sentence() = default;

    // The number of words; 0 while no list has been made.
    int Count() const;
    // The word at `index` (0-based) without leading and trailing blanks and control characters.
    // An index outside the list raises Exception.
    AnsiString Word(int index) const;

private:
    friend void Split(Sentence& sentence, const AnsiString& text, const AnsiString& separators);

    // Made on first use; a sentence without a list counts as empty, and so do its copies.
    std::unique_ptr<std::vector<AnsiString>> Words;
};

// Replaces the words of `sentence` by the pieces of `text` cut after every character found in
// `separators`. Each piece keeps its separator as its last character, and the text after the last
// separator is the last word even when empty, so n separators give n + 1 words.
void Split(Sentence& sentence, const AnsiString& text, const AnsiString& separators);
