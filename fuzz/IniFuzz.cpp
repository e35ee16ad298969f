// Feeds arbitrary bytes to the ini reader as a file and as text, then writes a key into that file
// and checks that it reads back, so a parser or writer slip shows up as a crash.
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// One scratch folder per fuzzing process, named after the process and removed again when it ends
// normally (libFuzzer ends through exit(), which runs static destructors). A run that was
// interrupted or crashed ends through _Exit() and leaves its folder; the next run removes the
// folders of processes that are gone.
class ScratchFolder {
public:
    ScratchFolder() {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        RemoveFoldersOfEndedRuns(temp);
        Folder = temp / (Prefix + std::to_string(getpid()));
        std::error_code failed;
        std::filesystem::create_directories(Folder, failed);
        if (failed)
            std::abort();
    }
    ~ScratchFolder() {
        std::error_code ignored; // nothing to do about a folder that cannot be removed at exit
        std::filesystem::remove_all(Folder, ignored);
    }
    std::filesystem::path Folder;

private:
    static constexpr const char* Prefix = "zorvik-inifuzz-";

    static void RemoveFoldersOfEndedRuns(const std::filesystem::path& temp) {
        std::error_code ignored; // another run may remove the same folder meanwhile
        for (std::filesystem::directory_iterator entry(temp, ignored), end; entry != end;
             entry.increment(ignored)) {
            const std::string name = entry->path().filename().string();
            if (name.rfind(Prefix, 0) != 0)
                continue;
            const std::string number = name.substr(std::strlen(Prefix));
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const long pid = std::strtol(number.c_str(), nullptr, 10);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry->path(), ignored);
        }
    }
};

const std::filesystem::path& ScratchFile() {
    static const ScratchFolder scratch;
    static const std::filesystem::path path = scratch.Folder / "fuzz.ini";
    return path;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "ini check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::string content = input.ConsumeRemainingBytesAsString();

    TIniFile::ReadFromText(content, section, key, "default");

    const std::filesystem::path& path = ScratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    TIniFile ini(path);
    const bool existed = ini.ValueExists(section, key);
    Check(existed == (TIniFile::ReadFromText(content, section, key, "\x01") != "\x01" ||
                      TIniFile::ReadFromText(content, section, key, "\x02") != "\x02"),
          "ValueExists agrees with ReadFromText");
    ini.ReadSections();
    ini.ReadSection(section);
    ini.ReadInteger(section, key, 7);
    ini.ReadBool(section, key, true);

    try {
        ini.WriteString(section, key, value);
    } catch (const EFileError&) {
        return 0; // a name that cannot be stored; the file is unchanged
    }
    std::string expected = value;
    for (char& c : expected)
        if (c == '\r' || c == '\n')
            c = ' ';
    Check(ini.ReadString(section, key, "\x01") == expected, "a written value reads back");
    Check(ini.SectionExists(section), "the written section exists");

    ini.DeleteKey(section, key);
    Check(!ini.ValueExists(section, key), "a deleted key is gone");
    ini.EraseSection(section);
    Check(!ini.SectionExists(section), "an erased section is gone");
    return 0;
}
