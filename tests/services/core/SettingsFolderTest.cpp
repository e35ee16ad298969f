/*
 * Lays out real temporary folders and environment variables, then checks where the program looks
 * for its data and where it keeps its settings. The environment gives the user's config folder, a
 * marker file beside the program overrides it, and the program's folder is also the fallback when
 * the config folder can't be used. Results are compared as text, so the closing slash counts.
 */
#include "services/core/SettingsFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Folder(const fs::path& path) {
    return path.string() + "/";
}

} // namespace

// The argument is the path of a program file that is never created; only the folders around it
// count. With "bin" and "share/zorvik/languages" present, root/bin/zorvik gives
// root/share/zorvik/. Once bin/languages exists too, root/bin/ wins.
TEST(ProgramFolder, IsTheProgramsFolderWhenItHoldsTheLanguagesElseTheInstalledDataFolder) {
    struct Case {
        const char* Label;
        std::vector<std::string> Folders; // made under a fresh root
        std::string Expected;             // relative to the root
    };
    const Case cases[] = {
        {"build tree or portable copy", {"bin/languages", "share/zorvik/languages"}, "bin/"},
        {"installed", {"bin", "share/zorvik/languages"}, "share/zorvik/"},
        {"nothing found", {"bin"}, "bin/"},
    };
    for (const auto& c : cases) {
        TempFolder root;
        for (const auto& folder : c.Folders)
            fs::create_directories(root / folder);
        EXPECT_EQ(ProgramFolderOf((root / "bin" / "zorvik").string()),
                  root.Path().string() + "/" + c.Expected)
            << c.Label;
    }
}

TEST(ChooseSettingsFolder, PortableMarkerKeepsTheProgramFolder) {
    struct Case {
        const char* Label;
        const char* Marker; // file beside the program, or null
        bool Portable;
    };
    const Case cases[] = {
        {"no marker", nullptr, false},
        {"settings.dat", "settings.dat", true},
        {"set.txt", "set.txt", true},
        {"other file", "settings.bak", false},
    };
    for (const auto& c : cases) {
        TempFolder program, config;
        if (c.Marker)
            program.Write(c.Marker, "x");
        // The config folder has a closing slash here and none in the next test; both forms must
        // work.
        AnsiString chosen = ChooseSettingsFolder(program.Path().string(), Folder(config.Path()));
        AnsiString expected = c.Portable ? Folder(program.Path()) : Folder(config / "Zorvik");
        EXPECT_EQ(chosen, expected) << c.Label;
        // A portable copy must leave nothing behind in the config folder, so "Zorvik" may appear
        // there only when it is chosen.
        EXPECT_EQ(fs::is_directory(config / "Zorvik"), !c.Portable) << c.Label;
    }
}

TEST(ChooseSettingsFolder, CreatesTheFoldersOnFirstUseAndFallsBackWhenItCannot) {
    TempFolder program, config;
    // ~/.config itself may be missing on a fresh account.
    fs::path fresh = config / "fresh-config";
    EXPECT_EQ(ChooseSettingsFolder(program.Path().string(), fresh.string()),
              Folder(fresh / "Zorvik"));
    EXPECT_TRUE(fs::is_directory(fresh / "Zorvik"));
    EXPECT_EQ(ChooseSettingsFolder(program.Path().string(), fresh.string()),
              Folder(fresh / "Zorvik"))
        << "an existing folder is used as it is";

    // A plain file holds the name, so the folder can't be made and the program's folder is used
    // instead.
    config.Write("blocked/Zorvik", "a file where the folder should be");
    EXPECT_EQ(ChooseSettingsFolder(program.Path().string(), (config / "blocked").string()),
              Folder(program.Path()));
    EXPECT_EQ(ChooseSettingsFolder(program.Path().string(), (config / "a/b/c").string()),
              Folder(program.Path()))
        << "only one missing level is created";
    EXPECT_EQ(ChooseSettingsFolder(program.Path().string(), ""), Folder(program.Path()));
}

TEST(ApplicationDataFolder, FollowsXdgConfigHomeElseHome) {
    struct Case {
        const char* Label;
        const char* ConfigHome;
        const char* Home;
        AnsiString Expected;
    };
    // A null ConfigHome is the unset case. Its HOME ends in a slash, and the result must still
    // have just one before .config.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/tmp/cfg", "/home/u", "/tmp/cfg/"},
        {"relative XDG_CONFIG_HOME is ignored", "cfg", "/home/u", "/home/u/.config/"},
        {"unset XDG_CONFIG_HOME", nullptr, "/home/u/", "/home/u/.config/"},
    };
    for (const auto& c : cases) {
        ScopedEnv configHome("XDG_CONFIG_HOME", c.ConfigHome);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(ApplicationDataFolder(), c.Expected) << c.Label;
    }
}

TEST(DetermineSettingsFolder, UsesTheUsersConfigFolder) {
    TempFolder config;
    // Set before the call, because DetermineSettingsFolder() takes no arguments and its choice is
    // read back through SettingsFolder().
    ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().c_str());
    DetermineSettingsFolder();
    EXPECT_EQ(SettingsFolder(), Folder(config / "Zorvik"));
    EXPECT_TRUE(fs::is_directory(config / "Zorvik"));
}
