/*
 * Checks where the private folder for sockets and locks is placed, which permissions it gets and
 * when it is refused, and that NameHash turns names into short file names. The tests steer
 * RuntimeFolder through XDG_RUNTIME_DIR and then inspect the real folder on disk.
 */
#include "platform/core/RuntimeFolder.h"
#include "platform/core/Exception.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    // Zeroed first, so a path that cannot be read gives mode 0 and fails the comparison with 0700.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(RuntimeFolder, IsAPrivateFolderUnderTheUsersRuntimeFolder) {
    TempFolder runtime;
    ScopedEnv variable("XDG_RUNTIME_DIR", runtime.Path().c_str());
    auto folder = RuntimeFolder();
    EXPECT_EQ(folder, runtime.Path() / "zorvik");
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(RuntimeFolder(), folder) << "an existing folder is used as it is";
}

TEST(RuntimeFolder, FallsBackToTmpWithoutAUsableRuntimeVariable) {
    // The user id is part of the name because /tmp is shared, and two users must not end up with
    // the same folder.
    const auto expected = std::filesystem::path("/tmp") / ("zorvik-" + std::to_string(getuid()));
    // Unset, empty and relative values are treated alike: only an absolute path is used.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        ScopedEnv variable("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(RuntimeFolder(), expected);
    }
}

TEST(RuntimeFolder, TightensAFolderOthersCouldEnter) {
    TempFolder runtime;
    ScopedEnv variable("XDG_RUNTIME_DIR", runtime.Path().c_str());
    // The mode is set separately with chmod because the umask would take bits away from a folder
    // just created.
    std::filesystem::create_directory(runtime / "zorvik");
    ::chmod((runtime / "zorvik").c_str(), 0777);
    RuntimeFolder();
    EXPECT_EQ(ModeOf(runtime / "zorvik"), 0700u);
}

TEST(RuntimeFolder, RefusesAFolderItDoesNotOwnOrThatIsALink) {
    TempFolder runtime;
    ScopedEnv variable("XDG_RUNTIME_DIR", runtime.Path().c_str());
    std::filesystem::create_directory(runtime / "elsewhere");
    // The link leads to a folder that this user owns, so only the link itself can be the reason
    // for the refusal.
    std::filesystem::create_directory_symlink(runtime / "elsewhere", runtime / "zorvik");
    EXPECT_THROW(RuntimeFolder(), EFileError);

    if (getuid() != 0)
        return; // only root can hand a folder to another user
    // This removes the link and not the folder it points to, which makes room for a real folder
    // under the same name.
    std::filesystem::remove(runtime / "zorvik");
    std::filesystem::create_directory(runtime / "zorvik");
    ASSERT_EQ(::chown((runtime / "zorvik").c_str(), 65534, 65534), 0);
    // Written out instead of EXPECT_THROW because the text must show that the owner was the
    // reason.
    try {
        RuntimeFolder();
        ADD_FAILURE() << "a folder of another user was accepted";
    } catch (const EFileError& error) {
        EXPECT_NE(error.Message.find("another user"), std::string::npos) << error.Message;
    }
}

TEST(NameHash, IsShortStableAndTellsNamesApart) {
    const std::string longName = "ZorvikOI." + std::string(250, 'a');
    std::set<AnsiString> seen;
    // The first two names differ in one letter, and the last two only in a final character after
    // more than 250 equal ones, so a hash that cut off long names would fail. The empty name must
    // work too.
    for (const std::string& name : {std::string("ZorvikOI.C:.Users.A.AppData.Roaming.Zorvik."),
                                    std::string("ZorvikOI.C:.Users.B.AppData.Roaming.Zorvik."),
                                    std::string(""), longName, longName + "b"}) {
        AnsiString hash = NameHash(name);
        EXPECT_EQ(hash.size(), 16u);
        EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos) << hash;
        EXPECT_EQ(NameHash(name), hash);
        seen.insert(hash);
    }
    // Five names went in, so five entries mean that no two shared a hash.
    EXPECT_EQ(seen.size(), 5u);
}
