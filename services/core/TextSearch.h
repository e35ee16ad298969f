#pragma once
// Finding words in page texts for the help search and its highlighting. Letters compare without
// regard to case (A-Z with a-z only); every other byte matches only itself.
#include "platform/core/AnsiString.h"

// The 1-based position of the first occurrence of `word` in `text`; 0 when there is none or the
// word is empty.
int PosText(const AnsiString& text, const AnsiString& word);

// The number of non-overlapping occurrences of `word` in `text`, searched from the start; 0 for
// an empty word.
int CountOccurrences(const AnsiString& text, const AnsiString& word);
