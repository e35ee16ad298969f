/*
 * Checks the text, location and lifetime of the desktop entry that starts the program at login.
 * LaunchedPath plays the launcher's part: it decodes an Exec value back to a path, so the quoting
 * is tested both against literal text and by a round trip. The other tests point HOME or
 * XDG_CONFIG_HOME into a temporary folder, then write, read or remove the entry there. Each
 * override has to be in place before the calls that look up the path.
 */
#include "services/core/AutostartEntry.h"
#include "platform/core/Exception.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// What a launcher does with an Exec value: undo the escapes of a text value, then read the one
// quoted argument and turn "%%" back into "%". Nothing when the value is not one quoted argument.
std::optional<std::string> LaunchedPath(const std::string& value) {
    // The two layers come off in the reverse order of quoting. For a path holding $HOME the value
    // has \\$HOME, this pass leaves \$HOME, and the pass over the quoted argument leaves $HOME.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, and reading on would pass the end of
        // the value.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case '\\':
            text += '\\';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        case 's':
            text += ' ';
            break;
        default:
            return std::nullopt; // not an escape a text value may hold
        }
    }
    // The size check comes first because a lone quote would otherwise count as both the opening
    // and the closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return std::nullopt;
    std::string path;
    // The bounds leave out both outer quotes. The closing one still serves as a stop for the
    // lookahead below, so text[++i] stays within the string.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            char next = text[++i];
            // When i has reached the last character, the backslash stood right before the closing
            // quote and left the argument open.
            if (i + 1 == text.size() || (next != '"' && next != '`' && next != '$' && next != '\\'))
                return std::nullopt;
            path += next;
        } else if (c == '"' || c == '`' || c == '$') {
            return std::nullopt; // must have been escaped
        } else if (c == '%') {
            // A single % would begin a field code for the launcher to fill in. One right before
            // the closing quote fails here too, since the next character is then the quote.
            if (text[++i] != '%')
                return std::nullopt;
            path += '%';
        } else {
            path += c;
        }
    }
    return path;
}

} // namespace

TEST(DesktopExecValue, QuotesThePathSoALauncherRunsExactlyThatFile) {
    struct Case {
        const char* Path;
        const char* Value;
    };
    // The values are raw strings, so their backslashes count as written: one backslash in the path
    // becomes four in the value, and a newline becomes the two characters \n. The "Fran" literals
    // are split because the "a" that follows would be read as another hex digit of \xA7.
    const Case cases[] = {
        {"/usr/bin/zorvik", R"("/usr/bin/zorvik")"},
        {"/opt/My Apps/zorvik", R"("/opt/My Apps/zorvik")"},
        {"/opt/say \"hi\"/zorvik", R"("/opt/say \\"hi\\"/zorvik")"},
        {"/opt/$HOME/zorvik", R"("/opt/\\$HOME/zorvik")"},
        {"/opt/`id`/zorvik", R"("/opt/\\`id\\`/zorvik")"},
        {"/opt/back\\slash/zorvik", R"("/opt/back\\\\slash/zorvik")"},
        {"/opt/100%/zorvik %f", R"("/opt/100%%/zorvik %%f")"},
        {"/opt/two\nlines\tand tab", R"("/opt/two\nlines\tand tab")"},
        {"/opt/it's;&|<>*?#~=/zorvik", R"("/opt/it's;&|<>*?#~=/zorvik")"},
        {"/opt/Fran\xC3\xA7"
         "ais/zorvik",
         "\"/opt/Fran\xC3\xA7"
         "ais/zorvik\""},
    };
    for (const auto& c : cases) {
        std::string value = DesktopExecValue(c.Path);
        EXPECT_EQ(value, c.Value) << c.Path;
        // Reading the value back guards against an expected text above that is itself wrongly
        // quoted.
        EXPECT_EQ(LaunchedPath(value), std::optional<std::string>(c.Path)) << c.Path;
    }
}

TEST(AutostartEntry, LivesInTheUsersAutostartFolder) {
    TempFolder folder;
    ScopedEnv home("HOME", (folder / "home").string());
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(AutostartEntryPath(),
                  (folder / "home/.config/autostart/Zorvik.desktop").string());
    }
    {
        // A relative value gives the same path as no value at all, the one below HOME.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/is/ignored");
        EXPECT_EQ(AutostartEntryPath(),
                  (folder / "home/.config/autostart/Zorvik.desktop").string());
    }
    ScopedEnv config("XDG_CONFIG_HOME", (folder / "cfg").string());
    EXPECT_EQ(AutostartEntryPath(), (folder / "cfg/autostart/Zorvik.desktop").string());
}

TEST(AutostartEntry, WritesReplacesAndRemovesTheEntry) {
    TempFolder folder;
    // Neither "fresh" nor "config" exists yet, so the first write has to create the whole chain of
    // folders.
    ScopedEnv config("XDG_CONFIG_HOME", (folder / "fresh/config").string());
    const fs::path entry = folder / "fresh/config/autostart/Zorvik.desktop";

    WriteAutostartEntry("/opt/My Apps/zorvik");
    EXPECT_EQ(TempFolder::Read(entry), "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Zorvik\n"
                                       "Comment=Keeps track of your time\n"
                                       "Exec=\"/opt/My Apps/zorvik\"\n"
                                       "Terminal=false\n");

    WriteAutostartEntry("/usr/bin/zorvik");
    // The newlines on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(TempFolder::Read(entry).find("\nExec=\"/usr/bin/zorvik\"\n"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), {}), 1)
        << "no temporary file is left beside the entry";

    RemoveAutostartEntry();
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_NO_THROW(RemoveAutostartEntry()) << "removing a missing entry is not an error";
}

TEST(AutostartEntry, FailsWithAMessageNamingTheFolderItCannotMake) {
    TempFolder folder;
    // A file where the configuration folder should be.
    ScopedEnv config("XDG_CONFIG_HOME", folder.Write("config", "not a folder").string());
    try {
        WriteAutostartEntry("/usr/bin/zorvik");
        FAIL() << "writing below a file cannot succeed";
    } catch (const EFileError& error) {
        EXPECT_NE(error.Message.find((folder / "config/autostart").string()), std::string::npos)
            << error.Message;
    }
    // Removal tolerates a missing entry, but not a file standing where a parent folder should be.
    EXPECT_THROW(RemoveAutostartEntry(), EFileError);
    EXPECT_EQ(TempFolder::Read(folder / "config"), "not a folder");
}

TEST(AutostartEntry, RefusesAnEntryWithoutAProgramAndKeepsTheOldOne) {
    TempFolder folder;
    ScopedEnv config("XDG_CONFIG_HOME", folder.Path().string());
    WriteAutostartEntry("/usr/bin/zorvik");
    // Taken before the refused write, so the comparison shows that the failure leaves the existing
    // entry as it was.
    const std::string before = TempFolder::Read(folder / "autostart/Zorvik.desktop");
    EXPECT_THROW(WriteAutostartEntry(""), EFileError);
    EXPECT_EQ(TempFolder::Read(folder / "autostart/Zorvik.desktop"), before);
}
