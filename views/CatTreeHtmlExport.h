#pragma once
// The HTML page of a category subtree with its recorded times: a table whose first row is the
// subtree's top category and whose deeper rows are indented by empty cells and written in
// smaller fonts.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <vector>

// One shown row of the subtree, in display order; the first row is the subtree's top and every
// later row lies deeper than it.
struct HtmlExportRow {
    AnsiString Name;
    int Depth = 0;
    AnsiString LengthText;
};

// The whole page, lines ending in CR LF. `filterText` adds a filter line when it is not empty.
// Every text on the page is escaped for HTML, language texts included.
AnsiString CatTreeHtmlPage(const std::vector<HtmlExportRow>& rows, TDateTime today,
                           const AnsiString& filterText);

// Writes `page` as the file `path` (created or emptied). Throws EFileError when the file cannot
// be created or written; a file that fails part-way is removed, so no half page is left behind.
void WriteCatTreeHtml(const AnsiString& path, const AnsiString& page);
