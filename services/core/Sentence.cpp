/*
 * Keeps a list of words that Split cuts from a text, made only when first needed, so counting and
 * copying must both allow for a sentence without one.
 */
#include "services/core/Sentence.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

Sentence::Sentence(const Sentence& other) {
    if (other.Words)
        Words = std::make_unique<std::vector<AnsiString>>(*other.Words);
}

Sentence& Sentence::operator=(const Sentence& other) {
    // Without this check the reset below would destroy the very words to be copied.
    if (this == &other)
        return *this;
    // Dropped first, so assigning from a sentence without a list leaves none here either.
    Words.reset();
    if (other.Words)
        Words = std::make_unique<std::vector<AnsiString>>(*other.Words);
    return *this;
}

int Sentence::Count() const {
    return Words ? int(Words->size()) : 0;
}

AnsiString Sentence::Word(int index) const {
    if (index < 0 || index >= Count())
        throw Exception(Format("List index out of bounds (%d)", {index}));
    return Trim((*Words)[size_t(index)]);
}

void Split(Sentence& sentence, const AnsiString& text, const AnsiString& separators) {
    if (!sentence.Words)
        sentence.Words = std::make_unique<std::vector<AnsiString>>();
    auto& words = *sentence.Words;
    words.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (separators.find(text[i]) != AnsiString::npos) {
            // With separators " ,", the text "a b," gives "a ", "b," and a last empty word.
            words.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    words.push_back(text.substr(start));
}
