#pragma once
// Helpers for the main window's tests: a test's own runtime and settings folders, a main window
// made in them as a start of the program makes it, and a fixture that shows one on the default
// project with the clock frozen in March 2024.
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/DateTime.h"
#include "platform/gui/TrayIcon.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// 2024-03-<day> at hour:min:sec, the month the main window's tests play in.
inline TDateTime At(int day, int hour, int min = 0, int sec = 0) {
    return EncodeDate(2024, 3, day) + EncodeTime(hour, min, sec, 0);
}

// The text of `key` in the language in use.
inline std::string Text(const char* key) {
    return AppLanguages.Text(key);
}

// The shipped English texts, selected before a window exists (its dialogs made at the start
// read them in their constructors).
inline void UseEnglish() {
    if (AppLanguages.CurrentAbbreviation() == "EN")
        return;
    AppLanguages.LoadLanguages(ProgramFolder() + "languages/");
    AppLanguages.SelectLanguage("EN");
}

// Decides for the test whether the desktop has a notification area.
class TrayPresence {
public:
    explicit TrayPresence(bool available) { TrayIcon::SetAvailableForTests(available); }
    ~TrayPresence() { TrayIcon::SetAvailableForTests(std::nullopt); }
    TrayPresence(const TrayPresence&) = delete;
    TrayPresence& operator=(const TrayPresence&) = delete;
};

// Points the program's runtime and settings folders into `folder` and makes both, so a window
// made by the test neither meets another test's instance nor reads the user's settings.
inline void UseOwnFolders(const std::filesystem::path& folder) {
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::create_directories(folder / "settings");
    SetSettingsFolder((folder / "settings").string());
}

// A main window over the default project in `folder`'s own folders, shown at the given size
// with its first events handled.
inline std::unique_ptr<TQNT> ShowMainWindow(const std::filesystem::path& folder, int width,
                                            int height) {
    UseOwnFolders(folder);
    auto window = std::make_unique<TQNT>(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
    window->resize(width, height);
    window->show();
    QApplication::processEvents();
    return window;
}

// A main window of the test's own folders on the default project (Projects, Activities, Users),
// shown at the size given, with the clock frozen at `now`. The window goes before the folders
// and the clock.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest(TDateTime now, int width, int height)
        : Clock(now), Width(width), Height(height) {}

    void SetUp() override {
        Window = ShowMainWindow(Folder.Path(), Width, Height);
        ASSERT_EQ(Window->Document.CatSystems.size(), 3u);
    }
    void TearDown() override { Window.reset(); }

    // The category at `path` ("Northwind/Invoices") of the category system `system`, made with
    // its parents where missing.
    Category* CategoryAt(size_t system, const std::string& path) const {
        return journal::At(Window->Document.CatSystems.at(system), path);
    }
    // Makes each of `categories` the one its system starts the next session on.
    static void StartOn(std::initializer_list<Category*> categories) {
        for (Category* category : categories)
            category->GetCatSys()->StartCategory = category;
    }
    // A session on `categories` from `start` to `stop`, or running from `start` when `stop` is 0.
    Period* AddSession(std::vector<Category*> categories, TDateTime start, TDateTime stop) {
        auto* session = new Period(&Window->Document);
        session->Categories = std::move(categories);
        session->Start = start;
        if (stop != 0)
            session->Stop(stop);
        else
            Window->Document.SetRunningSession(session);
        Window->Document.AddSession(session);
        return session;
    }
    // A to-do of `text` on `categories`, due at `due`.
    Plan* AddTask(const char* text, std::vector<Category*> categories, TDateTime due) {
        auto* task = new Plan(&Window->Document);
        task->ExtraText = text;
        task->Categories = std::move(categories);
        task->Due = due;
        Window->Document.AddTask(task);
        return task;
    }
    // Switches to `view` and lets the window handle what that posts.
    void JumpTo(int view) {
        Window->JumpToView(view);
        QApplication::processEvents();
    }

    TempFolder Folder;
    FrozenClock Clock;
    std::unique_ptr<TQNT> Window;

private:
    int Width;
    int Height;
};
