#include "app/ExampleGenerator.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "services/core/Languages.h"

#include <filesystem>
#include <memory>

namespace {

// The days of recorded time before today, and the working hours of a day.
constexpr int ExampleDays = 108;
constexpr double DayStart = 9.0 / 24;
constexpr double DayEnd = 17.0 / 24;
// Starts and stops move by up to 72 minutes either way.
constexpr double Jitter = 0.05;

bool IsWeekend(TDateTime day) {
    const int weekday = DayOfWeek(day);
    return weekday == 1 || weekday == 7;
}

// The due day of to-do `k` (-3..3): three days apart around today, off the weekend: items up
// to today move back to the Friday before, later ones on to the Monday after.
TDateTime DueDay(TDateTime today, int k) {
    TDateTime due = today + 3 * k;
    switch (DayOfWeek(due)) {
    case 1: // Sunday
        due += k <= 0 ? -2 : 1;
        break;
    case 7: // Saturday
        due += k <= 0 ? -1 : 2;
        break;
    default:
        break;
    }
    return due;
}

} // namespace

int CountLeaves(const Category* category) {
    if (category->Children().empty())
        return 1;
    int leaves = 0;
    for (const Category* child : category->Children())
        leaves += CountLeaves(child);
    return leaves;
}

Category* NthLeaf(Category* category, int& n) {
    if (category->Children().empty()) {
        if (n == 0)
            return category;
        --n;
        return nullptr;
    }
    for (Category* child : category->Children())
        if (Category* leaf = NthLeaf(child, n))
            return leaf;
    return nullptr;
}

Category* RandomLeaf(const CatSys& system) {
    Category* root = system.GetRoot();
    int n = RandomShort() % CountLeaves(root);
    return NthLeaf(root, n);
}

double TimeJitter(double x) {
    return (RandomLong() % 101) * (2 * x * 0.01) - x;
}

AnsiString ExampleTemplatePath(const AnsiString& programFolder, const AnsiString& examplePath) {
    const std::filesystem::path name =
        std::filesystem::path(examplePath).filename().replace_extension(".ppx");
    return WithTrailingSeparator(programFolder) + "examples/" + name.string();
}

bool GenerateExampleFile(const AnsiString& examplePath, const AnsiString& templatePath) {
    std::error_code ignored;
    if (std::filesystem::exists(examplePath, ignored))
        return false;

    HalvaneFile document;
    document.Open(templatePath);
    const std::vector<CatSys*>& systems = document.CatSystems;
    if (systems.empty())
        throw Exception(Format(AppLanguages.Text("examples.NoCatSystems"), {templatePath}));
    const size_t others = systems.size() - 1;
    // The last system lists the people: each of them works every weekday.
    Category* users = systems.back()->GetRoot();
    const int people = CountLeaves(users);
    const TDateTime today = Date();

    for (int d = -ExampleDays; d <= -1; ++d) {
        const TDateTime day = today + d;
        for (int person = 0; person < people; ++person) {
            // Built and jittered on weekends too, so every day takes the same draws.
            auto session = std::make_unique<Period>(&document);
            for (size_t s = 0; s < others; ++s)
                session->Categories.push_back(RandomLeaf(*systems[s]));
            int n = person;
            session->Categories.push_back(NthLeaf(users, n));
            session->Start = day + DayStart;
            session->Stop(day + DayEnd);
            session->Start += TimeJitter(Jitter);
            session->Stop(session->GetStopTime() + TimeJitter(Jitter));
            if (IsWeekend(day) || session->GetStopTime() <= session->Start)
                continue;
            document.AddSession(session.release());
        }
    }

    for (int k = -3; k <= 3; ++k) {
        const TDateTime due = DueDay(today, k);
        auto task = std::make_unique<Plan>(&document);
        for (size_t s = 0; s < others; ++s)
            task->Categories.push_back(RandomLeaf(*systems[s]));
        // A third of the to-dos are for everybody.
        task->Categories.push_back(RandomLong() % 3 == 0 ? users : RandomLeaf(*systems.back()));
        task->State = k <= -2 ? PlanDone : PlanToDo;
        task->Due = due;
        task->Priority = RandomLong() % 9 + 1;
        task->ExtraText.clear();
        document.AddTask(task.release());
    }

    std::filesystem::create_directories(std::filesystem::path(examplePath).parent_path(), ignored);
    document.SaveAs(examplePath);
    return true;
}
