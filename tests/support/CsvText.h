#pragma once
// Reads back CSV text as the program writes it (every field quoted, inner quotes doubled, fields
// apart by commas), failing the running test where the text does not keep to that form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The fields of one line.
inline std::vector<std::string> ParseCsvLine(const std::string& line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        EXPECT_EQ('"', line[i]) << "every field is quoted: " << line;
        std::string field;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            } else {
                field += line[i];
            }
        }
        fields.push_back(field);
        if (i < line.size()) {
            EXPECT_EQ(',', line[i]) << line;
            ++i;
        }
    }
    return fields;
}

// The fields of every line; a line may end in CR LF.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        rows.push_back(ParseCsvLine(line));
    }
    return rows;
}
