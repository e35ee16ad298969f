// Every text key that the program's code looks up must be in the shipped English file, or the
// caption or message that uses it shows nothing.
#include "services/core/Languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path SourceRoot =
    fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

// Calls that take a whole key as a string literal. A helper that takes a key pair (".msg" and
// ".caption") belongs here with both suffixes.
struct LookupCall {
    const char* Function;
    std::vector<std::string> Suffixes;
};
const LookupCall LookupCalls[] = {
    {"Text", {""}},
    {"TextCStr", {""}},
};

// key -> first place it is used ("services/core/X.cpp:12")
using KeyUses = std::map<std::string, std::string>;

KeyUses ScanSources(int& filesScanned) {
    // obj.Text("key"), obj->Text("key"), Languages::Text("key"): only a literal that is the whole
    // argument and looks like a dotted key.
    std::vector<std::regex> patterns;
    for (const auto& call : LookupCalls)
        patterns.emplace_back(std::string("(?:\\.|->|::)\\s*") + call.Function +
                              "\\s*\\(\\s*\"([A-Za-z0-9_.\\-]+)\"\\s*\\)");
    KeyUses uses;
    filesScanned = 0;
    for (const char* folder :
         {"platform", "services", "document", "views", "reports", "app", "helpviewer"}) {
        fs::path root = SourceRoot / folder;
        if (!fs::is_directory(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            ++filesScanned;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                for (size_t c = 0; c < std::size(LookupCalls); ++c) {
                    if (line.find(LookupCalls[c].Function) == std::string::npos)
                        continue;
                    for (std::sregex_iterator it(line.begin(), line.end(), patterns[c]), end;
                         it != end; ++it)
                        for (const auto& suffix : LookupCalls[c].Suffixes)
                            uses.emplace((*it)[1].str() + suffix,
                                         fs::relative(entry.path(), SourceRoot).string() + ":" +
                                             std::to_string(number));
                }
            }
        }
    }
    return uses;
}

} // namespace

TEST(EnglishLanguageFile, LoadsCleanlyAsEnglish) {
    Languages langs;
    std::string errors;
    langs.ShowLoadError = [&](const AnsiString& message) { errors += message + "\n"; };
    langs.LoadLanguages((SourceRoot / "assets" / "languages").string());
    EXPECT_EQ(errors, "");
    ASSERT_TRUE(langs.FindPack("EN"));
    langs.SelectLanguage("EN");
    EXPECT_EQ(langs.Text("meta.Language"), "English");
}

TEST(EnglishLanguageFile, HoldsEveryKeyTheCodeLooksUp) {
    Languages langs;
    ASSERT_TRUE(langs.LoadLanguageFile((SourceRoot / "assets" / "languages" / "EN.lng").string()))
        << langs.LastError();
    const LanPack* english = langs.FindPack("EN");
    ASSERT_TRUE(english);

    int filesScanned = 0;
    KeyUses uses = ScanSources(filesScanned);
    ASSERT_GT(filesScanned, 0) << "no sources found under " << SourceRoot;
    ASSERT_FALSE(uses.empty()) << "the scan found no lookups at all; is the pattern still right?";

    std::string missing;
    for (const auto& [key, place] : uses)
        if (!english->Find(key))
            missing += "  " + key + "  (" + place + ")\n";
    EXPECT_EQ(missing, "") << "EN.lng lacks these keys:\n" << missing;
}
