#pragma once
// The two files that describe a manual: "helptree.txt", the content tree, and "helpmap.txt",
// which page each help id of the main program opens.
//
// "helptree.txt" alternates a title line and a page line. Between entries, "{" makes the entry
// added last the parent of the following ones, "}" ends that level and shows its parent expanded,
// "}*" ends it and leaves the parent collapsed. "helpmap.txt" alternates an id line and a page
// line.
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <map>
#include <vector>

struct HelpTreeEntry {
    AnsiString Title;
    AnsiString File; // relative to the viewer's folder, as written
    int Parent = -1; // index of the parent entry, -1 at the top level
    bool Expanded = false;
};

using HelpMap = std::map<int32_t, AnsiString>;

// Lines of a text, trimmed (blanks and control characters), whatever the line ends.
std::vector<AnsiString> TrimmedLines(const AnsiString& text);

// The entries in file order. Levels nest at most nine deep: a "{" beyond that, and a "}" or "}*"
// with no open level, are ignored. A title without its page line at the end adds nothing.
std::vector<HelpTreeEntry> ReadHelpTree(const std::vector<AnsiString>& lines);

// Pairs of an id line and a page line; a later pair of one id replaces the earlier one. An id line
// that is not a number is skipped on its own, so one damaged line costs at most its own pair and
// the following pairs are still read. An unpaired last line is ignored.
HelpMap ReadHelpMap(const std::vector<AnsiString>& lines);

// Both read the file whole; a file that cannot be read raises EFileError.
std::vector<HelpTreeEntry> LoadHelpTreeFile(const AnsiString& path);
HelpMap LoadHelpMapFile(const AnsiString& path);
