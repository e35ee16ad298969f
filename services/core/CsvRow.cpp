#include "services/core/CsvRow.h"

#include "services/core/StringHelpers.h"

void WriteCsvRow(std::vector<AnsiString>& output, std::vector<AnsiString>& fields) {
    AnsiString line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += '"';
        line += ReplaceAll(fields[i], "\"", "\"\"");
        line += '"';
    }
    fields.clear();
    output.push_back(std::move(line));
}
