#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    // Path of `name` inside the folder (not created).
    std::filesystem::path operator/(const std::string& name) const { return Root / name; }
    // Writes `bytes` to `name` inside the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    // The whole content of a file; empty when it does not exist.
    static std::string Read(const std::filesystem::path& path);

private:
    std::filesystem::path Root;
};
