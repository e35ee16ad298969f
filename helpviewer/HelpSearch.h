#pragma once
// Searching the pages of a manual: each page's searchable text, the page files of a folder, and
// the ranking of the pages that hold every word of a search.
#include "platform/core/AnsiString.h"
#include "services/core/Sentence.h"

#include <vector>

// The searchable text of one page: the raw text runs inside its body and inside its title, as
// the tag tokenizer delivers them (entities are not decoded). A file that cannot be read gives
// two empty texts.
struct HtmlInfo {
    explicit HtmlInfo(const AnsiString& path);
    AnsiString body;
    AnsiString title;
};

// The full paths of the entries of `folder` that are not folders, in the order the file system
// lists them; hidden entries (names starting with '.') are left out. With `recursive` the
// contents of sub-folders are listed in place of each sub-folder.
std::vector<AnsiString> ListFiles(const AnsiString& folder, bool recursive);

// The pages of a manual: the files of `folder` (not its sub-folders) whose extension is exactly
// ".htm".
std::vector<AnsiString> ListPages(const AnsiString& folder);

// One page found by a search.
struct titlefile {
    double score = 0;
    AnsiString title;
    AnsiString file;
};

// The pages that hold every word (in their body or their title), best first: the average count
// of the words in the body counts 20 and in the title 100, divided by the length of the body. A
// page with an empty body counts as one character long, so it still gets a score. Equal scores
// list the greater path first. Empty words (extra blanks in the search text) are not searched
// for; without any word nothing is found.
std::vector<titlefile> RankPages(const std::vector<AnsiString>& pages, const Sentence& words);
