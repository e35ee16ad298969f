#pragma once
// Helpers for the main window's tests: a test's own runtime and settings folders, and a main
// window made in them as a start of the program makes it.
#include "app/TQNT.h"
#include "services/core/SettingsFolder.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>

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
