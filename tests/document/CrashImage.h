#pragma once
// The files of a folder as a crash at one step of a save leaves them: while a CrashImage lives,
// the save point of that name takes a copy of every file below the folder; Restore puts the
// folder back as the copy shows it, as the next start of the program would find it.
#include "document/HalvaneFile.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

class CrashImage {
public:
    CrashImage(const TempFolder& folder, std::string point) : Folder(folder), Point(point) {
        Current = this;
        HalvaneFile::SetSavePointHook(Take);
    }
    ~CrashImage() {
        HalvaneFile::SetSavePointHook(nullptr);
        Current = nullptr;
    }
    CrashImage(const CrashImage&) = delete;
    CrashImage& operator=(const CrashImage&) = delete;

    // Files are rewritten in place, as a crash leaves them: a copy that has the project open
    // still finds the same file.
    void Restore() const {
        std::vector<std::filesystem::path> gone;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder.Path()))
            if (entry.is_regular_file() &&
                !Files.count(std::filesystem::relative(entry.path(), Folder.Path()).string()))
                gone.push_back(entry.path());
        for (const std::filesystem::path& path : gone)
            std::filesystem::remove(path);
        for (const auto& [name, bytes] : Files)
            std::ofstream(Folder.Path() / name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // By path below the folder.
    std::map<std::string, std::string> Files;

private:
    static void Take(const char* point) {
        if (!Current || Current->Point != point)
            return;
        Current->Files.clear();
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Current->Folder.Path()))
            if (entry.is_regular_file())
                Current->Files[std::filesystem::relative(entry.path(), Current->Folder.Path())
                                   .string()] = TempFolder::Read(entry.path());
    }

    const TempFolder& Folder;
    std::string Point;
    static inline CrashImage* Current = nullptr;
};
