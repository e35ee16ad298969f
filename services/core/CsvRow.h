#pragma once
// One line of every CSV export: each field in double quotes with inner quotes doubled, separated
// by commas, as UTF-8 (a stored Windows-1252 text is converted as the display converts it).
#include "platform/core/AnsiString.h"

#include <vector>

// Joins `fields` into one line, appends it to `output` (one entry per line of the file) and
// empties `fields` for the next row. No fields give an empty line.
void WriteCsvRow(std::vector<AnsiString>& output, std::vector<AnsiString>& fields);
// Replaces the file with `lines`, each ended by CR LF, in one step (the old file stays whole when
// writing fails). Throws EFileError naming the file.
void SaveCsvFile(const AnsiString& path, const std::vector<AnsiString>& lines);
