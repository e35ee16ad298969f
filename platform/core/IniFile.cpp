/*
 * Reads and writes settings in ini-format text: sections in square brackets holding name=value
 * lines. No method here keeps file content between calls; each one reads the file at Path anew and
 * parses it into an IniLines, where lookups give line positions. The writing methods change single
 * lines in that list and pass it to Store, which replaces the whole file, so comments and unknown
 * lines survive. Section and key names match without regard to case, and lookups take the first
 * match. Reading treats an unreadable file as a missing one, while writing refuses to go on from
 * it.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Other covers blank lines, comments and lines with no '=' or no name before it. Lookups pass over
// them, but they stay in the file.
enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    AnsiString Name; // section or key name, trimmed
    // Trimmed, and without one pair of matching outer quotes; stays empty for anything but a key.
    AnsiString Value;
};

// The file as lines without their line ends, each parsed once; where a line sits matters for
// writing, so every change goes through the members below that keep both lists in step.
struct IniLines {
    std::vector<AnsiString> Lines;
    // Serves lookups only. Text builds the file from Lines, so a line nobody replaced keeps its
    // own spacing and quotes.
    std::vector<ParsedLine> Parsed;

    // Accepts CR, LF and CR LF as line ends, also mixed. "a\r\n\r\nb" gives the three lines "a",
    // "" and "b".
    explicit IniLines(const AnsiString& text) {
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n')
                continue;
            Append(text.substr(start, i - start));
            // Skips the LF of a CR LF pair, which would otherwise count as a second line end and
            // add a blank line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        // A last line without a line end still counts; text that ends in a line end adds no empty
        // line after it.
        if (start < text.size())
            Append(text.substr(start));
    }

    // Every line gets CR LF, the last one too, so the first write turns a file with other line
    // ends into this form throughout.
    AnsiString Text() const {
        AnsiString text;
        for (const AnsiString& line : Lines)
            text += line + "\r\n";
        return text;
    }

    const ParsedLine& Parse(size_t index) const { return Parsed[index]; }

    void Append(AnsiString line) { Insert(Lines.size(), std::move(line)); }

    void Insert(size_t index, AnsiString line) {
        const auto at = static_cast<std::ptrdiff_t>(index);
        // Parsing has to come before the move in the next statement, which leaves `line` without
        // its text.
        Parsed.insert(Parsed.begin() + at, ParseLine(line, index == 0));
        Lines.insert(Lines.begin() + at, std::move(line));
        if (index == 0 && Lines.size() > 1)
            Parsed[1] = ParseLine(Lines[1], false); // it is no longer the first line
    }

    void Replace(size_t index, AnsiString line) {
        Parsed[index] = ParseLine(line, index == 0);
        Lines[index] = std::move(line);
    }

    // Removes the lines first..last-1.
    void Erase(size_t first, size_t last) {
        Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(first),
                    Lines.begin() + static_cast<std::ptrdiff_t>(last));
        Parsed.erase(Parsed.begin() + static_cast<std::ptrdiff_t>(first),
                     Parsed.begin() + static_cast<std::ptrdiff_t>(last));
        // The line that moves up to the front is parsed again because only the first line may
        // carry a byte order mark.
        if (first == 0 && !Lines.empty())
            Parsed[0] = ParseLine(Lines[0], true);
    }

    // Sorts one raw line into a kind. The result starts as Other, so each early return before a
    // kind is set means a line that lookups ignore.
    static ParsedLine ParseLine(const AnsiString& raw, bool first) {
        AnsiString line = raw;
        // A byte order mark left by an editor must not hide the first section.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        ParsedLine parsed;
        const AnsiString text = TrimLeft(line);
        if (text.empty() || text[0] == ';')
            return parsed;
        if (text[0] == '[') {
            // A header without ']' takes the rest of the line as its name. In "[ Main ] x" the
            // bracket is at 7, so the six characters after '[' are cut out and trimmed to "Main";
            // what follows the bracket is ignored.
            const size_t close = text.find(']');
            parsed.Kind = LineKind::Section;
            parsed.Name =
                Trim(text.substr(1, close == AnsiString::npos ? AnsiString::npos : close - 1));
            return parsed;
        }
        // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c". This is why a
        // key name can't contain '=' but a value can.
        const size_t equals = text.find('=');
        if (equals == AnsiString::npos)
            return parsed;
        parsed.Name = Trim(text.substr(0, equals));
        if (parsed.Name.empty())
            return parsed;
        parsed.Kind = LineKind::Key;
        parsed.Value = Trim(text.substr(equals + 1));
        // Takes off exactly one pair of quotes, the counterpart of EncodeValue. The size check
        // keeps a value that is a single quote character from counting as its own closing quote.
        if (parsed.Value.size() >= 2 && (parsed.Value[0] == '"' || parsed.Value[0] == '\'') &&
            parsed.Value.back() == parsed.Value[0])
            parsed.Value = parsed.Value.substr(1, parsed.Value.size() - 2);
        return parsed;
    }

    // Index of the first header of `section`, if any.
    std::optional<size_t> FindSection(const AnsiString& section) const {
        for (size_t i = 0; i < Lines.size(); ++i) {
            const ParsedLine& parsed = Parse(i);
            if (parsed.Kind == LineKind::Section && SameText(parsed.Name, section))
                return i;
        }
        return std::nullopt;
    }

    // One past the last line of the section whose header is at `header`.
    size_t SectionEnd(size_t header) const {
        // Comments and blank lines before the next header belong to this section, so erasing the
        // section removes them too.
        size_t i = header + 1;
        while (i < Lines.size() && Parse(i).Kind != LineKind::Section)
            ++i;
        return i;
    }

    // Looks only under the first header of that name. Keys above the first header of the file, or
    // under a repeated header, are not found.
    std::optional<size_t> FindKey(const AnsiString& section, const AnsiString& key) const {
        const auto header = FindSection(section);
        if (!header)
            return std::nullopt;
        const size_t end = SectionEnd(*header);
        for (size_t i = *header + 1; i < end; ++i) {
            const ParsedLine& parsed = Parse(i);
            if (parsed.Kind == LineKind::Key && SameText(parsed.Name, key))
                return i;
        }
        return std::nullopt;
    }
};

// The whole file; nullopt when it does not exist. A file that exists but cannot be read is an
// error only when `forWriting`, since rewriting it would lose its content.
std::optional<AnsiString> ReadFile(const std::filesystem::path& path, bool forWriting) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is normal even for writing, since the first write creates it. With any
        // other error, a reader falls back to its defaults.
        if (errno == ENOENT || !forWriting)
            return std::nullopt;
        throw EFileError("Cannot read the settings file " + path.string() + ": " +
                         std::strerror(errno));
    }
    AnsiString content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved before close, which may set errno itself.
            const int error = errno;
            close(fd);
            if (!forWriting)
                return std::nullopt;
            throw EFileError("Cannot read the settings file " + path.string() + ": " +
                             std::strerror(error));
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return content;
}

// A missing file gives an empty list of lines, so callers need no separate case for it.
IniLines Load(const std::filesystem::path& path, bool forWriting) {
    return IniLines(ReadFile(path, forWriting).value_or(AnsiString()));
}

// Writes a copy beside the file and renames it over the file, so that a failed write leaves the
// old file whole.
void Store(const std::filesystem::path& path, const IniLines& lines) {
    const AnsiString text = lines.Text();
    // The copy lies in the same directory because rename can't move a file across file systems.
    // The process id keeps two processes from writing to the same copy.
    const std::filesystem::path temporary =
        path.string() + ".tmp" + std::to_string(static_cast<long>(getpid()));
    // Removes the copy and throws, so no call to it returns. The error code comes in as an
    // argument because unlink may overwrite errno.
    auto fail = [&](const char* what, int error) {
        unlink(temporary.c_str());
        throw EFileError("Cannot write the settings file " + path.string() + " (" + what +
                         "): " + std::strerror(error));
    };
    struct stat old {};
    // The replacement is a new file, so it is created with the permission bits of the old one;
    // 0644 applies when there is none.
    const mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        fail("create", errno);
    size_t written = 0;
    // write may take only part of the data, so the loop goes on from the count reached so far. A
    // result of 0 is treated as an I/O error, as the loop might otherwise never end.
    while (written < text.size()) {
        const ssize_t put = write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            close(fd);
            fail("write", error);
        }
        written += static_cast<size_t>(put);
    }
    // Some file systems report a failed write only at close, so this must succeed before the old
    // file is replaced.
    if (close(fd) != 0)
        fail("close", errno);
    if (rename(temporary.c_str(), path.c_str()) != 0)
        fail("replace", errno);
}

// A ']' would end the name early when read back, and a line break would split the header in two.
void CheckSectionName(const AnsiString& section) {
    if (section.find_first_of("]\r\n") != AnsiString::npos)
        throw EFileError("The section name '" + section + "' cannot be stored in an ini file");
}

// Refuses names that ParseLine would read back as something else: '[' at the start makes a header,
// ';' a comment, and '=' would cut the name short.
void CheckKeyName(const AnsiString& key) {
    const AnsiString name = Trim(key);
    if (name.empty() || name[0] == '[' || name[0] == ';' ||
        name.find_first_of("=\r\n") != AnsiString::npos)
        throw EFileError("The key '" + key + "' cannot be stored in an ini file");
}

// The value as written, such that reading it back gives `value` (line breaks aside).
AnsiString EncodeValue(const AnsiString& value) {
    AnsiString text = value;
    // Done before the quoting test, so that a line break at the end counts as an outer blank:
    // "x\n" becomes "x " and is written in quotes.
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    // A value that already has matching quotes gets a second pair, since the reader strips one.
    // Blanks at either end need quotes because the reader trims the value.
    const bool quoted =
        text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0];
    if (quoted || Trim(text) != text)
        return '"' + text + '"';
    return text;
}

// Names differing only in case are one name to the reader, so a list of them keeps the first.
void AddNameOnce(std::vector<AnsiString>& names, const AnsiString& name) {
    for (const AnsiString& known : names)
        if (SameText(known, name))
            return;
    names.push_back(name);
}

} // namespace

AnsiString TIniFile::ReadFromText(const AnsiString& text, const AnsiString& section,
                                  const AnsiString& key, const AnsiString& defaultValue) {
    const IniLines lines(text);
    const auto at = lines.FindKey(Trim(section), Trim(key));
    // A key that is present with nothing after '=' gives an empty text, not the default.
    return at ? lines.Parse(*at).Value : defaultValue;
}

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& key,
                                const AnsiString& defaultValue) const {
    const auto content = ReadFile(Path, false);
    return content ? ReadFromText(*content, section, key, defaultValue) : defaultValue;
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& key,
                          int defaultValue) const {
    // A missing key reaches StrToIntDef as an empty text, so the choice of the default is left to
    // that one call.
    return StrToIntDef(ReadString(section, key, AnsiString()), defaultValue);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const {
    // The value is read as a number: any number but 0 is true, and a word such as "yes" is no
    // number and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& key,
                           const AnsiString& value) {
    // Both names are checked before the file is read, so a refused name leaves it untouched.
    CheckSectionName(section);
    CheckKeyName(key);
    const AnsiString sectionName = Trim(section), keyName = Trim(key);
    IniLines lines = Load(Path, true);
    const AnsiString encoded = EncodeValue(value);
    if (const auto at = lines.FindKey(sectionName, keyName)) {
        // The key keeps the spelling the file gave it.
        lines.Replace(*at, lines.Parse(*at).Name + "=" + encoded);
    } else if (const auto header = lines.FindSection(sectionName)) {
        // The new key goes after the last key of the section, ahead of any blank lines or comments
        // that trail it. With the header at 0, keys at 1 and 2 and a blank line at 3, it is
        // inserted at 3. A section without keys gets it right below its header.
        size_t insertAt = *header + 1;
        const size_t end = lines.SectionEnd(*header);
        for (size_t i = *header + 1; i < end; ++i)
            if (lines.Parse(i).Kind == LineKind::Key)
                insertAt = i + 1;
        lines.Insert(insertAt, keyName + "=" + encoded);
    } else {
        // Sets the new section apart with a blank line, unless the file is empty or already ends
        // in one.
        if (!lines.Lines.empty() && !Trim(lines.Lines.back()).empty())
            lines.Append("");
        lines.Append("[" + sectionName + "]");
        lines.Append(keyName + "=" + encoded);
    }
    Store(Path, lines);
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const AnsiString& section, const AnsiString& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const AnsiString& section) const {
    return Load(Path, false).FindSection(Trim(section)).has_value();
}

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& key) const {
    return Load(Path, false).FindKey(Trim(section), Trim(key)).has_value();
}

std::vector<AnsiString> TIniFile::ReadSection(const AnsiString& section) const {
    const IniLines lines = Load(Path, false);
    std::vector<AnsiString> keys;
    const auto header = lines.FindSection(Trim(section));
    if (!header)
        return keys;
    const size_t end = lines.SectionEnd(*header);
    for (size_t i = *header + 1; i < end; ++i) {
        const ParsedLine& parsed = lines.Parse(i);
        // Keeping the first spelling of a repeated key agrees with FindKey, which also reads the
        // first.
        if (parsed.Kind == LineKind::Key)
            AddNameOnce(keys, parsed.Name);
    }
    return keys;
}

std::vector<AnsiString> TIniFile::ReadSections() const {
    const IniLines lines = Load(Path, false);
    std::vector<AnsiString> sections;
    for (size_t i = 0; i < lines.Lines.size(); ++i) {
        const ParsedLine& parsed = lines.Parse(i);
        if (parsed.Kind == LineKind::Section)
            AddNameOnce(sections, parsed.Name);
    }
    return sections;
}

void TIniFile::EraseSection(const AnsiString& section) {
    IniLines lines = Load(Path, true);
    bool changed = false;
    // Repeats until no header of that name is left; otherwise a second section of the same name
    // would come into view once the first is gone. Each pass removes a header, so the loop ends.
    while (const auto header = lines.FindSection(Trim(section))) {
        const size_t end = lines.SectionEnd(*header);
        lines.Erase(*header, end);
        changed = true;
    }
    // The file is not rewritten, or created, when there was nothing to erase.
    if (changed)
        Store(Path, lines);
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& key) {
    IniLines lines = Load(Path, true);
    bool changed = false;
    // Removes repeated lines of the key as well, since a later one would otherwise become the
    // value that reads return.
    while (const auto at = lines.FindKey(Trim(section), Trim(key))) {
        lines.Erase(*at, *at + 1);
        changed = true;
    }
    if (changed)
        Store(Path, lines);
}
