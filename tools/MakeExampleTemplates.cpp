// Writes the templates of the example projects into a folder (assets/examples in the project):
//     build/test/bin/make-example-templates assets/examples
// Each template is a project file holding category systems and nothing else; the last system
// lists the people. The ids come from a fixed seed, so running it again writes the same bytes.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Random.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A category and the categories below it.
struct Node {
    std::string Name;
    std::vector<Node> Children;
};

struct System {
    std::string Name;
    std::vector<Node> Categories;
};

struct Template {
    const char* FileName;
    std::vector<System> Systems; // the last one lists the people
};

void AddBelow(Category* parent, const std::vector<Node>& nodes) {
    for (const Node& node : nodes)
        AddBelow(parent->CreateChild(node.Name), node.Children);
}

void Write(const std::string& folder, const Template& content) {
    HalvaneFile document;
    for (size_t s = 0; s < content.Systems.size(); ++s) {
        const System& system = content.Systems[s];
        CatSys* made = document.NewCatSys(system.Name, s + 1 == content.Systems.size());
        AddBelow(made->GetRoot(), system.Categories);
    }
    document.SaveAs(WithTrailingSeparator(folder) + content.FileName);
}

const Template Templates[] = {
    {"Air conditioning.ppx",
     {{"Projects",
       {{"Office tower", {{"Planning", {}}, {"Installation", {}}, {"Maintenance", {}}}},
        {"Shopping centre", {{"Survey", {}}, {"Ducts", {}}, {"Controls", {}}}},
        {"School refit", {}}}},
      {"Activities",
       {{"Design", {}}, {"Site work", {}}, {"Meetings", {}}, {"Paperwork", {}}, {"Travel", {}}}},
      {"Staff", {{"Alice", {}}, {"Ben", {}}, {"Chen", {}}, {"Dana", {}}}}}},
    {"Plastic.ppx",
     {{"Customers",
       {{"Garden furniture", {}}, {"Toy workshop", {}}, {"Car parts", {}}, {"Own stock", {}}}},
      {"Products", {{"Chairs", {}}, {"Crates", {}}, {"Bottle caps", {}}, {"Dashboard clips", {}}}},
      {"Work",
       {{"Mould making", {}},
        {"Moulding", {{"Injection", {}}, {"Blow moulding", {}}}},
        {"Quality checks", {}},
        {"Packing", {}},
        {"Machine care", {}}}},
      {"Team", {{"Erik", {}}, {"Fatima", {}}, {"Gustav", {}}}}}},
    {"Translation.ppx",
     {{"Jobs",
       {{"German to English", {{"Manuals", {}}, {"Contracts", {}}}},
        {"French to English", {{"Web sites", {}}, {"Letters", {}}}},
        {"Spanish to English", {{"Subtitles", {}}}},
        {"Proofreading", {}}}},
      {"Translators", {{"Hana", {}}, {"Ivo", {}}, {"Julia", {}}, {"Kofi", {}}, {"Lena", {}}}}}},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the templates>\n", argv[0]);
        return 2;
    }
    SeedRandom(20261217);
    try {
        std::filesystem::create_directories(argv[1]);
        for (const Template& content : Templates)
            Write(argv[1], content);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
