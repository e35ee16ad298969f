#pragma once
// Text helpers shared by the writers of the program's files and by both programs' views.
#include "platform/core/AnsiString.h"
#include "services/core/TextSearch.h"

// Every occurrence of `pattern`, scanning from the left and case-sensitively, replaced by
// `replacement`; the replacement is never scanned again. An empty pattern changes nothing.
AnsiString ReplaceAll(const AnsiString& text, const AnsiString& pattern,
                      const AnsiString& replacement);
// Replaces every `from` by `to` in a NUL-terminated buffer in place and returns the buffer.
char* ReplaceChar(char* buffer, char from, char to);
// "&" doubled, so that a caption shows a literal ampersand instead of an accelerator.
AnsiString DoubleAmpersands(const AnsiString& text);
// Escapes a text for XML element content: "&", "<", ">" become entities; a carriage return
// becomes "&#13;" so that it survives a reader's line-end normalisation; the other control
// characters below 0x20 except tab and line feed, which XML cannot carry at all, become U+FFFD.
// Quotation marks and apostrophes stay as they are.
AnsiString XmlEscape(const AnsiString& text);
// PosText of two NUL-terminated texts (the text form is in TextSearch.h): 1-based position of
// the first occurrence, A-Z compared without regard to case; 0 when absent or either is empty.
int PosText(const char* text, const char* sought);
// The characters from the 1-based `index` to the end; empty when the index lies behind the end.
// An index below 1 counts as 1.
AnsiString CopyToEnd(const AnsiString& text, int index);
// "Hours" becomes "hours"; single characters and texts not starting with A-Z stay as they are.
AnsiString LowerFirstLetter(const AnsiString& text);
// A text of exactly one character gets a "0" in front; any other text stays as it is.
AnsiString PadTwoDigits(const AnsiString& text);
