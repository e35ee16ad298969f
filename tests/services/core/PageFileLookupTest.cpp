/*
 * Checks how the help pages' links are sorted and how names on a page become file paths.
 * ClassifyLink chooses between opening a page, handing the link to the shell and ignoring it.
 * PageFolder gives the base folder that ResolvePageFile searches, and an empty path means that a
 * name was refused.
 */
#include "services/core/PageFileLookup.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ClassifyLink, SendsWebAndMailToTheShellAndFollowsOnlyPagesInTheFolder) {
    struct Case {
        const char* href;
        LinkTarget target;
    };
    // Schemes match in any case and a backslash separates folders like a slash.
    // "sub/../../outside.htm" goes one folder down and two up, so it ends outside although it does
    // not begin with "..".
    const Case cases[] = {
        {"next.htm", LinkTarget::Page},
        {"sub/next.htm", LinkTarget::Page},
        {"sub\\next.htm", LinkTarget::Page},
        {"./next.htm", LinkTarget::Page},
        {"next.htm#part", LinkTarget::Page},
        {"http://example.org/", LinkTarget::Shell},
        {"HTTPS://example.org/", LinkTarget::Shell},
        {"mailto:someone@example.org", LinkTarget::Shell},
        {"file:///etc/passwd", LinkTarget::Ignored},
        {"javascript:alert(1)", LinkTarget::Ignored},
        {"ftp://example.org/x", LinkTarget::Ignored},
        {"C:\\Windows\\win.ini", LinkTarget::Ignored},
        {"/etc/passwd", LinkTarget::Ignored},
        {"\\\\server\\share\\x.htm", LinkTarget::Ignored},
        {"../outside.htm", LinkTarget::Ignored},
        {"sub/../../outside.htm", LinkTarget::Ignored},
        {"#top", LinkTarget::Ignored},
        {"", LinkTarget::Ignored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyLink(c.href), c.target) << c.href;
}

TEST(PageFolder, KeepsTheTrailingSeparator) {
    // The slash stays so that a name can be appended directly.
    EXPECT_EQ(PageFolder("/help/en/start.htm"), "/help/en/");
    EXPECT_EQ(PageFolder("start.htm"), "");
}

TEST(ResolvePageFile, MatchesNamesIgnoringCaseInsideTheFolderOnly) {
    TempFolder folder;
    folder.Write("Start.HTM", "x");
    std::filesystem::create_directory(folder / "Images");
    folder.Write("Images/Logo.png", "x");
    const std::string base = folder.Path().string() + "/";

    struct Case {
        const char* name;
        std::string path; // "" = refused
    };
    // Parts that exist take their spelling on disk and missing parts keep the one asked for, so
    // "images/Missing/a.png" gives "Images/Missing/a.png". A "#" part is dropped before the
    // lookup.
    const Case cases[] = {
        {"Start.HTM", base + "Start.HTM"},
        {"start.htm", base + "Start.HTM"},
        {"START.htm#intro", base + "Start.HTM"},
        {"images/LOGO.PNG", base + "Images/Logo.png"},
        {"images\\logo.png", base + "Images/Logo.png"},
        {"missing.htm", base + "missing.htm"},
        {"images/Missing/a.png", base + "Images/Missing/a.png"},
        {"../Start.HTM", ""},
        {"/etc/passwd", ""},
        {"http://example.org/a.png", ""},
        {"#intro", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePageFile(base, c.name), c.path) << c.name;
}
