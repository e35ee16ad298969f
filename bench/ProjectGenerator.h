#pragma once
// Writes realistic project files for the benchmarks: three category systems (clients with their
// projects and jobs, kinds of work, and ten users; about 200 categories, three levels deep),
// sessions spread over ten years of working days, some tasks, and the everyday edits that a
// journal collects (sessions corrected and deleted, categories renamed).
#include "document/VorMem.h"
#include "platform/core/AnsiString.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace projectgen {

// Ids look like the program's random ones but never repeat: an odd multiplier permutes 2^30.
inline int32_t IdOf(uint32_t n) {
    return static_cast<int32_t>((n * 2654435761u) & 0x3FFFFFFFu);
}

class Generator {
public:
    explicit Generator(unsigned seed) : Random(seed), Store(VORROOT) {}

    // The file's bytes: the payload of the store.
    std::string Project(int sessions) {
        MakeSystem("Clients", 6, 4, 3, 0);
        MakeSystem("Work", 5, 4, 3, 0);
        MakeSystem("Users", 10, 0, 0, 1);
        const double firstDay = 41640; // 2014-01-01
        std::vector<int32_t> made;
        made.reserve(sessions);
        for (int i = 0; i < sessions; ++i) {
            const double day = firstDay + static_cast<int>(3650.0 * i / sessions);
            const double start = day + (8 + Random() % 9) / 24.0;
            const int32_t id = NextId();
            VorMem session(ADD_PERIOD);
            session.AddInt(id, NEWGID);
            session.AddDateTime(start, PERIOD_START);
            if (i + 1 < sessions)
                session.AddDateTime(start + (1 + Random() % 12) / 48.0, PERIOD_STOP);
            for (const auto& leaves : Leaves)
                session.AddInt(leaves[Random() % leaves.size()], REFGID);
            Store.AddRecord(session);
            made.push_back(id);
            if (i % 50 == 49) { // a correction now and then
                VorMem edit(EDIT_PERIOD);
                edit.AddInt(made[made.size() - 2], REFGID);
                edit.AddDateTime(start - 0.5, PERIOD_START);
                Store.AddRecord(edit);
            }
            if (i % 200 == 199) { // and a session deleted
                VorMem deletion(DELVOR);
                deletion.AddInt(made[made.size() - 3], REFGID);
                Store.AddRecord(deletion);
            }
            if (i % 100 == 0) {
                VorMem task(ADD_PLAN);
                task.AddInt(NextId(), NEWGID);
                task.AddInt(i % 300 == 0 ? 0 : 1, PLAN_STATE);
                task.AddInt(static_cast<int32_t>(Random() % 9), PLAN_PRIOR);
                task.AddDateTime(start, PLAN_START);
                task.AddString("Task " + std::to_string(i), PLAN_TEXT);
                task.AddDateTime(start + 14, PLAN_BEFORE);
                for (const auto& leaves : Leaves)
                    task.AddInt(leaves[Random() % leaves.size()], REFGID);
                Store.AddRecord(task);
            }
        }
        return std::string(Store.Payload(), Store.PayloadSize());
    }

private:
    int32_t NextId() { return IdOf(++Counter); }

    int32_t AddCategory(int32_t parent, const std::string& name) {
        const int32_t id = NextId();
        VorMem category(ADD_CAT);
        category.AddInt(id, NEWGID);
        category.AddInt(parent, REFGID);
        category.AddString(name, NAME);
        Store.AddRecord(category);
        return id;
    }

    void MakeSystem(const std::string& name, int first, int second, int third, int32_t users) {
        const int32_t system = NextId();
        VorMem record(ADD_CATSYS);
        record.AddInt(system, NEWGID);
        record.AddInt(users, CATSYS_USERS);
        Store.AddRecord(record);
        const int32_t root = AddCategory(system, name);
        std::vector<int32_t> leaves;
        for (int a = 0; a < first; ++a) {
            const int32_t top = AddCategory(root, name + " " + std::to_string(a));
            if (second == 0)
                leaves.push_back(top);
            for (int b = 0; b < second; ++b) {
                const int32_t middle = AddCategory(top, "Part " + std::to_string(b));
                for (int c = 0; c < third; ++c)
                    leaves.push_back(AddCategory(middle, "Step " + std::to_string(c)));
            }
        }
        Leaves.push_back(leaves);
    }

    std::mt19937 Random;
    VorMem Store;
    uint32_t Counter = 0;
    std::vector<std::vector<int32_t>> Leaves;
};

// The generated project of `sessions` sessions (seed 1) in the temporary folder, written on first
// use and kept for later runs.
inline std::string ProjectFile(int sessions) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zorvik-bench-" + std::to_string(sessions) + ".ppe");
    if (!std::filesystem::exists(path)) {
        const std::string bytes = Generator(1).Project(sessions);
        const auto partial = path.string() + ".part";
        std::ofstream(partial, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::filesystem::rename(partial, path);
    }
    return path.string();
}

} // namespace projectgen
