// Opening a project whose crash backup holds n new sessions while another copy appended n
// sessions of its own after the backup's base: the open must find which of the backup's records
// a save of ours got into the file, and that must stay close to linear in n.
//
// Two histories: "unsaved" (our save never reached the file: the whole backup is merged) and
// "saved" (our save reached the file behind the other copy's sessions, and the backup outlived
// it, as a read-only settings folder leaves it: nothing is merged). Each turn opens the history
// at n and at 4n sessions, and the same files without their backups.
//
// Counters, each a ratio of times measured in the same turn, so that they hold on a busy
// machine: growth (the open at 4n over four opens at n: 1 is linear, 4 would be quadratic; the
// goal is below 2) and over_plain (the open with the backup over the open of the same file
// without it, at 4n: what merging the backup's records costs beside reading the file).
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/YesNoQuestion.h"
#include "services/core/Languages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void AddSessions(HalvaneFile& document, int count, double start) {
    std::vector<Category*> roots;
    for (CatSys* system : document.CatSystems)
        roots.push_back(system->GetRoot());
    for (int i = 0; i < count; ++i) {
        auto* session = new Period(&document);
        session->Categories = roots;
        session->Start = start + i * 0.01;
        session->Stop(start + i * 0.01 + 0.005);
        document.AddSession(session);
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder with "p.ppe", its settings folder and the crash backup of `sessions` new sessions.
struct History {
    History(int sessions, bool saved) {
        Folder = std::filesystem::temp_directory_path() /
                 ("zorvik-backup-bench-" + std::to_string(::getpid()) + "-" +
                  std::to_string(sessions) + (saved ? "-saved" : "-unsaved"));
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder / "settings");
        Path = (Folder / "p.ppe").string();
        auto ours = std::make_unique<HalvaneFile>();
        ours->OpenActiveFolder(Settings());
        ours->NewCatSys("Clients", false);
        ours->NewCatSys("Users", true);
        ours->SaveAs(Path);
        AddSessions(*ours, sessions, 45000);
        ours->Pending.Save(); // the crash backup, based on the file as it is
        const std::string backup = ReadBytes(Folder / "settings" / "activer0.dat");
        {
            HalvaneFile other;
            other.Open(Path);
            AddSessions(other, sessions, 46000);
            other.Save(Path);
        }
        if (saved) {
            ours->Save(Path);
            WriteBytes(Folder / "settings" / "activer0.dat", backup);
            WriteBytes(Folder / "settings" / "activeir.dat",
                       "Zorvik active index file - backups\r\n" + Path + "\r\nactiver0.dat\r\n");
        }
        Index = ReadBytes(Folder / "settings" / "activeir.dat");
        Backup = ReadBytes(Folder / "settings" / "activer0.dat");
    }
    ~History() { std::filesystem::remove_all(Folder); }

    std::string Settings() const { return (Folder / "settings").string() + "/"; }

    // Milliseconds of one open, with or without the backup.
    double Open(bool withBackup) const {
        WriteBytes(Folder / "settings" / "activeir.dat",
                   withBackup ? Index : "Zorvik active index file - backups\r\n");
        WriteBytes(Folder / "settings" / "activer0.dat", Backup);
        HalvaneFile document;
        document.OpenActiveFolder(Settings());
        const auto start = std::chrono::steady_clock::now();
        document.Open(Path);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        benchmark::DoNotOptimize(document.Sessions.size());
        return ms;
    }

    std::filesystem::path Folder;
    std::string Path;
    std::string Index;
    std::string Backup;
};

// The backup question needs its texts; any language will do.
void UseSomeLanguage() {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zorvik-backup-bench-" + std::to_string(::getpid()) + ".lng");
    WriteBytes(path, "[meta]\nLanguageAbbreviation=BB\n[merge]\nBackupQ=Merge?\nBackupC=Backup\n");
    AppLanguages.LoadLanguageFile(path.string());
    AppLanguages.SelectLanguage("BB");
    std::filesystem::remove(path);
}

void OpenWithBackup(benchmark::State& state, bool saved) {
    UseSomeLanguage();
    SetQuestionAsker([](const AnsiString&, const AnsiString&, QuestionIcon) { return true; });
    const int n = static_cast<int>(state.range(0));
    const History small(n, saved);
    const History large(4 * n, saved);
    double smallMs = 0;
    double largeMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        smallMs += small.Open(true);
        largeMs += large.Open(true);
        plainMs += large.Open(false);
    }
    state.counters["growth"] = largeMs / (4 * smallMs);
    state.counters["over_plain"] = largeMs / plainMs;
    state.counters["large_ms"] = largeMs / static_cast<double>(state.iterations());
}

void BM_OpenWithUnsavedBackup(benchmark::State& state) {
    OpenWithBackup(state, false);
}
void BM_OpenWithBackupOfASavedSave(benchmark::State& state) {
    OpenWithBackup(state, true);
}
BENCHMARK(BM_OpenWithUnsavedBackup)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenWithBackupOfASavedSave)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
