/*
 * Checks that a temporary folder creates missing subfolders, keeps bytes exactly, embedded NUL
 * included, and disappears together with its object.
 */
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(TempFolder, HoldsWrittenFilesAndIsRemovedAtTheEnd) {
    std::filesystem::path kept;
    {
        TempFolder folder;
        kept = folder.Path();
        auto file = folder.Write("a/b.txt", std::string("x\0y", 3));
        EXPECT_EQ(TempFolder::Read(file), std::string("x\0y", 3));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
