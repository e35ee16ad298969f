#include "helpviewer/HelpFiles.h"

#include "platform/core/File.h"
#include "platform/core/Text.h"

std::vector<AnsiString> TrimmedLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == AnsiString::npos)
            end = text.size();
        lines.push_back(Trim(text.substr(start, end - start)));
        // CR LF is one line end.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::vector<HelpTreeEntry> ReadHelpTree(const std::vector<AnsiString>& lines) {
    // Slot 0 is the top level; slot k + 1 holds the entry added last at depth k.
    constexpr int Slots = 10;
    int slot[Slots];
    std::fill(std::begin(slot), std::end(slot), -1);
    int cursor = 0; // the slot of the current level's parent
    std::vector<HelpTreeEntry> entries;
    bool wantTitle = true;
    AnsiString title;
    for (const AnsiString& line : lines) {
        if (!wantTitle) {
            HelpTreeEntry entry;
            entry.Title = title;
            entry.File = line;
            entry.Parent = slot[cursor];
            slot[cursor + 1] = int(entries.size());
            entries.push_back(entry);
            wantTitle = true;
        } else if (line == "}*" || line == "}") {
            if (cursor == 0)
                continue; // no open level
            if (slot[cursor] >= 0)
                entries[size_t(slot[cursor])].Expanded = line == "}";
            --cursor;
        } else if (line == "{") {
            // The new level's entries go into the slot above it, which must exist.
            if (cursor + 2 < Slots)
                ++cursor;
        } else {
            title = line;
            wantTitle = false;
        }
    }
    return entries;
}

HelpMap ReadHelpMap(const std::vector<AnsiString>& lines) {
    HelpMap map;
    for (size_t i = 0; i + 1 < lines.size();) {
        int id = 0;
        if (!TryStrToInt(lines[i], id)) {
            ++i;
            continue;
        }
        map[id] = lines[i + 1];
        i += 2;
    }
    return map;
}

std::vector<HelpTreeEntry> LoadHelpTreeFile(const AnsiString& path) {
    return ReadHelpTree(TrimmedLines(ReadWholeFile(path)));
}

HelpMap LoadHelpMapFile(const AnsiString& path) {
    return ReadHelpMap(TrimmedLines(ReadWholeFile(path)));
}
