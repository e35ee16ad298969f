// Feeds arbitrary bytes to the ini reader as a file and as text, then writes a key into that file
// and checks that it reads back, so a parser or writer slip shows up as a crash.
#include "platform/core/Exception.h"
#include "platform/core/IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <system_error>

namespace {

// One scratch folder per fuzzing process, removed again when the process ends normally (libFuzzer
// ends through exit(), which runs static destructors).
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorvik-inifuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        Folder = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored; // nothing to do about a folder that cannot be removed at exit
        std::filesystem::remove_all(Folder, ignored);
    }
    std::filesystem::path Folder;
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
