// The example projects: made from templates with generated sessions and to-dos, made once at the
// first start, and made again only when the user asks for one whose file is missing.
#include "app/ExampleGenerator.h"
#include "app/ProductNames.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Random.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seeds the random draws so that a generation can be repeated; one more than this value serves as
// the differing seed in the byte comparison.
constexpr uint32_t FirstStartSeed = 9528574;

// ProgramFolder() has to end in a slash, because the subfolder is appended without one.
std::string ShippedTemplate(const std::string& name) {
    return ProgramFolder() + "examples/" + name;
}

// A category and the ones below it, "Name/Child/..." one per entry.
struct SystemSpec {
    std::string Root;
    // Paths that begin alike share their branch: "Build/Walls" and "Build/Roof" give one Build
    // with two children.
    std::vector<std::string> Paths;
};

// A template with the given systems (the last one the people) and no sessions.
std::string MakeTemplate(const TempFolder& folder, const std::string& name,
                         const std::vector<SystemSpec>& systems) {
    HalvaneFile document;
    for (size_t s = 0; s < systems.size(); ++s) {
        // The second argument is true for the last index alone, which makes that system the
        // people. An empty list creates no system at all, and the refusal test relies on that.
        CatSys* system = document.NewCatSys(systems[s].Root, s + 1 == systems.size());
        for (const std::string& path : systems[s].Paths) {
            Category* parent = system->GetRoot();
            size_t start = 0;
            // Cuts the path at its slashes. For "Build/Walls" (11 characters) the first pass ends
            // at 5, takes "Build" and sets start to 6; the second finds no slash, so min() gives
            // 11, takes "Walls" and sets start to 12, which ends the loop.
            while (start <= path.size()) {
                const size_t end = std::min(path.find('/', start), path.size());
                const std::string part = path.substr(start, end - start);
                Category* found = nullptr;
                for (Category* child : parent->Children())
                    if (child->GetName() == part)
                        found = child;
                // An existing child of that name is descended into instead of being created again,
                // so a shared prefix does not turn into twin branches.
                parent = found ? found : parent->CreateChild(part);
                start = end + 1;
            }
        }
    }
    const std::string path = (folder / name).string();
    document.SaveAs(path);
    return path;
}

// Work with a nested branch, a system of its root alone, and three people.
std::vector<SystemSpec> SmallTemplate() {
    return {{"Work", {"Design", "Build/Walls", "Build/Roof"}},
            {"Cost centre", {}},
            {"People", {"Ann", "Bob", "Cy"}}};
}

std::unique_ptr<HalvaneFile> OpenProject(const std::string& path) {
    auto document = std::make_unique<HalvaneFile>();
    document->Open(path);
    return document;
}

// A root without children counts as a leaf too, as "Cost centre" has here.
bool IsLeaf(const Category* category) {
    return category->Children().empty();
}

} // namespace

TEST(ExampleGenerator, TheSameSeedOnTheSameDayMakesTheSameBytes) {
    UseEnglish();
    // Sessions and to-dos are dated relative to today, so the clock has to stand still for the
    // files to be comparable.
    FrozenClock clock(2026, 12, 16, 10, 30);
    TempFolder first, second, reseeded;
    for (const char* name : ExampleFiles) {
        const std::string templatePath =
            ExampleTemplatePath(ProgramFolder(), (first / name).string());
        SeedRandom(FirstStartSeed);
        ASSERT_TRUE(GenerateExampleFile((first / name).string(), templatePath)) << name;
        // The first generation has used up draws. Without seeding again, the second file would
        // continue the sequence instead of repeating it.
        SeedRandom(FirstStartSeed);
        ASSERT_TRUE(GenerateExampleFile((second / name).string(), templatePath)) << name;
        SeedRandom(FirstStartSeed + 1);
        ASSERT_TRUE(GenerateExampleFile((reseeded / name).string(), templatePath)) << name;

        const std::string bytes = TempFolder::Read(first / name);
        // Guards the comparison below: two empty or nearly empty files would be equal as well.
        EXPECT_GT(bytes.size(), 1000u) << name;
        EXPECT_EQ(bytes, TempFolder::Read(second / name)) << name;
        EXPECT_NE(bytes, TempFolder::Read(reseeded / name)) << name << ": the draws decide";
    }
}

TEST(ExampleGenerator, EveryPersonWorksEveryWeekdayBeforeTodayOnLeaves) {
    UseEnglish();
    const TDateTime today = EncodeDate(2026, 12, 16); // a Wednesday
    // 0.4 of a day is 9:36, so today's working hours have begun, yet no session may fall on today.
    FrozenClock clock(today + 0.4);
    TempFolder folder;
    // The test does not create the folder "out" itself; the generation has to cope with a target
    // folder that is not there yet.
    const std::string example = (folder / "out/Small.ppe").string();
    SeedRandom(FirstStartSeed);
    ASSERT_TRUE(GenerateExampleFile(example, MakeTemplate(folder, "Small.ppx", SmallTemplate())));
    const auto document = OpenProject(example);
    ASSERT_EQ(document->CatSystems.size(), 3u);
    Category* costCentre = document->CatSystems[1]->GetRoot();

    // The days that must carry sessions: 108 days back from Wednesday 16 December is Sunday 30
    // August. Fifteen whole weeks give 75 weekdays, and the remaining Sunday, Monday and Tuesday
    // add two, which makes 77. DayOfWeek counts Sunday as 1 and Saturday as 7.
    std::set<TDateTime> weekdays;
    for (int d = -108; d <= -1; ++d)
        if (DayOfWeek(today + d) != 1 && DayOfWeek(today + d) != 7)
            weekdays.insert(today + d);
    ASSERT_EQ(weekdays.size(), 77u);

    std::map<std::string, std::set<TDateTime>> daysOfPerson;
    for (const Period* session : document->Sessions) {
        // The whole part of a TDateTime is the day and the fraction the time, so floor() gives a
        // value that can be looked up among the weekdays.
        const TDateTime day = std::floor(session->Start);
        ASSERT_EQ(session->Categories.size(), 3u);
        const std::string person = session->Categories[2]->GetName();
        EXPECT_TRUE(weekdays.count(day)) << "a session on " << day;
        // insert() reports false for a day already in the set, which exposes a second session of
        // the same person on that day.
        EXPECT_TRUE(daysOfPerson[person].insert(day).second) << person << " twice on " << day;
        EXPECT_TRUE(IsLeaf(session->Categories[0])) << session->Categories[0]->GetName();
        EXPECT_EQ(session->Categories[1], costCentre) << "a system of its root alone";
        // From 9:00 to 17:00, each end moved by at most 72 minutes.
        const double minute = 1.0 / 1440;
        // 72 minutes are 0.05 of a day: starts lie between 7:48 and 10:12, stops between 15:48 and
        // 18:12. The tiny extra allows for rounding of the fractions.
        EXPECT_NEAR(session->Start - day, 9.0 / 24, 72 * minute + 1e-9);
        EXPECT_NEAR(session->GetStopTime() - day, 17.0 / 24, 72 * minute + 1e-9);
        EXPECT_TRUE(session->Stopped);
    }
    // 3 people times 77 days are 231 sessions. Together with the sets per person this means one
    // session for each person on each weekday.
    EXPECT_EQ(document->Sessions.size(), 3 * weekdays.size());
    for (const char* person : {"Ann", "Bob", "Cy"})
        EXPECT_EQ(daysOfPerson[person], weekdays) << person;
}

TEST(ExampleGenerator, ToDosAreDueAroundTodayOffTheWeekend) {
    UseEnglish();
    TempFolder folder;
    const std::string templatePath = MakeTemplate(folder, "Small.ppx", SmallTemplate());
    // Days from today of the seven to-dos, for a today on each day of the week.
    struct Row {
        const char* today;
        int day; // of December 2026
        std::vector<int> due;
    };
    // The rows fit steps of three days from -9 to 9, with weekends avoided: a date up to today
    // goes back to Friday, a later one forward to Monday. On Wednesday the 16th, -3 would be
    // Sunday the 13th and becomes -5, while 3 would be Saturday the 19th and becomes 5.
    const Row rows[] = {
        {"Sunday", 13, {-9, -6, -3, -2, 3, 8, 9}},   {"Monday", 14, {-10, -6, -3, 0, 3, 7, 9}},
        {"Tuesday", 15, {-11, -6, -4, 0, 3, 6, 9}},  {"Wednesday", 16, {-9, -6, -5, 0, 5, 6, 9}},
        {"Thursday", 17, {-9, -6, -3, 0, 4, 6, 11}}, {"Friday", 18, {-9, -7, -3, 0, 3, 6, 10}},
        {"Saturday", 19, {-9, -8, -3, -1, 3, 6, 9}},
    };
    for (const Row& row : rows) {
        const TDateTime today = EncodeDate(2026, 12, row.day);
        // 0.75 is 18:00. Due dates are compared with midnight of today, so a due date that took
        // over the time of day would show up below.
        FrozenClock clock(today + 0.75);
        const std::string example = (folder / (std::string(row.today) + ".ppe")).string();
        // No seed is set here, so what is checked below must hold whatever is drawn.
        ASSERT_TRUE(GenerateExampleFile(example, templatePath));
        const auto document = OpenProject(example);
        ASSERT_EQ(document->Tasks.size(), 7u) << row.today;
        std::vector<int> due;
        for (size_t k = 0; k < 7; ++k) {
            const Plan* task = document->Tasks[k];
            due.push_back(int(std::lround(task->Due - today)));
            // The tasks come in order of their due dates, and the two earliest are the finished
            // ones.
            EXPECT_EQ(task->State, k < 2 ? PlanDone : PlanToDo) << row.today << " item " << k;
            EXPECT_GE(task->Priority, 1);
            EXPECT_LE(task->Priority, 9);
            EXPECT_EQ(task->ExtraText, "");
            EXPECT_EQ(task->Due, std::floor(task->Due)) << "due at midnight";
            EXPECT_TRUE(IsLeaf(task->Categories[0]));
        }
        EXPECT_EQ(due, row.due) << row.today;
    }
}

TEST(ExampleGenerator, RefusesWhatItCannotMakeAndLeavesExamplesAlone) {
    UseEnglish();
    FrozenClock clock(2026, 12, 16, 10, 30);
    TempFolder folder;
    const std::string example = (folder / "examples/Example.ppe").string();

    // A template without any category system: a message naming it, no file.
    const std::string empty = MakeTemplate(folder, "Empty.ppx", {});
    // Caught by hand instead of with EXPECT_THROW, because the message has to be looked at as
    // well.
    try {
        GenerateExampleFile(example, empty);
        ADD_FAILURE() << "a template without a category system was taken";
    } catch (const Exception& failure) {
        EXPECT_NE(failure.Message.find(empty), std::string::npos) << failure.Message;
        EXPECT_NE(failure.Message.find("no category system"), std::string::npos) << failure.Message;
    }
    EXPECT_FALSE(fs::exists(example));
    EXPECT_THROW(GenerateExampleFile(example, (folder / "missing.ppx").string()), Exception);
    EXPECT_FALSE(fs::exists(example));

    // An example that exists is the user's: it is not written again.
    fs::create_directories(folder / "examples");
    // The content is no project at all, so the refusal must rest on the file being there and not
    // on what it holds.
    folder.Write("examples/Example.ppe", "recorded by the user");
    EXPECT_FALSE(GenerateExampleFile(example, MakeTemplate(folder, "Small.ppx", SmallTemplate())));
    EXPECT_EQ(TempFolder::Read(example), "recorded by the user");
}

TEST(ExampleTemplates, HoldTheirCategoryTreesWithPeopleLast) {
    UseEnglish();
    // The number beside each template counts its systems, the people included.
    const std::pair<const char*, size_t> templates[] = {
        {"Air conditioning.ppx", 3}, {"Plastic.ppx", 4}, {"Translation.ppx", 2}};
    for (const auto& [name, systems] : templates) {
        const auto document = OpenProject(ShippedTemplate(name));
        ASSERT_EQ(document->CatSystems.size(), systems) << name;
        for (const CatSys* system : document->CatSystems)
            EXPECT_FALSE(system->GetRoot()->Children().empty())
                << name << ": " << system->GetRoot()->GetName() << " has no leaves";
        // The index counts from zero, so the people of a template with three systems stand at 2.
        EXPECT_EQ(document->GetUsersCatSysIndex(), int(systems) - 1) << name;
        EXPECT_TRUE(document->Sessions.empty()) << name;
    }
}

// --- The main window's side ---

class ExampleProjects : public testing::Test {
protected:
    void SetUp() override { UseEnglish(); }

    // Each call uses the same folder, so a second start finds the settings and examples that the
    // first one left.
    std::unique_ptr<TQNT> Start(const AnsiString& programFolder) {
        UseOwnFolders(Folder.Path());
        return std::make_unique<TQNT>(nullptr, TQNT::StartInfo{programFolder, {}});
    }
    fs::path Example(int index) const {
        return Folder.Path() / "settings/examples" / ExampleFiles[index];
    }

    TempFolder Folder;
    FrozenClock Clock{EncodeDate(2026, 12, 16) + 0.4};
};

TEST_F(ExampleProjects, FirstStartMakesAllThreeOnceAndTheMenuOpensThem) {
    auto window = Start(ProgramFolder());
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(fs::exists(Example(index))) << ExampleFiles[index];
    EXPECT_EQ(window->ExamplesGenerated, 1);
    // Kept to compare after the menu has opened this example: a new generation would be free to
    // change the bytes.
    const std::string plastic = TempFolder::Read(Example(1));
    window.reset();

    // The next start makes none, not even one that was deleted meanwhile.
    fs::remove(Example(0));
    // The file removed above must stay away, which shows that the start goes by its stored mark
    // and not by looking for missing files.
    window = Start(ProgramFolder());
    EXPECT_FALSE(fs::exists(Example(0)));

    // Asked for, a missing example is made and opened; an existing one opens as it is.
    ASSERT_TRUE(window->openexample1->isEnabled());
    window->openexample1->trigger();
    EXPECT_TRUE(fs::exists(Example(0)));
    EXPECT_EQ(window->ProjectFileName, Example(0).string());
    EXPECT_EQ(window->Document.CatSystems.size(), 3u);
    EXPECT_FALSE(window->Document.Sessions.empty());

    window->openexample2->trigger();
    EXPECT_EQ(window->ProjectFileName, Example(1).string());
    EXPECT_EQ(window->Document.CatSystems.size(), 4u);
    EXPECT_EQ(TempFolder::Read(Example(1)), plastic) << "opened, not made again";
}

TEST_F(ExampleProjects, AFailedFirstGenerationIsToldOnceAndNotTriedAgain) {
    // A program folder with the languages but without the templates.
    TempFolder program;
    fs::create_directories(program / "languages");
    fs::copy_file(fs::path(ProgramFolder()) / "languages/EN.lng", program / "languages/EN.lng");
    GuiAnswers answers;
    // One answer is queued for the message of the first start; the later count of boxes shows that
    // the second start brings up no further one.
    answers.Box(IDOK);
    auto window = Start(program.Path().string() + "/");
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_NE(answers.Shown()[0].Text.find("could not be made"), std::string::npos)
        << answers.Shown()[0].Text;
    // The mark records that the generation was attempted, whether or not it succeeded. That is
    // what keeps the next start from trying again.
    EXPECT_EQ(window->ExamplesGenerated, 1);
    window.reset();

    window = Start(program.Path().string() + "/");
    EXPECT_EQ(answers.Shown().size(), 1u) << "the next start does not try again";
    EXPECT_FALSE(fs::exists(Example(0)));
}
