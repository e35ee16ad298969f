#include "services/core/CsvRow.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Text.h"
#include "services/core/StringHelpers.h"

void WriteCsvRow(std::vector<AnsiString>& output, std::vector<AnsiString>& fields) {
    AnsiString line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += '"';
        // Names written by older builds are Windows-1252; the file is UTF-8 throughout, as the
        // screen shows them.
        line += ReplaceAll(ToDisplayUtf8(fields[i]), "\"", "\"\"");
        line += '"';
    }
    fields.clear();
    output.push_back(std::move(line));
}

void SaveCsvFile(const AnsiString& path, const std::vector<AnsiString>& lines) {
    AnsiString bytes;
    for (const AnsiString& line : lines)
        bytes += line + "\r\n";
    ReplaceFileContent(path, bytes);
}
