// Every text key that the program's code looks up must be in the shipped English file, or the
// caption or message that uses it shows nothing.
#include "services/core/Languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path SourceRoot =
    fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

// Calls that take a whole key as a string literal. A helper that takes a key pair (".msg" and
// ".caption") belongs here with both suffixes. Member calls are lookups on a language object;
// free calls are the text helpers of the program's windows (services/gui/AppText.h).
struct LookupCall {
    const char* Function;
    std::vector<std::string> Suffixes;
    bool Free = false;
};
const LookupCall LookupCalls[] = {
    {"Text", {""}},
    {"TextCStr", {""}},
    {"Tx", {""}, true},
    {"TxAnsi", {""}, true},
};

// key -> first place it is used ("services/core/X.cpp:12")
using KeyUses = std::map<std::string, std::string>;

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsKeyChar(char c) {
    return IsNameChar(c) || c == '.' || c == '-';
}

size_t SkipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// The key of a call `function` at `at` of the form  obj.F("key"), obj->F("key") or
// Languages::F("key") (or, for a free function, a plain F("key")), where the literal is the whole
// argument (blanks and line breaks allowed around it, as a formatter may wrap a long call); empty
// for anything else.
std::string LiteralKeyOfCall(const std::string& text, size_t at, const std::string& function,
                             bool free) {
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1])))
        --before;
    bool member = (before >= 1 && text[before - 1] == '.') ||
                  (before >= 2 && (text.compare(before - 2, 2, "->") == 0 ||
                                   text.compare(before - 2, 2, "::") == 0));
    size_t after = at + function.size();
    if (member == free || (after < text.size() && IsNameChar(text[after])))
        return {};
    after = SkipBlanks(text, after);
    if (after >= text.size() || text[after] != '(')
        return {};
    after = SkipBlanks(text, after + 1);
    if (after >= text.size() || text[after] != '"')
        return {};
    size_t keyStart = after + 1, keyEnd = keyStart;
    while (keyEnd < text.size() && IsKeyChar(text[keyEnd]))
        ++keyEnd;
    if (keyEnd == keyStart || keyEnd >= text.size() || text[keyEnd] != '"')
        return {};
    size_t close = SkipBlanks(text, keyEnd + 1);
    if (close >= text.size() || text[close] != ')')
        return {};
    return text.substr(keyStart, keyEnd - keyStart);
}

// Every key looked up with a literal in `text`, with its line.
std::vector<std::pair<std::string, long>> KeysInText(const std::string& text) {
    std::vector<std::pair<std::string, long>> keys;
    for (const auto& call : LookupCalls) {
        const std::string function = call.Function;
        for (size_t at = text.find(function); at != std::string::npos;
             at = text.find(function, at + 1)) {
            if (at > 0 && IsNameChar(text[at - 1]))
                continue;
            std::string key = LiteralKeyOfCall(text, at, function, call.Free);
            if (key.empty())
                continue;
            long line = 1 + std::count(text.begin(), text.begin() + at, '\n');
            for (const auto& suffix : call.Suffixes)
                keys.emplace_back(key + suffix, line);
        }
    }
    return keys;
}

KeyUses ScanSources(int& filesScanned) {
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
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            for (const auto& [key, line] : KeysInText(content.str()))
                uses.emplace(key, fs::relative(entry.path(), SourceRoot).string() + ":" +
                                      std::to_string(line));
        }
    }
    return uses;
}

} // namespace

TEST(LanguageKeyScan, FindsTheLiteralKeysOfLookupCallsOnly) {
    struct Case {
        const char* Source;
        std::vector<std::pair<std::string, long>> Keys;
    };
    const Case cases[] = {
        {"x = AppLanguages.Text(\"file.save\");", {{"file.save", 1}}},
        {"langs->TextCStr( \"a-b.c_d\" )", {{"a-b.c_d", 1}}},
        {"Languages::Text\n(\n  \"wrapped.key\")", {{"wrapped.key", 1}}},
        {"\n\nf(AppLanguages.Text(\"a\"), AppLanguages.Text(\"b\"))", {{"a", 3}, {"b", 3}}},
        {"AppLanguages.Text(\"menu.\" + name)", {}},
        {"AppLanguages.Text(key)", {}},
        {"AppLanguages.Text(\"two words\")", {}},
        {"Text(\"free.function\")", {}},
        {"label->setText(Tx(\"button.Start\")); Format(TxAnsi(\"file.save.msg\"), {p})",
         {{"button.Start", 1}, {"file.save.msg", 1}}},
        {"w.Tx(\"member.call\"); MyTx(\"other\"); Tx(name)", {}},
        {"painter.drawText(\"x\"); w.MyText(\"y\"); w.TextColor(\"z\")", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeysInText(c.Source), c.Keys) << c.Source;
}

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
