/*
 * Runs the message box, file dialog, folder and link functions without a window that waits for a
 * person. A GuiAnswers object holds answers queued beforehand, hands them to the calls in order
 * and records what each call asked, which Shown() gives back. An answer that is absent, of the
 * wrong kind or left over makes the test fail. Where a file dialog starts also depends on shared
 * state, the folders remembered for each FileKind and the source of the open document's path.
 */
#include "platform/gui/Dialogs.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/Shell.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(MessageBox, ReturnsTheQueuedButtonAndRecordsWhatWasAsked) {
    GuiAnswers answers;
    // The queue order has to match the calls below; Message() covers the ShowMessage call, which
    // returns no button.
    answers.Box(IDYES).Box(IDCANCEL).Message();
    EXPECT_EQ(MessageBox("Stop the running session?", "Leaving", MB_YESNO | MB_ICONQUESTION),
              IDYES);
    EXPECT_EQ(MessageBox("Save?", "", MB_YESNOCANCEL), IDCANCEL);
    ShowMessage("Cannot open file");
    ASSERT_EQ(answers.Shown().size(), 3u);
    EXPECT_EQ(answers.Shown()[0].Text, "Stop the running session?");
    EXPECT_EQ(answers.Shown()[0].Caption, "Leaving");
    EXPECT_EQ(answers.Shown()[0].Flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answers.Shown()[1].Caption, QApplication::applicationDisplayName().toStdString())
        << "no caption: the application's name";
    EXPECT_EQ(answers.Shown()[2].Kind, DialogKind::ShowMessage);
    EXPECT_EQ(answers.Shown()[2].Text, "Cannot open file");
}

// The icon and default-button flags share one number with the kind of box, so they must not change
// which buttons are offered.
TEST(MessageBox, ButtonsOfEachKindOfBox) {
    struct Case {
        unsigned flags;
        std::vector<int> offered;
    } cases[] = {
        {MB_OK | MB_ICONERROR, {IDOK}},
        {MB_OKCANCEL, {IDOK, IDCANCEL}},
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // All four results are tried, so a button offered by mistake is caught as well as one that
        // is absent.
        for (int result : {IDOK, IDCANCEL, IDYES, IDNO}) {
            bool expected =
                std::find(c.offered.begin(), c.offered.end(), result) != c.offered.end();
            EXPECT_EQ(MessageBoxOffers(c.flags, result), expected) << result;
        }
    }
}

TEST(GuiAnswers, AnUnexpectedOrWronglyAnsweredDialogFailsTheTestInsteadOfBlocking) {
    // The macro wants exactly one failure with the given text inside its block. The GuiAnswers
    // object lives in the block as well, because an unused answer is reported only when the object
    // goes away.
    EXPECT_NONFATAL_FAILURE(
        {
            GuiAnswers answers;
            EXPECT_EQ(MessageBox("Delete?", "", MB_YESNO), IDNO) << "declined the safe way";
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            GuiAnswers answers;
            answers.Box(IDOK);
            EXPECT_EQ(MessageBox("Delete?", "", MB_YESNO), IDNO);
        },
        "is not a button of");
    // The file dialog refuses the queued button but leaves it in the queue. Together with the
    // second answer this makes two for the two boxes below; a box without an answer would add a
    // second failure, which the macro does not accept.
    EXPECT_NONFATAL_FAILURE(
        {
            GuiAnswers answers;
            answers.Box(IDYES);
            EXPECT_FALSE(OpenFileDialog({}).has_value());
            answers.Box(IDYES); // consumed below; the stale one was the wrong kind
            MessageBox("x", "", MB_YESNO);
            MessageBox("x", "", MB_YESNO);
        },
        "another kind of dialog");
    EXPECT_NONFATAL_FAILURE(
        {
            GuiAnswers answers;
            answers.Message();
        },
        "never asked for");
}

TEST(FileDialogs, AnswerFromTheQueueWithTheDefaultExtension) {
    GuiAnswers answers;
    // The default extension is added only to a saved name that has none: "new project" becomes
    // "new project.ppe", while report.csv stays. The folder chosen last gets no extension, and the
    // cancelled dialog returns no value at all.
    answers.Choose("/home/a/Plastic.ppe")
        .Choose("/home/a/new project")
        .Choose("/home/a/report.csv")
        .CancelDialog()
        .Choose("/home/a/settings");
    FileDialogOptions options;
    options.Title = "Open project";
    options.Filter = "Projects (*.ppe)|*.ppe|All files|*.*";
    options.DefaultExt = "ppe";
    EXPECT_EQ(OpenFileDialog(options), "/home/a/Plastic.ppe");
    EXPECT_EQ(SaveFileDialog(options), "/home/a/new project.ppe");
    EXPECT_EQ(SaveFileDialog(options), "/home/a/report.csv") << "an extension given is kept";
    EXPECT_EQ(SaveFileDialog(options), std::nullopt);
    EXPECT_EQ(BrowseForFolder("Settings folder", "/home"), "/home/a/settings");
    EXPECT_EQ(answers.Shown()[0].Caption, "Open project");
    EXPECT_EQ(answers.Shown()[0].Filter, options.Filter);
    EXPECT_EQ(answers.Shown()[4].Kind, DialogKind::BrowseFolder);
}

// Where the file dialogs start: where a file of the same kind was chosen last, else beside the
// open document, else in the home folder; never in the working folder.
TEST(FileDialogs, StartWhereTheLastFileOfTheirKindWasChosen) {
    TempFolder folder;
    for (const char* name : {"home", "project", "exports", "links/Client A"})
        std::filesystem::create_directories(folder / name);
    const std::string home = (folder / "home").string(), project = (folder / "project").string(),
                      exports = (folder / "exports").string(), links = (folder / "links").string();
    // Puts the home folder inside the temporary one, so the last fallback does not depend on the
    // machine.
    ScopedEnv homeVariable("HOME", home);
    // Remembered folders outlive a single test, so this one starts from none.
    SetRememberedDialogFolders({});
    AnsiString document;
    // The path is asked for anew by each dialog: assigning to document below takes effect without
    // setting the source again.
    SetDocumentFileSource([&] { return document; });

    GuiAnswers answers;
    // The folder the last dialog started in.
    auto started = [&] { return answers.Shown().back().InitialPath; };
    FileDialogOptions csv;
    csv.Kind = FileKind::Csv;
    FileDialogOptions projects;
    projects.Kind = FileKind::Project;

    // A cancelled dialog leaves no folder behind, which is why the next one can still start beside
    // the project.
    answers.CancelDialog();
    SaveFileDialog(csv);
    EXPECT_EQ(started(), home) << "no document, nothing chosen yet";

    document = project + "/work.ppe";
    answers.Choose(exports + "/week.csv");
    SaveFileDialog(csv);
    // The dialog that chooses week.csv starts before the choice is made; exports counts only from
    // the next one on.
    EXPECT_EQ(started(), project) << "beside the open project";

    answers.CancelDialog().CancelDialog();
    SaveFileDialog(csv);
    EXPECT_EQ(started(), exports) << "where the last CSV file went";
    OpenFileDialog(projects);
    EXPECT_EQ(started(), project) << "another kind keeps its own folder";

    // The slash at the end must not make Client A itself the remembered folder. Its parent is
    // kept, so that the next link can be picked from its neighbours.
    answers.Choose(links + "/Client A/").CancelDialog();
    BrowseForFolder("Link", "", nullptr, FileKind::Link);
    EXPECT_EQ(started(), project);
    BrowseForFolder("Link", "", nullptr, FileKind::Link);
    EXPECT_EQ(started(), links) << "a chosen folder: beside it";

    answers.CancelDialog();
    FileDialogOptions given = csv;
    given.InitialDir = home;
    SaveFileDialog(given);
    EXPECT_EQ(started(), home) << "a folder asked for wins";

    // The remembered folder is checked when a dialog opens, not when it is stored, and the search
    // goes on to the next candidate.
    std::filesystem::remove_all(folder / "exports");
    answers.CancelDialog();
    SaveFileDialog(csv);
    EXPECT_EQ(started(), project) << "a folder that is gone is passed over";

    // A copy taken before clearing, to show that the folders can be saved and put back as a whole.
    const auto kept = RememberedDialogFolders();
    EXPECT_EQ(kept.at(FileKind::Link), links);
    SetRememberedDialogFolders({});
    answers.CancelDialog();
    BrowseForFolder("Link", "", nullptr, FileKind::Link);
    EXPECT_EQ(started(), project);
    SetRememberedDialogFolders(kept);
    answers.CancelDialog();
    BrowseForFolder("Link", "", nullptr, FileKind::Link);
    EXPECT_EQ(started(), links) << "brought back as they were kept";
    // The source refers to the local document variable, so it has to be removed before the test
    // returns.
    SetDocumentFileSource({});
}

// The text is read in pairs of description and pattern, and a description without a pattern is
// dropped. Semicolons between patterns become blanks, and a pattern already named in the
// description is not written twice.
TEST(QtFileFilter, TurnsDescriptionPatternPairsIntoQtFilters) {
    struct Case {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"Projects (*.ppe)|*.ppe|All files|*.*", "Projects (*.ppe);;All files (*.*)"},
        {"CSV|*.csv;*.txt", "CSV (*.csv *.txt)"},
        {"", ""},
        {"Dangling description", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(QtFileFilter(c.filter).toStdString(), c.expected);
    }
}

TEST(ShellOpen, OpensOnlyExistingFilesAndWebOrMailLinks) {
    TempFolder folder;
    auto file = folder.Write("export.csv", "a;b");
    struct Case {
        std::string target;
        bool opens;
    } cases[] = {
        {file.string(), true},
        {folder.Path().string(), true},
        {"https://example.org/manual", true},
        {"http://example.org", true},
        {"mailto:someone@example.org", true},
        {(folder / "missing.csv").string(), false},
        {"export.csv", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.org/x", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(ShellCanOpen(c.target), c.opens);
        GuiAnswers answers;
        // An answer is queued only for targets that open. A refused one that still reached the
        // desktop would find the queue empty and fail the test.
        if (c.opens)
            answers.Shell(true);
        EXPECT_EQ(ShellOpen(c.target), c.opens);
        EXPECT_EQ(answers.Shown().size(), c.opens ? 1u : 0u) << "a refused target starts nothing";
    }
    GuiAnswers answers;
    // An accepted target can still fail to open; ShellOpen then returns what the desktop answered,
    // not the result of the check.
    answers.Shell(false);
    EXPECT_FALSE(ShellOpen(file.string())) << "the desktop's failure is reported";
}
