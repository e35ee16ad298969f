// The main window's file commands on real project files in a settings folder of their own: the
// automatic save with its retries and balloon, Save As onto the open file, the recovery after a
// failed load, the recent files, the leave steps before closing, and a process killed in the
// middle of a save.
#include "app/ModalForms.h"
#include "app/TNewZorF.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/YesNoQuestion.h"
#include "platform/core/Text.h"
#include "platform/gui/DialogFolders.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An empty part is found in any text, so such a check tells something only if the text looked for
// is not empty.
bool Contains(const AnsiString& text, const AnsiString& part) {
    return text.find(part) != AnsiString::npos;
}

// Holds a file exclusively, as another copy of the program writing it would.
class HeldFile {
public:
    // flock() binds the lock to this opening of the file, so a second opening conflicts with it
    // even inside the same process. That lets the test play the other copy without starting one.
    // The file must exist already, as nothing here creates it, and reading rights are enough for
    // the lock.
    explicit HeldFile(const fs::path& path) : Descriptor(::open(path.c_str(), O_RDONLY)) {
        EXPECT_GE(Descriptor, 0);
        // LOCK_NB makes a file that is locked already fail the test at once instead of blocking
        // it.
        EXPECT_EQ(::flock(Descriptor, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the descriptor gives the lock back, so the scope of the object is the time the file
    // is held.
    ~HeldFile() { ::close(Descriptor); }
    // A copy would close the same descriptor a second time.
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int Descriptor;
};

// The sessions a project file holds, with its crash backup merged when the settings folder
// keeps one (the folder must not be held by a window then).
size_t SessionsIn(const fs::path& project, const AnsiString& settings = "") {
    // The open may ask whether to merge a crash backup. Yes is answered for the length of this
    // call, and the previous asker is put back afterwards.
    const QuestionAsker previous =
        SetQuestionAsker([](const AnsiString&, const AnsiString&, QuestionIcon) { return true; });
    HalvaneFile document;
    // Without a settings folder no backup is looked at and the count is that of the project file
    // alone. Tests use the difference to tell a record that was saved from one that was merely
    // backed up.
    if (!settings.empty())
        document.OpenActiveFolder(settings);
    document.Open(project.string());
    SetQuestionAsker(previous);
    return document.Sessions.size();
}

// A main window of its own settings folder, clock frozen on 6 March 2024.
class FileCommands : public testing::Test {
protected:
    // The order matters: the folders exist and the settings folder is set before Build() creates a
    // window that works in them. A test that wants prepared settings or files writes them between
    // this and Build().
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", (Folder / "runtime").c_str(), 1);
        fs::create_directories(Folder / "runtime");
        fs::create_directories(Folder / "settings");
        SetSettingsFolder(Settings());
        UseEnglish();
    }
    // KeepSessionRunning is static and would carry over into the next test, so it is cleared once
    // the window is gone.
    void TearDown() override {
        Window.reset();
        TQNT::KeepSessionRunning = false;
    }

    // Ends in a slash, because the tests append file names such as "settings.dat" directly.
    AnsiString Settings() const { return (Folder / "settings").string() + "/"; }
    AnsiString Project(const std::string& name = "work.ppe") const {
        return (Folder / name).string();
    }

    // Another copy that holds the settings folder first makes this window's copy not its owner.
    void Build(bool owner = true, std::vector<AnsiString> parameters = {}) {
        // The other document must open the folder before the window does, since the first to open
        // it becomes the owner. It stays in OtherCopy and so holds the folder for the rest of the
        // test.
        if (!owner) {
            OtherCopy = std::make_unique<HalvaneFile>();
            OtherCopy->OpenActiveFolder(Settings());
        }
        Window = std::make_unique<TQNT>(nullptr, TQNT::StartInfo{ProgramFolder(), parameters});
        Window->show();
        QApplication::processEvents();
        // Each system gets its root as start category before a test adds or starts a session. The
        // other places here that add sessions to a document prepare it in the same way.
        for (CatSys* system : Window->Document.CatSystems)
            system->StartCategory = system->GetRoot();
    }

    // The open project saved under `path` through Save As.
    void Name(const AnsiString& path) {
        // The path is queued before the click, because the dialog is answered while SaveAsClick()
        // is still running. The assertions below leave this helper only, not the test that called
        // it.
        Answers.Choose(path);
        ASSERT_TRUE(Window->SaveAsClick());
        ASSERT_EQ(Window->ProjectFileName, path);
        for (CatSys* system : Window->Document.CatSystems)
            system->StartCategory = system->GetRoot();
    }

    // Adds two hours, from 9 to 11, straight to the document, which leaves an unsaved change.
    // Tests give different days to keep their sessions apart.
    void AddSession(int day) { Window->Document.AddManualSession(At(day, 9), At(day, 11)); }

    // Members are destroyed from the last to the first: the window goes before the answers, the
    // frozen clock and the folder that it uses.
    TempFolder Folder;
    FrozenClock Clock{At(6, 9)};
    GuiAnswers Answers;
    std::unique_ptr<HalvaneFile> OtherCopy;
    std::unique_ptr<TQNT> Window;
};

} // namespace

TEST_F(FileCommands, AutomaticSaveRetriesEveryTwoSecondsAndRaisesTheBalloonAtTheFourthFailure) {
    Build();
    Name(Project());
    // Five minutes in milliseconds, well apart from the 2000 of a retry, so the interval of the
    // timer tells which of the two is in force.
    Window->SyncInterval = 300000;
    AddSession(4);
    // Taken after Name(), whose Save As dialog is counted as well.
    const size_t dialogsBefore = Answers.Shown().size();

    struct Tick {
        const char* Label;
        // Whether another copy holds the file during this tick. The three numbers after it are the
        // expected state once the tick is over, with the balloons counted from the start of the
        // test.
        bool Held;
        int Interval;
        int Failures;
        int Balloons;
    };
    // The first three failures shorten the interval and count up. The fourth raises the balloon,
    // sets the count back to 0 and returns to the normal interval, so a fifth failure is number 1
    // again and raises no second balloon. A success also restores the interval and the count.
    const Tick ticks[] = {
        {"first failure", true, 2000, 1, 0},
        {"second failure", true, 2000, 2, 0},
        {"third failure", true, 2000, 3, 0},
        {"fourth failure: balloon", true, 300000, 0, 1},
        {"fifth failure counts anew", true, 2000, 1, 1},
        {"file free again", false, 300000, 0, 1},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.Label);
        {
            // Released at the end of this block, so each tick decides anew whether the file is
            // held, and the last one finds it free.
            std::unique_ptr<HeldFile> held;
            if (tick.Held)
                held = std::make_unique<HeldFile>(Project());
            // The timer's handler is called directly, so the test does not have to wait for the
            // interval to pass.
            Window->SyncTimerTimer();
        }
        EXPECT_EQ(Window->SyncTimer->interval(), tick.Interval);
        EXPECT_EQ(Window->SyncFailures, tick.Failures);
        EXPECT_EQ(Window->BalloonCount, tick.Balloons);
        EXPECT_TRUE(Window->SyncTimer->isActive());
    }
    EXPECT_EQ(Window->LastBalloon.Title, Text("file.write.error.caption"));
    EXPECT_TRUE(Contains(Window->LastBalloon.Text, Project())) << Window->LastBalloon.Text;
    EXPECT_TRUE(Contains(Window->LastBalloon.Text, Text("merge.error.open")))
        << "the failure's own message follows";
    EXPECT_EQ(Window->LastBalloon.Seconds, 15);
    // The failures lost nothing: the session stayed in the document and the last tick wrote it.
    EXPECT_FALSE(Window->Document.IsModified());
    EXPECT_EQ(SessionsIn(Project()), 1u);
    EXPECT_EQ(Answers.Shown().size(), dialogsBefore) << "the automatic save asks nothing";
}

TEST_F(FileCommands, UnnamedProjectIsSavedIntoARescueFileOnlyWhenItHoldsUnsavedRecords) {
    Build();
    Window->SyncTimerTimer();
    EXPECT_EQ(Window->SyncFailures, 0);
    EXPECT_TRUE(Window->RescueFile.empty()) << "nothing unsaved, nothing written";

    AddSession(4);
    Window->SyncTimerTimer();
    ASSERT_FALSE(Window->RescueFile.empty());
    EXPECT_EQ(Window->SyncFailures, 0);
    // rfind() with position 0 can match at the very beginning alone, so a result of 0 means that
    // the path starts with the rescue folder.
    EXPECT_EQ(Window->RescueFile.rfind(TQNT::RescueFolder(), 0), 0u) << Window->RescueFile;
    EXPECT_EQ(SessionsIn(Window->RescueFile), 1u);
    EXPECT_TRUE(Window->ProjectFileName.empty()) << "the project stays unnamed";

    // Once it has a name of the user's choosing, the rescue copy goes.
    const AnsiString rescue = Window->RescueFile;
    // Entered by hand, so that there is an entry whose removal can be checked after the project
    // gets its name.
    Window->AddRecentFile(rescue);
    Name(Project());
    EXPECT_FALSE(fs::exists(rescue));
    EXPECT_EQ(std::count(Window->RecentFiles.begin(), Window->RecentFiles.end(), rescue), 0);
}

TEST_F(FileCommands, ImportedProjectIsUnsavedWorkUntilItIsSaved) {
    Build();
    Name(Project());
    AddSession(4);
    // Saved first, so that the import below has nothing unsaved to leave and asks no question.
    Window->SaveClick();
    const AnsiString xml = (Folder / "export.xml").string();
    ASSERT_TRUE(Window->Document.ExportXml(xml, false));
    Answers.Choose(xml);
    Window->OpenXmlClick();
    ASSERT_TRUE(Window->ProjectFileName.empty());
    ASSERT_EQ(Window->Document.Sessions.size(), 1u);

    // The automatic save keeps it in a rescue file.
    Window->SyncTimerTimer();
    ASSERT_FALSE(Window->RescueFile.empty());
    EXPECT_EQ(SessionsIn(Window->RescueFile), 1u);

    // Leaving it asks, and Yes saves it where the user says.
    const size_t before = Answers.Shown().size();
    // Two answers in the order they are used: Yes to the question, then the place for the Save As
    // dialog that follows it.
    Answers.Box(IDYES).Choose(Project("imported.ppe"));
    Window->SaveBeforeLeaving();
    ASSERT_GT(Answers.Shown().size(), before);
    EXPECT_EQ(Answers.Shown()[before].Text, Text("file.save.olddata"));
    EXPECT_EQ(SessionsIn(Project("imported.ppe")), 1u);
    EXPECT_EQ(Window->ProjectFileName, Project("imported.ppe"));
}

TEST_F(FileCommands, SaveAsIntoTheRescueFolderIsRefusedAndLosesNothing) {
    struct Row {
        const char* Label;
        int Answer; // to the refusal
        bool Named;
    };
    const Row rows[] = {{"another place chosen next", IDYES, true}, {"declined", IDNO, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Label);
        // The settings left by the row before would make the new window open that row's project
        // instead of starting unnamed.
        fs::remove(Settings() + "settings.dat");
        Build();
        AddSession(4);
        Window->SyncTimerTimer();
        const AnsiString rescue = Window->RescueFile;
        ASSERT_FALSE(rescue.empty());

        // The rescue file itself is chosen in the dialog, which brings up the refusal. Yes leads
        // to a second Save As dialog, so that row needs one more answer.
        Answers.Choose(rescue).Box(row.Answer);
        if (row.Named)
            Answers.Choose(Project());
        EXPECT_EQ(Window->SaveAsClick(), row.Named);
        // Counted from the end: after Yes, the second Save As dialog follows the refusal, which
        // makes it the last but one. After No, the refusal is the last dialog.
        const DialogRequest& refusal =
            Answers.Shown()[Answers.Shown().size() - (row.Named ? 2 : 1)];
        EXPECT_TRUE(Contains(refusal.Text, TQNT::RescueFolder())) << refusal.Text;

        if (row.Named) {
            EXPECT_EQ(Window->ProjectFileName, Project());
            EXPECT_EQ(SessionsIn(Project()), 1u);
            EXPECT_FALSE(fs::exists(rescue)) << "saved elsewhere, the rescue copy goes";
        } else {
            EXPECT_TRUE(Window->ProjectFileName.empty());
            // Declining leaves the work unsaved and still in its rescue file, so a later close or
            // automatic save can take care of it.
            EXPECT_TRUE(Window->HasUnsavedWork());
            EXPECT_EQ(SessionsIn(rescue), 1u) << "the rescue file is whole";
        }
        // The window goes first, so that it no longer works with the files removed next.
        Window.reset();
        fs::remove(Project());
        fs::remove_all(TQNT::RescueFolder());
    }
}

TEST_F(FileCommands, RescueFilesNeverPushTheUsersProjectsOutOfTheRecentFiles) {
    Build();
    fs::create_directories(TQNT::RescueFolder());
    const AnsiString rescue = TQNT::RescueFolder() + "Unsaved project 1.ppe";
    std::vector<AnsiString> projects;
    // Ten entries, as many as the list holds, so any addition has to push something out.
    for (int n = 0; n < 10; ++n)
        projects.push_back("/p" + std::to_string(n) + ".ppe");

    // A full list of projects takes no rescue file.
    Window->RecentFiles.assign(projects.begin(), projects.end());
    Window->AddRecentFile(rescue);
    EXPECT_EQ(std::vector<AnsiString>(Window->RecentFiles.begin(), Window->RecentFiles.end()),
              projects);

    // A rescue file in the list gives way to a project first, wherever it stands.
    Window->RecentFiles.assign(projects.begin(), projects.end() - 1);
    // Nine projects and the rescue file at index 2 fill the list. An addition that dropped the
    // last entry would lose /p8.ppe and keep the rescue file.
    Window->RecentFiles.insert(Window->RecentFiles.begin() + 2, rescue);
    Window->AddRecentFile("/new.ppe");
    std::vector<AnsiString> expected = {"/new.ppe"};
    expected.insert(expected.end(), projects.begin(), projects.end() - 1);
    EXPECT_EQ(std::vector<AnsiString>(Window->RecentFiles.begin(), Window->RecentFiles.end()),
              expected);
}

// The folder cannot be created while a plain file has its name, so the rescue file has nowhere to
// go. The failure is counted and retried after two seconds, just as for a named project whose file
// is held.
TEST_F(FileCommands, AutomaticSaveThatCannotWriteTheRescueFileCountsAsAFailure) {
    Build();
    // A plain file where the rescue folder belongs.
    std::ofstream(Settings() + "unsaved") << "x";
    AddSession(4);
    Window->SyncTimerTimer();
    EXPECT_EQ(Window->SyncFailures, 1);
    EXPECT_EQ(Window->SyncTimer->interval(), 2000);
}

TEST_F(FileCommands, NoAutomaticSaveWhileAModalDialogIsOpen) {
    Build();
    Name(Project());
    AddSession(4);
    QDialog dialog(Window.get());
    // Shown without exec(), which would not return until the dialog closes; this way the test can
    // call the timer's handler while the dialog is open.
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    Window->SyncTimerTimer();
    EXPECT_TRUE(Window->Document.IsModified());
    dialog.hide();
    QApplication::processEvents();
    // The skipped save is made up for by the next tick after the dialog has gone.
    Window->SyncTimerTimer();
    EXPECT_FALSE(Window->Document.IsModified());
}

TEST_F(FileCommands, SaveAsOntoTheOpenFileUnderAnotherSpellingAppendsToIt) {
    Build();
    Name(Project());
    AddSession(4);
    fs::create_directories(Folder / "sub");
    // The text differs from the name of the open project, but ".." leads back to the same file, so
    // comparing the two strings would not recognise it. The folder "sub" must exist for the path
    // to resolve.
    const AnsiString otherSpelling = (Folder / "sub" / ".." / "work.ppe").string();
    const auto inode = fs::hard_link_count(Project());
    Answers.Choose(otherSpelling);
    ASSERT_TRUE(Window->SaveAsClick());
    EXPECT_EQ(Window->ProjectFileName, Project()) << "the loaded name stays";
    EXPECT_FALSE(Window->Document.IsModified());
    EXPECT_EQ(fs::hard_link_count(Project()), inode);
    EXPECT_EQ(SessionsIn(Project()), 1u);
    EXPECT_TRUE(Window->RecentFiles.front() == Project());
}

TEST_F(FileCommands, SaveAsThatFailsOffersAnotherPlaceAndKeepsTheNamesWhenDeclined) {
    Build();
    Name(Project());
    AddSession(4);
    const AnsiString blocked = (Folder / "missing" / "copy.ppe").string();
    // The first path fails because its folder does not exist. Yes to the message opens the dialog
    // again, which takes the second path.
    Answers.Choose(blocked).Box(IDYES).Choose(Project("copy.ppe"));
    ASSERT_TRUE(Window->SaveAsClick());
    EXPECT_EQ(Window->ProjectFileName, Project("copy.ppe"));
    // The second Save As dialog came after the box, so the box is the last but one.
    const DialogRequest& box = Answers.Shown()[Answers.Shown().size() - 2];
    EXPECT_EQ(box.Kind, DialogKind::MessageBox);
    EXPECT_TRUE(Contains(box.Text, blocked)) << box.Text;
    EXPECT_TRUE(Contains(box.Text, Text("file.write.recover.saveToOtherLocation")));

    // With No there is no second dialog, and the project goes on under the name from the
    // successful save above.
    Answers.Choose(blocked).Box(IDNO);
    EXPECT_FALSE(Window->SaveAsClick());
    EXPECT_EQ(Window->ProjectFileName, Project("copy.ppe"));
}

TEST_F(FileCommands, FileMenuOffersSaveForANamedProjectAndSaveAsForAnUnnamedOne) {
    Build();
    Window->FileClick();
    EXPECT_FALSE(Window->Save->isVisible());
    EXPECT_TRUE(Window->SaveAs->isVisible());
    Name(Project());
    // The visibility of the two items is worked out when the menu is opened, so it has to be
    // opened again after the project got its name.
    Window->FileClick();
    EXPECT_TRUE(Window->Save->isVisible());
    EXPECT_FALSE(Window->SaveAs->isVisible());
}

TEST_F(FileCommands, FileDialogsStartBesideTheProjectOrWhereTheirKindOfFileWentLast) {
    for (const char* name : {"home", "projects", "exports"})
        fs::create_directories(Folder / name);
    const std::string home = (Folder / "home").string(), projects = (Folder / "projects").string(),
                      exports = (Folder / "exports").string();
    // Sends the home folder to a place of the test's own, so that the expected path does not
    // depend on who runs it.
    ScopedEnv homeVariable("HOME", home);
    // The remembered folders outlive a window, so what earlier tests left is cleared before the
    // first dialog.
    SetRememberedDialogFolders({});
    // The folder the last file dialog started in.
    auto started = [this] {
        // Searched from the newest back, passing over message boxes: the export below shows a box
        // after its file dialog.
        for (auto shown = Answers.Shown().rbegin(); shown != Answers.Shown().rend(); ++shown)
            if (shown->Kind == DialogKind::OpenFile || shown->Kind == DialogKind::SaveFile)
                return shown->InitialPath;
        return AnsiString("no file dialog");
    };

    Build();
    Answers.CancelDialog();
    Window->OpenClick();
    EXPECT_EQ(started(), home) << "an unnamed project: the home folder, not the working folder";
    Name(projects + "/work.ppe");

    // The box answered with No comes up after the file has been written.
    Answers.Choose(exports + "/week.xml").Box(IDNO);
    Window->ExportXMLClick();
    EXPECT_EQ(started(), projects) << "beside the open project";
    Answers.CancelDialog();
    Window->OpenXmlClick();
    EXPECT_EQ(started(), exports) << "where the last XML file went";
    Answers.CancelDialog();
    Window->OpenClick();
    EXPECT_EQ(started(), projects);

    // The next start of the program remembers them.
    Window.reset();
    // Clears the memory of this process, so that the folders found after the next start can come
    // from the stored settings alone.
    SetRememberedDialogFolders({});
    Build();
    ASSERT_EQ(Window->ProjectFileName, projects + "/work.ppe");
    // Moved after the window has opened the project, so its name still points into a folder that
    // no longer exists. The dialog then has to fall back to the home folder.
    std::filesystem::rename(Folder / "projects", Folder / "moved");
    Answers.CancelDialog();
    Window->OpenXmlClick();
    EXPECT_EQ(started(), exports);
    Answers.CancelDialog();
    Window->OpenClick();
    EXPECT_EQ(started(), home) << "the project's folder is gone";
    SetRememberedDialogFolders({});
}

TEST_F(FileCommands, FailedLoadReopensTheNamedProjectOrStartsTheDefaultOne) {
    Build();
    // A text field where an action belongs.
    const fs::path damaged =
        Folder.Write("damaged.ppe", std::string("\x0c\x00\x00\x00\x03\x00\x00\x02"
                                                "abc\x00",
                                                12));

    // Unnamed before: a new default project.
    AddSession(4);
    // Marks the session as saved, so that leaving this unnamed project asks nothing and the single
    // queued OK goes to the message about the failed load.
    Window->Document.SetSavedMark();
    Answers.Box(IDOK);
    Window->OpenProjectFile(damaged.string());
    EXPECT_TRUE(Contains(Answers.Shown().back().Text, Text("file.open.recover.new")));
    EXPECT_EQ(Answers.Shown().back().Caption, Text("file.open.error.caption"));
    EXPECT_TRUE(Window->ProjectFileName.empty());
    EXPECT_EQ(Window->Document.CatSystems.size(), 3u);
    EXPECT_TRUE(Window->Document.Sessions.empty());
    EXPECT_FALSE(Window->Document.IsModified());
    // Both timers have to run again after the failure; otherwise the new project would go without
    // automatic saves.
    EXPECT_TRUE(Window->SyncTimer->isActive());
    EXPECT_TRUE(Window->Timer->isActive());

    // Named before: that project again, with its name.
    for (CatSys* system : Window->Document.CatSystems)
        system->StartCategory = system->GetRoot();
    Name(Project());
    // Left unsaved on purpose. Opening another file saves the named project first, so the session
    // must be there when the failed load brings that project back.
    AddSession(5);
    Answers.Box(IDOK);
    Window->OpenProjectFile(damaged.string());
    EXPECT_TRUE(Contains(Answers.Shown().back().Text, Text("file.open.recover.loadprevious")));
    EXPECT_EQ(Window->ProjectFileName, Project());
    EXPECT_EQ(Window->Document.Sessions.size(), 1u) << "saved by the leave steps, read again";
    EXPECT_TRUE(Window->windowTitle().contains(QString::fromStdString(Project())));
    EXPECT_TRUE(Window->SyncTimer->isActive());
}

// A file that is no project (an exported web page chosen by mistake) is named as such and left
// exactly as it was.
TEST_F(FileCommands, OpeningAFileThatIsNoProjectLeavesItAsItWas) {
    Build();
    const std::string page = "<!DOCTYPE html>\n<html><body><h1>Acme</h1><p>Design 2:30</p>"
                             "</body></html>\n";
    const fs::path html = Folder.Write("export.html", page);
    Answers.Box(IDOK);
    Window->OpenProjectFile(html.string());
    EXPECT_TRUE(Contains(Answers.Shown().back().Text,
                         Format(Text("file.open.notproject.msg"), {html.string()})));
    // Compared byte by byte: the attempt to open may neither cut the file nor append to it.
    EXPECT_EQ(TempFolder::Read(html), page);
    // No second file may appear beside it either.
    EXPECT_FALSE(fs::exists(html.string() + ".torn"));
    EXPECT_NE(Window->ProjectFileName, html.string());
}

TEST_F(FileCommands, RecentFilesKeepTenDistinctPathsNewestFirstInTheMenu) {
    Build();
    Window->RecentFiles.clear();
    Window->RebuildRecentMenu();
    EXPECT_FALSE(Window->OpenRecent->menuAction()->isVisible()) << "hidden while empty";

    struct Step {
        const char* Label;
        AnsiString Path;
        std::vector<AnsiString> After;
    };
    // The last two steps hold the rules: a path already in the list moves to the front instead of
    // being entered twice, and an empty path leaves the list alone.
    std::vector<Step> steps = {
        {"first", "/a.ppe", {"/a.ppe"}},
        {"second to the front", "/b&c.ppe", {"/b&c.ppe", "/a.ppe"}},
        {"again moves up, no double", "/a.ppe", {"/a.ppe", "/b&c.ppe"}},
        {"empty path changes nothing", "", {"/a.ppe", "/b&c.ppe"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Label);
        Window->AddRecentFile(step.Path);
        EXPECT_EQ(std::vector<AnsiString>(Window->RecentFiles.begin(), Window->RecentFiles.end()),
                  step.After);
    }
    const QList<QAction*> items = Window->OpenRecent->actions();
    ASSERT_EQ(items.size(), 2);
    // Qt takes a single ampersand in a menu text as the mark of a shortcut key, so it is doubled
    // for display. The list itself keeps the plain path.
    EXPECT_EQ(items[1]->text().toStdString(), "/b&&c.ppe") << "an ampersand shows as itself";
    EXPECT_TRUE(Window->OpenRecent->menuAction()->isVisible());

    // Twelve more paths push out both earlier ones and the first two of their own: /p11.ppe stands
    // in front and /p2.ppe is the tenth and last.
    for (int n = 0; n < 12; ++n)
        Window->AddRecentFile("/p" + std::to_string(n) + ".ppe");
    EXPECT_EQ(Window->RecentFiles.size(), 10u);
    EXPECT_EQ(Window->RecentFiles.front(), "/p11.ppe");
    EXPECT_EQ(Window->RecentFiles.back(), "/p2.ppe");
}

TEST_F(FileCommands, OpeningARecentEntryMovesItToTheTop) {
    Build();
    Name(Project("one.ppe"));
    Name(Project("two.ppe"));
    ASSERT_EQ(Window->RecentFiles.front(), Project("two.ppe"));
    const QList<QAction*> items = Window->OpenRecent->actions();
    ASSERT_GE(items.size(), 2);
    // The newer project is at index 0, so index 1 is the one saved first. Opening it swaps the
    // two.
    items[1]->trigger();
    EXPECT_EQ(Window->ProjectFileName, Project("one.ppe"));
    EXPECT_EQ(Window->RecentFiles.front(), Project("one.ppe"));
    EXPECT_EQ(Window->RecentFiles[1], Project("two.ppe"));
}

TEST_F(FileCommands, StartOpensTheProjectNamedOnTheCommandLine) {
    {
        Build();
        Name(Project());
        AddSession(4);
        Window->SaveClick();
        Window.reset();
    }
    // The first window saved the session and is gone, so the count below comes from the file named
    // as the parameter.
    Build(true, {Project()});
    EXPECT_EQ(Window->ProjectFileName, Project());
    EXPECT_EQ(Window->Document.Sessions.size(), 1u);
}

// Plays the category-systems dialog: the first system renamed when `rename` is set, then OK.
void AnswerCategorySystems(const char* rename) {
    // The hook stays in place until it is replaced, so callers clear it with an empty one after
    // the command. It keeps the pointer and not a copy of the text, which is enough for the
    // literals passed here. A form of another type makes the cast throw.
    SetModalFormHook([rename](QDialog& form) {
        auto& dialog = dynamic_cast<TNewZorF&>(form);
        if (rename) {
            // The proposal is switched off before the system is renamed, so the dialog no longer
            // stands for the unchanged default.
            dialog.DefCatTree->setChecked(false);
            dialog.Rename(0, rename);
        }
        dialog.OkBClick();
        return dialog.result();
    });
}

TEST_F(FileCommands, NewProjectIsUnmodifiedOnlyWithTheProposalUnchanged) {
    Build();
    Name(Project());
    struct Row {
        const char* Label;
        const char* Rename;
        bool Modified;
    };
    // The renamed row comes last because it leaves a modified project; a further New would first
    // have to deal with that unsaved work.
    const Row rows[] = {{"proposal as it is", nullptr, false},
                        {"first system renamed", "Clients", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Label);
        AnswerCategorySystems(row.Rename);
        Window->NewClick();
        SetModalFormHook({});
        EXPECT_TRUE(Window->ProjectFileName.empty());
        EXPECT_EQ(Window->Document.IsModified(), row.Modified);
        ASSERT_EQ(Window->Document.CatSystems.size(), 3u);
        // Without a renaming the first system carries the default name of the current language.
        EXPECT_EQ(Window->Document.CatSystems[0]->GetRoot()->GetName(),
                  row.Rename ? AnsiString(row.Rename) : Text("catsystems.default1"));
        // The people stay the last system in both rows, so renaming the first one does not shift
        // their place.
        EXPECT_TRUE(Window->Document.CatSystems[2]->IsUsers());
    }
}

TEST_F(FileCommands, EditedCategorySystemsAndImportedXmlGiveAnUnnamedProject) {
    Build();
    Name(Project());
    AddSession(4);

    AnswerCategorySystems("Clients");
    Window->EditCatSysClick();
    SetModalFormHook({});
    EXPECT_TRUE(Window->ProjectFileName.empty());
    EXPECT_TRUE(
        Window->windowTitle().endsWith(QString::fromStdString(Text("project.DefaultName"))));
    EXPECT_EQ(Window->Document.Sessions.size(), 1u);
    // Counted without the settings folder, so the crash backup cannot stand in for a missing save.
    EXPECT_EQ(SessionsIn(Project()), 1u) << "the session was saved before the project was left";
    // The edited project is held by no file: the automatic save rescues it.
    Window->SyncTimerTimer();
    ASSERT_FALSE(Window->RescueFile.empty());
    EXPECT_EQ(SessionsIn(Window->RescueFile), 1u);

    // Save of an unnamed project is Save As.
    Answers.Choose(Project("edited.ppe"));
    Window->SaveClick();
    EXPECT_EQ(Window->ProjectFileName, Project("edited.ppe"));
    // The new name was given in the dialog before the project had a file, and it has to come
    // through the Save As unchanged.
    EXPECT_EQ(Window->Document.CatSystems[0]->GetRoot()->GetName(), "Clients");

    const AnsiString xml = (Folder / "export.xml").string();
    ASSERT_TRUE(Window->Document.ExportXml(xml, false));
    Answers.Choose(xml);
    Window->OpenXmlClick();
    EXPECT_TRUE(Window->ProjectFileName.empty());
    EXPECT_EQ(Window->Document.Sessions.size(), 1u);

    // Well-formed XML whose root element is not that of a project, so the import fails on the
    // content and not while reading the text.
    const fs::path bad = Folder.Write("bad.xml", "<other/>");
    // The imported project is unsaved work: leaving it asks (No discards it).
    Answers.Choose(bad.string()).Box(IDNO).Box(IDOK);
    Window->OpenXmlClick();
    EXPECT_TRUE(Contains(Answers.Shown().back().Text, Text("file.open.recover.new")));
    EXPECT_EQ(Window->Document.CatSystems.size(), 3u);
    EXPECT_TRUE(Window->SyncTimer->isActive());
}

TEST_F(FileCommands, CancelledOpenAsksNothingAndChangesNothing) {
    Build();
    Name(Project());
    AddSession(4);
    Answers.CancelDialog();
    Window->OpenClick();
    // The cancelled dialog comes before the leave steps: the session is still unsaved, and no
    // queued answer was needed for a question about it.
    EXPECT_EQ(Window->ProjectFileName, Project());
    EXPECT_TRUE(Window->Document.IsModified());
}

TEST_F(FileCommands, EveryChangeReachesTheCrashBackupWithinTwoSeconds) {
    // Named: the crash backup, which the next open merges; an undo takes the record back out.
    Build();
    Name(Project());
    AddSession(4);
    ASSERT_TRUE(Window->BackupTimer->isActive());
    EXPECT_LE(Window->BackupTimer->interval(), 2000);
    // Writes the change to the backup without waiting for the timer; the project file itself is
    // not touched, as the count of 0 below shows.
    Window->BackupTimerTimer();
    Window.reset(); // gone without closing, as in a crash
    EXPECT_EQ(SessionsIn(Project()), 0u);
    EXPECT_EQ(SessionsIn(Project(), Settings()), 1u);

    Answers.Box(IDYES); // the open offers the backup
    Build(true, {Project()});
    ASSERT_EQ(Window->Document.Sessions.size(), 1u) << "merged by the open";
    // The second session goes into the backup before it is undone, so the backup has to take it
    // out again and not merely leave it unwritten.
    AddSession(5);
    Window->BackupTimerTimer();
    ASSERT_TRUE(Window->Document.CanUndo());
    Answers.Box(IDYES); // undo names the change and asks
    Window->Document.UndoLast();
    ASSERT_TRUE(Window->BackupTimer->isActive());
    // The undo is a change of its own that has to reach the backup. Without this step the next
    // open would bring the undone session back, and the count would be 2 instead of 1.
    Window->BackupTimerTimer();
    Window.reset();
    EXPECT_EQ(SessionsIn(Project(), Settings()), 1u) << "an undone record does not come back";

    // Unnamed: the rescue file.
    fs::remove(Settings() + "settings.dat");
    Build();
    AddSession(4);
    ASSERT_TRUE(Window->BackupTimer->isActive());
    Window->BackupTimerTimer();
    ASSERT_FALSE(Window->RescueFile.empty());
    EXPECT_EQ(SessionsIn(Window->RescueFile), 1u);
}

// --- Leaving: what closing the window does, case by case ---

namespace {

// Where the records are expected after closing. Project also covers a failed save whose records
// wait in the crash backup, because the check opens the project together with that backup.
enum class Kept { Project, Copy, Rescue, Nothing };

struct LeaveCase {
    const char* Label;
    // False means that another copy holds the settings folder, so this window has no crash backup
    // to rely on.
    bool Owner;
    bool Shown;
    bool Running;
    bool Named;
    // Another copy holds the project file while the window closes. This needs a named project,
    // since the file must exist to be held.
    bool SaveFails;
    // Boxes answered in order; "copy" / "cancel" answer a Save As dialog.
    std::vector<std::string> Script;
    // Whether the document still has a running session after the close.
    bool StillRunning;
    Kept Where;
};

} // namespace

// The check comes in two parts: while the window still exists, which file it names as its last
// one, and after it is gone, how many sessions that file and the crash backup hold together. The
// second part is where a lost or doubled record shows.
TEST_F(FileCommands, LeavingKeepsEveryRecordWhateverTheAnswers) {
    const LeaveCase cases[] = {
        {"running, shown: No keeps it running, the project is saved",
         true,
         true,
         true,
         true,
         false,
         {"no"},
         true,
         Kept::Project},
        {"running, shown: Yes stops it",
         true,
         true,
         true,
         true,
         false,
         {"yes"},
         false,
         Kept::Project},
        {"running, hidden: stopped without a question",
         true,
         false,
         true,
         true,
         false,
         {},
         false,
         Kept::Project},
        {"running, folder held by another copy: stopped without a question",
         false,
         true,
         true,
         true,
         false,
         {},
         false,
         Kept::Project},
        {"unnamed: No discards the project and its rescue file",
         true,
         true,
         false,
         false,
         false,
         {"no"},
         false,
         Kept::Nothing},
        {"unnamed: Yes saves where the user says",
         true,
         true,
         false,
         false,
         false,
         {"yes", "copy"},
         false,
         Kept::Copy},
        {"unnamed: Yes, then the dialog cancelled",
         true,
         true,
         false,
         false,
         false,
         {"yes", "cancel"},
         false,
         Kept::Rescue},
        {"save fails: No leaves the records in the crash backup",
         true,
         true,
         false,
         true,
         true,
         {"no"},
         false,
         Kept::Project},
        {"save fails: Yes saves a copy, which the next start opens",
         true,
         true,
         false,
         true,
         true,
         {"yes", "copy"},
         false,
         Kept::Copy},
        {"save fails without a crash backup: Save As cancelled, a rescue file",
         false,
         true,
         false,
         true,
         true,
         {"ok", "cancel"},
         false,
         Kept::Rescue},
    };
    for (const LeaveCase& row : cases) {
        SCOPED_TRACE(row.Label);
        // Each row gets folders of its own, so no settings, backup or rescue file passes from one
        // to the next.
        TempFolder place;
        ::setenv("XDG_RUNTIME_DIR", (place / "runtime").c_str(), 1);
        fs::create_directories(place / "runtime");
        fs::create_directories(place / "settings");
        const AnsiString settings = (place / "settings").string() + "/";
        SetSettingsFolder(settings);
        const AnsiString project = (place / "work.ppe").string();
        const AnsiString copy = (place / "copy.ppe").string();
        // The session added by hand, and for the running rows the one started after it.
        const size_t expected = row.Running ? 2u : 1u;
        AnsiString last;
        {
            GuiAnswers answers;
            std::unique_ptr<HalvaneFile> other;
            // Opened before the window is created, so that this copy and not the window becomes
            // the owner of the folder.
            if (!row.Owner) {
                other = std::make_unique<HalvaneFile>();
                other->OpenActiveFolder(settings);
            }
            TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
            window.show();
            QApplication::processEvents();
            for (CatSys* system : window.Document.CatSystems)
                system->StartCategory = system->GetRoot();
            if (row.Named) {
                answers.Choose(project);
                ASSERT_TRUE(window.SaveAsClick());
            }
            window.Document.AddManualSession(At(4, 9), At(4, 11));
            if (row.Running)
                window.StartSession();
            // The change has reached the crash backup or the rescue file.
            window.BackupTimerTimer();
            if (!row.Shown)
                window.hide();
            // Queues all the answers before the close, because the dialogs come up inside that
            // call. A word other than the four named ones cancels a dialog.
            for (const std::string& step : row.Script) {
                if (step == "yes")
                    answers.Box(IDYES);
                else if (step == "no")
                    answers.Box(IDNO);
                else if (step == "ok")
                    answers.Box(IDOK);
                else if (step == "copy")
                    answers.Choose(copy);
                else
                    answers.CancelDialog();
            }
            // Taken after the Save As and the backup, which need the file themselves. It is
            // declared after the window and therefore released before it, so the file is free
            // again when the sessions are counted.
            std::unique_ptr<HeldFile> held;
            if (row.SaveFails)
                held = std::make_unique<HeldFile>(project);

            window.close();

            // An answer left over means that an expected question was not asked.
            EXPECT_EQ(answers.Waiting(), 0u);
            EXPECT_EQ(window.Document.GetRunningSession() != nullptr, row.StillRunning);
            switch (row.Where) {
            case Kept::Project:
                EXPECT_EQ(window.LastFile, project);
                break;
            case Kept::Copy:
                EXPECT_EQ(window.LastFile, copy);
                break;
            case Kept::Rescue:
                EXPECT_EQ(window.LastFile.rfind(settings + "unsaved/", 0), 0u) << window.LastFile;
                break;
            case Kept::Nothing:
                EXPECT_EQ(window.LastFile, "");
                EXPECT_TRUE(fs::is_empty(settings + "unsaved")) << "the rescue file is gone";
                EXPECT_TRUE(window.RecentFiles.empty());
                // Goes on to the next row of the outer loop: with the project discarded there is
                // no last file whose sessions could be counted.
                continue;
            }
            ASSERT_FALSE(window.RecentFiles.empty());
            // Whatever holds the records must also be easy to find again, so the last file stands
            // at the top of the recent ones, a rescue file included.
            EXPECT_EQ(window.RecentFiles.front(), window.LastFile);
            last = window.LastFile;
            // The window's end releases the folder lock, so the crash backup can be read.
        }
        // For a failed save answered with No the file alone holds no session; the crash backup
        // supplies the missing one. A record that is in both may be counted just once.
        EXPECT_EQ(SessionsIn(last, settings), expected) << "nothing lost, nothing doubled";
    }
}

TEST_F(FileCommands, EndOfTheDesktopSessionStopsTheSessionAndKeepsEverythingUnasked) {
    struct Row {
        const char* Label;
        bool Named;
        bool SaveFails;
    };
    const Row rows[] = {{"named", true, false},
                        {"named, file held by another copy", true, true},
                        {"unnamed", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Label);
        // Each row starts afresh, not with the project the row before left.
        fs::remove(Settings() + "settings.dat");
        Build();
        if (row.Named)
            Name(Project());
        AddSession(4);
        Window->StartSession();
        const size_t dialogsBefore = Answers.Shown().size();
        {
            // Covers the end of the session and nothing more, so the count further down can open
            // the file.
            std::unique_ptr<HeldFile> held;
            if (row.SaveFails)
                held = std::make_unique<HeldFile>(Project());
            Window->SessionEnding();
        }
        EXPECT_EQ(Answers.Shown().size(), dialogsBefore) << "nobody is asked";
        EXPECT_EQ(Window->Document.GetRunningSession(), nullptr);
        const AnsiString last = Window->LastFile;
        Window.reset();
        // One session added by hand and one that was running and has been stopped. For the held
        // file they come from the crash backup, for the unnamed project from its rescue file.
        EXPECT_EQ(SessionsIn(last, Settings()), 2u) << last;
        fs::remove(Project());
        fs::remove_all(TQNT::RescueFolder());
    }
}

TEST_F(FileCommands, KeepRunningCloseNeedsTheFolderLock) {
    // False lets another document take the folder first, so this window runs without the lock.
    Build(false);
    Name(Project());
    Window->StartSession();
    Window->ExitWithoutStopClick();
    EXPECT_TRUE(Window->isVisible()) << "a copy without the folder lock ignores Ctrl+F5";
    EXPECT_FALSE(TQNT::KeepSessionRunning);
}

TEST_F(FileCommands, KeepRunningCloseCommandsLeaveTheSessionRunningAndSave) {
    // Both ways to close while the session goes on must behave alike, so each runs through the
    // same checks on a window of its own.
    const std::pair<const char*, void (*)(TQNT&)> commands[] = {
        {"Close button of the running panel", [](TQNT& window) { window.CloseZor->click(); }},
        {"Ctrl+F5", [](TQNT& window) { window.ExitWithoutStop->trigger(); }},
    };
    for (const auto& [label, command] : commands) {
        SCOPED_TRACE(label);
        fs::remove(Settings() + "settings.dat");
        Build();
        Name(Project());
        Window->StartSession();
        command(*Window);
        EXPECT_FALSE(Window->isVisible());
        EXPECT_NE(Window->Document.GetRunningSession(), nullptr) << "no question, still running";
        EXPECT_FALSE(Window->Document.IsModified());
        Window.reset();
        // The command has set this static flag, and the next row has to start without it.
        TQNT::KeepSessionRunning = false;
        fs::remove(Project());
    }
}

TEST_F(FileCommands, StartOffersARescueFileThatACrashLeftBehindOnce) {
    const AnsiString rescue = Settings() + "unsaved/Unsaved project 1.ppe";
    struct Row {
        const char* Label;
        int Answer;
        bool Opened;
        bool Kept;
    };
    const Row rows[] = {{"Yes opens it, still unsaved", IDYES, true, true},
                        {"No deletes it", IDNO, false, false},
                        {"Cancel keeps it for later", IDCANCEL, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Label);
        fs::remove(Settings() + "settings.dat");
        fs::create_directories(Settings() + "unsaved");
        {
            // Builds the rescue file without a window, with one session in it, as a crash would
            // leave it: no settings mention it.
            HalvaneFile document;
            document.NewCatSys("Projects", false);
            document.CatSystems[0]->StartCategory = document.CatSystems[0]->GetRoot();
            document.AddManualSession(At(4, 9), At(4, 11));
            document.SaveNew(rescue, false);
        }
        // The question comes up while the window is being built, so its answer is queued before
        // that.
        Answers.Box(row.Answer);
        Build();
        EXPECT_EQ(Answers.Shown().back().Caption, Text("file.rescue.caption"));
        EXPECT_EQ(fs::exists(rescue), row.Kept);
        // A kept rescue file can be reached through the recent files, even after Cancel; a deleted
        // one leaves no entry behind.
        EXPECT_EQ(std::count(Window->RecentFiles.begin(), Window->RecentFiles.end(), rescue),
                  row.Kept ? 1 : 0);
        if (row.Opened) {
            // A project that was never saved: unnamed, unsaved, kept by its rescue file.
            EXPECT_EQ(Window->Document.Sessions.size(), 1u);
            EXPECT_TRUE(Window->ProjectFileName.empty());
            EXPECT_TRUE(Window->HasUnsavedWork());
            EXPECT_EQ(Window->RescueFile, rescue);
            EXPECT_EQ(Window->LastFile, rescue);
            AddSession(5);
            Window->SyncTimerTimer();
            EXPECT_EQ(SessionsIn(rescue), 2u) << "the automatic save goes on in the same file";
        }
        Window.reset();

        // Not asked again: an unexpected question fails the test.
        const size_t asked = Answers.Shown().size();
        // Starts again with the settings of the first window in place. The file may still be there
        // after Yes or Cancel, but it has been offered already.
        Build();
        EXPECT_EQ(Answers.Shown().size(), asked);
        Window.reset();
        fs::remove_all(Settings() + "unsaved");
    }
}

// --- A process killed while it saves ---

namespace {

// The save point at which this process ends itself. While it is empty no named point matches, and
// the save runs to its end.
std::string KillAt;

// Called at the save points with their names. SIGKILL cannot be caught, so neither destructors nor
// exit handlers get to tidy up, just as when the process is killed from outside.
void KillHere(const char* point) {
    if (KillAt == point)
        ::raise(SIGKILL);
}

// Answers every box with Yes and reports it.
class SayYes : public DialogAnswerer {
public:
    // The report goes into the child's output, where the parent can show it when a check fails. A
    // request other than a message box gets 0 and an empty path.
    DialogAnswer Answer(const DialogRequest& request) override {
        ChildProcess::Say("asked " + request.Caption);
        return {request.Kind == DialogKind::MessageBox ? IDYES : 0, ""};
    }
};

// The child is a process of its own and has none of the parent's language and settings, so it sets
// them up again before it creates a window. The subfolders must exist already; the parent makes
// them.
void StartIn(const std::string& folder) {
    UseEnglish();
    ::setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    SetSettingsFolder(folder + "/settings/");
}

} // namespace

// Arguments: the test folder, the project, the save point to die at ("" = none), whether to add
// a session first.
ZORVIK_CHILD_HELPER(SaveInProject) {
    StartIn(arguments.at(0));
    SayYes yes;
    DialogAnswerer* previous = SetDialogAnswerer(&yes);
    {
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {arguments.at(1)}});
        // Reported before a session is added, so the number tells what the start found in the file
        // and in the crash backup together.
        ChildProcess::Say("sessions " + std::to_string(window.Document.Sessions.size()));
        if (arguments.at(3) == "add") {
            for (CatSys* system : window.Document.CatSystems)
                system->StartCategory = system->GetRoot();
            window.Document.AddManualSession(At(4, 9), At(4, 11));
        }
        // Set after the window has opened the project, so a save during the start cannot trigger
        // the kill. The hook is in place for the one save that follows.
        KillAt = arguments.at(2);
        HalvaneFile::SetSavePointHook(&KillHere);
        window.SaveClick();
        HalvaneFile::SetSavePointHook(nullptr);
        ChildProcess::Say("saved");
    }
    SetDialogAnswerer(previous);
    return 0;
}

// For each save point a first process adds a session and dies in the middle of the save. Two more
// runs then open the project, report what they find and save again. The session must turn up in
// both and must not be doubled, wherever the save broke off.
TEST(KilledWhileSaving, RestartFindsEveryRecordOnce) {
    for (const char* point : {"appended", "flushed", "backup-removed"}) {
        SCOPED_TRACE(point);
        TempFolder folder;
        ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        fs::create_directories(folder / "runtime");
        // The runtime folder is meant to be accessible to its owner alone, so the other rights are
        // taken away.
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        fs::create_directories(folder / "settings");
        const std::string project = (folder / "work.ppe").string();
        {
            HalvaneFile document;
            for (const char* name : {"Projects", "Activities", "Users"})
                document.NewCatSys(name, std::string(name) == "Users");
            document.SaveNew(project, false);
        }
        {
            ChildProcess saving("SaveInProject", {folder.Path().string(), project, point, "add"});
            // 128 plus the signal number, here 137, shows that the child died at the chosen point;
            // a save that ran through would end with 0.
            EXPECT_EQ(saving.WaitForExit(std::chrono::seconds(30)), 128 + SIGKILL)
                << saving.Output();
        }
        // The restart merges whatever the crash left, saves, and a third start sees the same.
        for (int start = 0; start < 2; ++start) {
            // No point to die at and no new session. A merge that left its backup in place or
            // wrote the session twice would make the second of these runs report 2.
            ChildProcess again("SaveInProject", {folder.Path().string(), project, "", "none"});
            EXPECT_EQ(again.WaitForExit(std::chrono::seconds(30)), 0) << again.Output();
            EXPECT_NE(again.Output().find("sessions 1\n"), std::string::npos) << again.Output();
        }
        // Read without the settings folder: by now the session has to be in the project file
        // itself and not in a backup.
        EXPECT_EQ(SessionsIn(project), 1u);
    }
}
