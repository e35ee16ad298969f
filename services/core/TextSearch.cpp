/*
 * Both searches fold text and word with LowerCase, then look for exact bytes through FindFolded,
 * whose npos means no further hit.
 */
#include "services/core/TextSearch.h"

#include "platform/core/Text.h"

namespace {

// Position (0-based) of `word` in `text` at or after `from`, both already folded.
size_t FindFolded(const AnsiString& text, const AnsiString& word, size_t from) {
    return word.empty() ? AnsiString::npos : text.find(word, from);
}

} // namespace

int PosText(const AnsiString& text, const AnsiString& word) {
    const size_t at = FindFolded(LowerCase(text), LowerCase(word), 0);
    return at == AnsiString::npos ? 0 : int(at + 1);
}

int CountOccurrences(const AnsiString& text, const AnsiString& word) {
    const AnsiString foldedText = LowerCase(text);
    const AnsiString foldedWord = LowerCase(word);
    int count = 0;
    // Stepping by the whole word keeps hits apart: "aaaa" holds "aa" twice, at 0 and 2. An empty
    // word would never advance, so FindFolded answers npos for it.
    for (size_t at = FindFolded(foldedText, foldedWord, 0); at != AnsiString::npos;
         at = FindFolded(foldedText, foldedWord, at + foldedWord.size()))
        ++count;
    return count;
}
