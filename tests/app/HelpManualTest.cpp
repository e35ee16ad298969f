// The manual beside the program: every help id the program's windows send leads to a page of
// its own, and the pages' links and pictures are there. The ids are read from the program's
// sources, so a window that gets a new id, or a new window, is checked without a list here.
#include "helpviewer/HelpFiles.h"
#include "platform/core/File.h"
#include "services/core/SettingsFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path SourceFolder = ZORVIK_SOURCE_DIR;

std::string Read(const fs::path& path) {
    return ReadWholeFile(path);
}

// Where a help id is set or sent: "app/TAbout.cpp:50".
struct IdSource {
    std::string Where;
    std::string Expression;
};

// Every place in the program's folders that gives a window its help context or starts the
// viewer with an id.
std::vector<IdSource> HelpIdSources() {
    static const std::regex setsOrSends(
        R"re((?:setProperty\("HelpContext",\s*|LaunchHelp\()([^;{]*)\)\s*;)re");
    std::vector<IdSource> sources;
    for (const char* folder : {"app", "views", "reports", "services", "document", "platform"}) {
        for (const auto& entry : fs::recursive_directory_iterator(SourceFolder / folder)) {
            if (entry.path().extension() != ".cpp")
                continue;
            const std::string text = Read(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), setsOrSends);
                 it != std::sregex_iterator(); ++it) {
                const auto line = 1 + std::count(text.begin(), text.begin() + it->position(), '\n');
                sources.push_back(
                    {fs::relative(entry.path(), SourceFolder).string() + ":" + std::to_string(line),
                     (*it)[1].str()});
            }
        }
    }
    return sources;
}

// The views the main window can show: the cases of its dispatch.
std::vector<int> ViewIds() {
    const std::string text = Read(SourceFolder / "app/TQNTSwitch.cpp");
    const size_t begin = text.find("void TQNT::DispatchShowView()");
    const size_t end = text.find("\n}\n", begin);
    const std::string body = text.substr(begin, end - begin);
    static const std::regex caseLabel(R"(case (\d+):)");
    std::vector<int> ids;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), caseLabel);
         it != std::sregex_iterator(); ++it)
        ids.push_back(std::stoi((*it)[1]));
    return ids;
}

// The value of `constexpr int name = N;` in the file of `where` or its header.
std::optional<int> NamedConstant(const std::string& where, const std::string& name) {
    const fs::path source = SourceFolder / where.substr(0, where.find(':'));
    const std::regex definition("constexpr int " + name + R"( = (\d+);)");
    for (const fs::path& file : {source, fs::path(source).replace_extension(".h")}) {
        if (!fs::exists(file))
            continue;
        const std::string text = Read(file);
        std::smatch match;
        if (std::regex_search(text, match, definition))
            return std::stoi(match[1]);
    }
    return std::nullopt;
}

// The ids an expression stands for; empty for one that only hands a context on (the focused
// control's, the request's), which the places that set the contexts cover.
std::vector<int> IdsOf(const IdSource& source) {
    static const std::regex number(R"(\d+)");
    static const std::regex viewPlus(R"(CurrentView \+ (\d+))");
    static const std::regex name(R"([A-Za-z_]\w*)");
    static const std::regex handsOn(R"(int\(data\)|HelpContextOf\(.*\))");
    std::smatch match;
    const std::string& expression = source.Expression;
    if (std::regex_match(expression, number))
        return {std::stoi(expression)};
    if (std::regex_match(expression, match, viewPlus)) {
        std::vector<int> ids;
        for (int view : ViewIds())
            ids.push_back(view + std::stoi(match[1]));
        return ids;
    }
    if (std::regex_match(expression, name)) {
        const auto value = NamedConstant(source.Where, expression);
        if (value)
            return {*value};
    } else if (std::regex_match(expression, handsOn)) {
        return {};
    }
    ADD_FAILURE() << source.Where << ": a help id this test cannot read: " << expression;
    return {};
}

} // namespace

TEST(HelpManual, EveryIdTheProgramSendsLeadsToAPageOfItsOwn) {
    const std::string folder = ProgramFolder() + "hlp/";
    const HelpMap map = LoadHelpMapFile(folder + "helpmap.txt");
    // The id and the places that send it; 0 (no control with a context) opens the contents.
    std::map<int, std::set<std::string>> ids = {{0, {"nothing focused"}}};
    for (const IdSource& source : HelpIdSources())
        for (int id : IdsOf(source))
            ids[id].insert(source.Where);
    ASSERT_GT(ids.size(), 10u) << "the sources were not read";

    const auto contents = map.find(0);
    ASSERT_NE(contents, map.end());
    std::map<std::string, int> idOfPage;
    for (const auto& [id, where] : ids) {
        const std::string from = ::testing::PrintToString(where);
        const auto page = map.find(id);
        ASSERT_NE(page, map.end()) << "help id " << id << " from " << from;
        EXPECT_TRUE(fs::is_regular_file(folder + page->second)) << id << ": " << page->second;
        if (id == 0)
            continue;
        EXPECT_NE(page->second, contents->second) << "help id " << id << " from " << from;
        // Windows with ids of their own get pages of their own.
        const auto [other, added] = idOfPage.emplace(page->second, id);
        EXPECT_TRUE(added) << "help ids " << other->second << " and " << id << " share "
                           << page->second;
    }
}

TEST(HelpManual, EveryLinkAndPictureOfThePagesIsThere) {
    const fs::path folder = ProgramFolder() + "hlp/";
    for (const HelpTreeEntry& entry : LoadHelpTreeFile((folder / "helptree.txt").string()))
        EXPECT_TRUE(fs::is_regular_file(folder / entry.File)) << entry.Title << ": " << entry.File;

    static const std::regex reference(R"re((?:href|src)="([^"#:]+)")re");
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        ++pages;
        const std::string text = Read(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), reference);
             it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(fs::is_regular_file(folder / (*it)[1].str()))
                << entry.path().filename().string() << " refers to " << (*it)[1];
    }
    EXPECT_GT(pages, 20);
}
