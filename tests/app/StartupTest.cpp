// The program's start and end as a whole: each start runs in a process of its own (the program
// keeps one language set and one published window per process), with its own settings and
// runtime folders and its dialogs answered from a script.
#include "app/ModalForms.h"
#include "app/ProgramEntry.h"
#include "app/StartLanguage.h"
#include "app/TQNT.h"
#include "document/ActiveVMem.h"
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "platform/core/DateTime.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFile.h"
#include "services/core/SettingsFolder.h"
#include "services/gui/TChooseLan.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The shipped English texts, as the build copies them beside the test programs.
fs::path EnglishFile() {
    return fs::path(ProgramFolder()) / "languages/EN.lng";
}

// DE is the abbreviation the tests store and choose, and DefaultName ends up in the window title,
// so "Zorvik - Neues Projekt" shows that this file's texts were in use when the project was made.
const char* const GermanFile = "[meta]\nLanguage=Deutsch\nLanguageAbbreviation=DE\n"
                               "[menu]\nFile=&Datei\n[project]\nDefaultName=Neues Projekt\n";

// The arguments of a start, "name=value" each.
std::map<std::string, std::string> ParseArguments(const std::vector<std::string>& arguments) {
    // A repeated name keeps its last value. The portable test relies on that: Machine::Start
    // writes program= first and the test's own program= comes after it and wins.
    std::map<std::string, std::string> parsed;
    for (const std::string& argument : arguments) {
        // The split is at the first equals sign, so a value may hold more of them. A bare word
        // such as "stay" has none: the whole word becomes the name with an empty value, which is
        // why such switches are tested with count() and not by their value.
        const size_t equals = argument.find('=');
        parsed[argument.substr(0, equals)] =
            equals == std::string::npos ? "" : argument.substr(equals + 1);
    }
    return parsed;
}

// Writes the window's state as lines of a keyword and its values. The tests compare whole lines
// with Has, so a change of spacing or order here breaks them. Systems are joined without spaces
// and the users system gets a star, as in "Projects;Activities;Users*;".
void SayWindowState(const TQNT& window) {
    ChildProcess::Say("title " + window.windowTitle().toStdString());
    ChildProcess::Say("language " + AppLanguages.CurrentAbbreviation());
    ChildProcess::Say("view " + std::to_string(window.CurrentView));
    std::string systems;
    for (const CatSys* system : window.Document.CatSystems)
        systems += system->GetRoot()->GetName() + (system->IsUsers() ? "*" : "") + ";";
    ChildProcess::Say("systems " + systems);
    // The first-start test reads this line back with sscanf and compares width and height with the
    // picture's, so the order x, y, width, height must stay.
    ChildProcess::Say("bounds " + std::to_string(window.x()) + " " + std::to_string(window.y()) +
                      " " + std::to_string(window.width()) + " " + std::to_string(window.height()));
    ChildProcess::Say("menu " + window.File->title().toStdString());
    ChildProcess::Say("filter " + std::to_string(window.Document.FilterMode) + " " +
                      std::to_string(window.Document.FilterFirstDay) + " " +
                      std::to_string(window.Document.FilterLastDay));
    ChildProcess::Say(std::string("timers ") + (window.SyncTimer->isActive() ? "on" : "off"));
}

// Reports the messages posted to the main window; the request to show it ends the run.
class MessageWatcher : public QObject {
public:
    using QObject::QObject;
    // Returning false lets an event go on to the window, so watching does not change how the
    // window handles other messages.
    bool eventFilter(QObject* target, QEvent* event) override {
        if (auto* message = AsPostedMessage(event)) {
            // WM_USER is 1024, so the request to show the window, WM_USER + 7, is reported as "got
            // 1031". The tests with two copies wait for exactly that line.
            ChildProcess::Say("got " + std::to_string(message->Message));
            // Taken here: the window would show itself again on it.
            if (message->Message == WM_USER + 7) {
                static_cast<QWidget*>(target)->close();
                return true;
            }
        }
        return false;
    }
};

} // namespace

// One start of the program. Arguments: config=, runtime=, program= (folders), optional
// lang= (the row the language chooser takes), box= (answer of the next message box),
// stay (keep running until asked to show the main window), work (add a session and start one),
// project= (the project to open), shot= (a picture's name in the test output).
ZORVIK_CHILD_HELPER(Start) {
    // The two folders are put in the environment before RunZorvik is called, so that the settings
    // and runtime files of this start land in the test's own folders and not in those of whoever
    // runs the tests.
    auto parsed = ParseArguments(arguments);
    ::setenv("XDG_CONFIG_HOME", parsed["config"].c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", parsed["runtime"].c_str(), 1);
    // Has to outlive RunZorvik: the dialogs it recorded are printed after that call returns.
    GuiAnswers answers;
    if (parsed.count("box"))
        answers.Box(std::stoi(parsed["box"]));

    // Set before RunZorvik because the language question comes up during the start, when the main
    // window may not exist yet; hence the test of _QNT before its timer is read. Forms other than
    // the language chooser are not operated and get the result 2.
    SetModalFormHook([&](QDialog& form) {
        ChildProcess::Say(std::string("timers while asking ") +
                          (_QNT && _QNT->SyncTimer->isActive() ? "on" : "off"));
        auto* chooser = qobject_cast<TChooseLan*>(&form);
        if (!chooser)
            return 2;
        ChildProcess::Say("chooser " + form.windowTitle().toStdString() + " rows " +
                          std::to_string(chooser->ListBox1->count()));
        // The row is selected before the button is pressed, since the press acts on the current
        // selection and result() is read after it. Without a lang= argument the abbreviation is an
        // empty string.
        chooser->SelectAbbreviation(parsed["lang"]);
        chooser->OkButClick();
        return chooser->result();
    });

    // Queued before RunZorvik because that call returns only at the program's end. A zero timer
    // fires once an event loop runs, which is inside that call. The captured locals stay valid
    // because this function is still waiting there.
    QTimer::singleShot(0, [&] {
        if (!_QNT)
            return;
        // The state is reported before work is added, so these lines show what the start itself
        // produced.
        SayWindowState(*_QNT);
        if (parsed.count("shot")) {
            // The parent checks what the picture shows: its size and how much is drawn on it.
            const QImage picture = SaveScreenshot(*_QNT, QString::fromStdString(parsed["shot"]));
            ChildProcess::Say("picture " + std::to_string(picture.width()) + " " +
                              std::to_string(picture.height()) + " drawn " +
                              std::to_string(PixelsUnlike(picture, CommonColor(picture))));
        }
        if (parsed.count("work")) {
            // Unsaved work and a running session.
            for (CatSys* system : _QNT->Document.CatSystems)
                system->StartCategory = system->GetRoot();
            // The manual session ends 0.1 before the present, so it does not overlap the session
            // started next. The termination test later counts these two in the saved project.
            _QNT->Document.AddManualSession(Now() - 0.2, Now() - 0.1);
            _QNT->StartSession();
        }
        if (parsed.count("stay")) {
            // Said after the work was added, so a parent that waits for this line can send its
            // signal knowing that both sessions exist. The filter is installed in the same
            // callback, before control returns to the event loop that delivers posted messages.
            // The window is the filter's parent and deletes it.
            ChildProcess::Say("running");
            _QNT->installEventFilter(new MessageWatcher(_QNT));
            return;
        }
        // Without "stay" the window closes as soon as it has reported, which lets RunZorvik return
        // and the settings be stored.
        _QNT->close();
    });

    std::vector<AnsiString> parameters;
    if (parsed.count("project"))
        parameters.push_back(parsed["project"]);
    // Blocks for the whole run. The dialog lines are therefore printed after the state lines,
    // whatever moment the dialogs appeared at, and their place in the output says nothing about
    // when they were shown.
    const int code = RunZorvik(parameters, parsed["program"]);
    for (const DialogRequest& shown : answers.Shown())
        ChildProcess::Say("dialog " + shown.Text);
    ChildProcess::Say(std::string("window ") + (_QNT ? "left" : "gone"));
    // Becomes the exit code of the child process, which Machine::Run expects to be 0.
    return code;
}

namespace {

// A user's machine for one test: a settings folder, a runtime folder and a program folder with
// the shipped English texts and example templates.
class Machine {
public:
    // Makes the config folder but not the Zorvik folder inside it, so a test that writes no
    // settings really is a first start. The program folder has to exist before the copies, because
    // copy_file makes no parent folders.
    Machine() {
        fs::create_directories(Root / "config");
        fs::create_directories(Root / "runtime");
        // A runtime folder under XDG_RUNTIME_DIR has to be open to its owner alone, and a newly
        // created folder usually has wider permissions.
        fs::permissions(Root / "runtime", fs::perms::owner_all);
        fs::create_directories(Root / "program/languages");
        fs::copy_file(EnglishFile(), Root / "program/languages/EN.lng");
        // Without the recursive option this copies the files directly in "examples" but not what
        // lies in folders below it.
        fs::copy(fs::path(ProgramFolder()) / "examples", Root / "program/examples");
    }

    // Lies below "config" because the child gets that folder as XDG_CONFIG_HOME. The portable test
    // does not use this path, as its settings lie beside the program.
    fs::path SettingsFolder() const { return Root / "config/Zorvik"; }
    fs::path SettingsFile() const { return SettingsFolder() / "settings.dat"; }
    fs::path Options() const { return SettingsFolder() / "options.ini"; }
    void WriteSettings(const std::string& name, const std::string& bytes) const {
        Root.Write("config/Zorvik/" + name, bytes);
    }
    void AddLanguage(const std::string& file, const std::string& content) const {
        Root.Write("program/languages/" + file, content);
    }
    void RemoveLanguage(const std::string& file) const {
        fs::remove(Root / ("program/languages/" + file));
    }

    // Starts of one Machine share its settings and runtime folders, which is how a second copy
    // meets the first. The extra arguments come last so that they can replace the standard ones.
    // The caller must keep the returned object to wait for the process or to signal it.
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> extra = {}) const {
        std::vector<std::string> arguments = {"config=" + (Root / "config").string(),
                                              "runtime=" + (Root / "runtime").string(),
                                              "program=" + (Root / "program").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // "Start" is the name the helper above was registered under with ZORVIK_CHILD_HELPER.
        return std::make_unique<ChildProcess>("Start", arguments);
    }

    // Starts, lets the start-up end and returns everything the program reported.
    std::string Run(std::vector<std::string> extra = {}) const {
        auto child = Start(std::move(extra));
        auto code = child->WaitForExit(std::chrono::seconds(30));
        // An EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        // The output is returned even after a failure or a timeout, and the caller's checks still
        // run on it.
        EXPECT_EQ(code, 0) << child->Output();
        return child->Output();
    }

    TempFolder Root;
};

// Compares whole lines, so "view 2" is not found in "view 20". Where only part of a line is known,
// the tests use find on the output instead.
bool Has(const std::string& output, const std::string& line) {
    std::istringstream lines(output);
    for (std::string each; std::getline(lines, each);)
        if (each == line)
            return true;
    return false;
}

// The project that was written from ProjectFile comes back in StartFile, so tests that store one
// field have to check the other.
MainWindowSettings ReadBack(const fs::path& file) {
    MainWindowSettings settings;
    ReadSettingsDat(TempFolder::Read(file), settings);
    return settings;
}

} // namespace

TEST(ProgramStart, FirstStartMakesTheDefaultProjectAndStoresTheSettingsAtTheEnd) {
    Machine machine;
    const std::string output = machine.Run({"shot=app/main-window-first-start"});

    EXPECT_TRUE(Has(output, "title Zorvik - New project")) << output;
    EXPECT_TRUE(Has(output, "language EN")) << output;
    EXPECT_TRUE(Has(output, "menu &File")) << "menus are translated: " << output;
    EXPECT_TRUE(Has(output, "systems Projects;Activities;Users*;")) << output;
    EXPECT_TRUE(Has(output, "view 30")) << "the first start shows the start-up view: " << output;
    EXPECT_TRUE(Has(output, "timers on")) << output;
    // No box= was given, so a message box would have had no scripted answer; it would show up here
    // as a "dialog" line.
    EXPECT_EQ(output.find("dialog "), std::string::npos) << "no question at a first start";
    // The picture is of the whole window, and the window shows more than its background.
    int left = 0, top = 0, width = 0, height = 0, pictureWidth = -1, pictureHeight = -1, drawn = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // sscanf stores numbers only from a line that begins with the literal word, so other lines
        // leave the values alone. The picture sizes begin at -1 and the bounds at 0, so a missing
        // picture line fails the comparisons below instead of matching by chance.
        std::sscanf(line.c_str(), "bounds %d %d %d %d", &left, &top, &width, &height);
        std::sscanf(line.c_str(), "picture %d %d drawn %d", &pictureWidth, &pictureHeight, &drawn);
    }
    EXPECT_EQ(pictureWidth, width) << output;
    EXPECT_EQ(pictureHeight, height) << output;
    // More than one pixel in a hundred must differ from the commonest color. For a window of 500
    // by 400 that is more than 2000 pixels.
    EXPECT_GT(drawn, width * height / 100) << output;

    ASSERT_TRUE(fs::exists(machine.SettingsFile()));
    MainWindowSettings stored = ReadBack(machine.SettingsFile());
    EXPECT_EQ(stored.ViewId, 30);
    EXPECT_EQ(stored.LayoutCatSysCount, 3) << "the views' layouts are made for the three systems";
    EXPECT_NE(stored.WindowWidth, -1) << "the window's own bounds are kept";
    EXPECT_NE(TempFolder::Read(machine.Options()).find("AppDir="), std::string::npos);
}

// A copy started with a project, in a settings folder no copy has used yet (a second copy with
// settings of its own, or a project opened from the file manager at the first start).
TEST(ProgramStart, FirstStartWithAProjectShowsThatProject) {
    Machine machine;
    fs::create_directories(machine.Root / "work");
    const std::string project = (machine.Root / "work/Acme.ppe").string();
    {
        // The block ends the document's life before the child starts, so the two processes do not
        // have the project open at the same time.
        HalvaneFile document;
        // These two systems differ in name and number from the three of the default project, so
        // the "systems" line tells which project was opened. The second argument marks the users
        // system, which gives "Clients;Staff*;".
        document.NewCatSys("Clients", false);
        document.NewCatSys("Staff", true);
        document.SaveAs(project);
    }
    const std::string output = machine.Run({"project=" + project});

    EXPECT_TRUE(Has(output, "title Zorvik - " + project)) << output;
    EXPECT_TRUE(Has(output, "systems Clients;Staff*;")) << output;
    EXPECT_TRUE(Has(output, "view 2")) << "the home screen of the project, not the page that "
                                          "asks how to begin: "
                                       << output;
    EXPECT_EQ(ReadBack(machine.SettingsFile()).ShowStartView, 0) << "nor at the next start";
}

TEST(ProgramStart, SecondStartTakesTheStoredStateAndKeepsWhatItDoesNotUseYet) {
    Machine machine;
    MainWindowSettings before;
    before.ProjectFile = "/home/someone/work.ppe";
    before.WindowLeft = 40;
    before.WindowTop = 50;
    before.WindowWidth = 500;
    before.WindowHeight = 400;
    before.ViewId = 1;
    before.ShowStartView = 0;
    before.RecentFiles = {"/home/someone/work.ppe", "/home/someone/old.ppe"};
    before.Tips.CurrentTip = 7;
    before.Tips.ShowAtStart = 0;
    before.ExpandedGids = {11, 12};
    before.SyncInterval = 600000;
    before.FilterMode = 2;           // today
    before.ManualEntryCategory = 77; // the user chosen on the home screen
    Block layout;
    AppendInt32(layout, 123);
    // Slot 3 alone holds bytes, so a layout that moved to another slot while the file was read and
    // rewritten would be noticed. Five slots go in and nine are expected back, as the view adds
    // its own behind them.
    before.LayoutBlocks = {Block(), Block(), Block(), layout, Block()};
    // Matches the three systems of the default project, which takes the place of the one that
    // cannot be opened.
    before.LayoutCatSysCount = 3;
    machine.WriteSettings("settings.dat", BuildSettingsDat(before));

    // The stored project does not exist: the start says so and makes the default project.
    const std::string output = machine.Run({"box=1"});
    EXPECT_TRUE(Has(output, "bounds 40 50 500 400")) << output;
    EXPECT_TRUE(Has(output, "view 1")) << output;
    // Views other than administration and the start-up screen show only the chosen user's
    // data: with no user chosen that is every user's, unfiltered.
    EXPECT_TRUE(Has(output, "filter 0 -1 -1")) << output;

    MainWindowSettings after = ReadBack(machine.SettingsFile());
    EXPECT_EQ(after.StartFile, "/home/someone/work.ppe")
        << "a project the start could not open is still the one the next start opens";
    EXPECT_EQ(after.RecentFiles, before.RecentFiles);
    EXPECT_EQ(after.Tips.CurrentTip, 7);
    EXPECT_EQ(after.Tips.ShowAtStart, 0);
    EXPECT_EQ(after.ExpandedGids, before.ExpandedGids);
    EXPECT_EQ(after.SyncInterval, 600000);
    // The time-recording view adds the layouts of its trees (slots 6 to 8).
    ASSERT_EQ(after.LayoutBlocks.size(), 9u);
    // The size is asserted first because this index would otherwise read past the end of a shorter
    // list.
    EXPECT_EQ(after.LayoutBlocks[3].ToString(), layout.ToString());
    EXPECT_EQ(after.ViewId, 1);
    EXPECT_EQ(after.ManualEntryCategory, 77);
    EXPECT_EQ(
        std::tie(after.WindowLeft, after.WindowTop, after.WindowWidth, after.WindowHeight),
        std::tie(before.WindowLeft, before.WindowTop, before.WindowWidth, before.WindowHeight));
}

TEST(ProgramStart, StoredBoundsOffEveryScreenAreNotApplied) {
    // The offscreen platform has one screen at 0,0.
    const struct {
        const char* Label;
        int Left, Top, Width, Height;
    } cases[] = {
        {"left of the screen", -900, 40, 500, 400},
        {"on a second monitor that is gone", 3000, 40, 500, 400},
        {"no size", 40, 40, 0, 0},
    };
    // A new Machine for each row, since a start rewrites settings.dat at its end and the next row
    // must not begin from that.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Machine machine;
        MainWindowSettings before;
        before.WindowLeft = row.Left;
        before.WindowTop = row.Top;
        before.WindowWidth = row.Width;
        before.WindowHeight = row.Height;
        machine.WriteSettings("settings.dat", BuildSettingsDat(before));
        const std::string output = machine.Run();
        const std::string applied = "bounds " + std::to_string(row.Left) + " " +
                                    std::to_string(row.Top) + " " + std::to_string(row.Width) +
                                    " " + std::to_string(row.Height);
        // For the row at 3000 this is the check that counts: a left edge of 3000 and a width of
        // 500 would pass both checks below. Those catch the other two rows, the width of 0 and the
        // left edge of -900.
        EXPECT_FALSE(Has(output, applied)) << output;
        MainWindowSettings after = ReadBack(machine.SettingsFile());
        EXPECT_GT(after.WindowWidth, 0) << "the window's own bounds replace them";
        EXPECT_GE(after.WindowLeft, 0);
    }
}

TEST(ProgramStart, DamagedSettingsFileStartsWithWhatIsWholeAndIsWrittenAnew) {
    Machine machine;
    MainWindowSettings before;
    before.ProjectFile = "/data/kept.ppe";
    before.RecentFiles = {"/data/kept.ppe"};
    std::string bytes = BuildSettingsDat(before);
    // The string count of the first recent file says 6000: reading stops there.
    const size_t recent = bytes.find("/data/kept.ppe", 20);
    // The path occurs twice in the bytes, first as the stored project and then as the recent file.
    // The search starts at offset 20 to pass over the first, which must stay whole.
    ASSERT_NE(recent, std::string::npos);
    // The length stands in the four bytes before the text, lowest byte first. The path has 14
    // characters, so the upper two bytes are zero already, and 0x70 followed by 0x17 makes 0x1770,
    // which is 6000.
    bytes[recent - 4] = '\x70';
    bytes[recent - 3] = '\x17';
    machine.WriteSettings("settings.dat", bytes);

    // The one message is that the stored project (which does not exist) could not be opened.
    const std::string output = machine.Run({"box=1"});
    const size_t dialog = output.find("dialog ");
    ASSERT_NE(dialog, std::string::npos) << output;
    // Cuts out the first dialog line up to its line break. The search from one character further
    // on then shows that no second dialog followed.
    const std::string first = output.substr(dialog, output.find('\n', dialog) - dialog);
    EXPECT_NE(first.find("/data/kept.ppe"), std::string::npos) << output;
    EXPECT_EQ(output.find("dialog ", dialog + 1), std::string::npos) << output;
    EXPECT_TRUE(Has(output, "systems Projects;Activities;Users*;")) << output;

    MainWindowSettings after = ReadBack(machine.SettingsFile());
    EXPECT_EQ(after.StartFile, "/data/kept.ppe") << "what came before the damage is kept";
    EXPECT_TRUE(after.RecentFiles.empty());
    // Read back to its last group, the file gives the same bytes again: it is whole.
    after.ProjectFile = after.StartFile;
    after.CurrentCategories = after.StoredSelections;
    // Building takes the project and the selections from other fields than reading fills, so both
    // are copied over first. A group that could not be read would come back with its defaults, and
    // the rebuilt bytes would then differ from the file wherever it held something else.
    EXPECT_EQ(BuildSettingsDat(after), TempFolder::Read(machine.SettingsFile()));
}

// The question is expected only if the stored language is missing and there is more than one to
// choose from. "XX" with both files asks and takes the pick, DE; "XX" with English alone takes EN
// without asking; a stored DE that is present is used at once.
TEST(ProgramStart, StoredLanguageThatNoFileProvidesFallsBackAndAsks) {
    const struct {
        const char* Stored;
        bool German;  // a second language file beside English
        bool English; // the English file is there
        const char* ChooserPicks;
        const char* Expected;
        bool Asked;
    } cases[] = {
        {"XX", true, true, "DE", "DE", true}, {"NONE", true, true, "EN", "EN", true},
        {"", true, true, "DE", "DE", true},   {"XX", false, true, "", "EN", false},
        {"XX", true, false, "", "DE", false}, {"DE", true, true, "", "DE", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string("stored \"") + row.Stored + "\", German " +
                     (row.German ? "yes" : "no") + ", English " + (row.English ? "yes" : "no"));
        Machine machine;
        if (row.German)
            machine.AddLanguage("DE.lng", GermanFile);
        if (!row.English)
            machine.RemoveLanguage("EN.lng");
        machine.WriteSettings("options.ini",
                              std::string("[Settings]\r\nLanguage=") + row.Stored + "\r\n");

        // Rows that expect no question pass an empty lang=. It has no effect there, because the
        // hook reads it only when the chooser opens.
        const std::string output = machine.Run({std::string("lang=") + row.ChooserPicks});
        EXPECT_TRUE(Has(output, std::string("language ") + row.Expected)) << output;
        // Compares two truth values, so a chooser that appears without need fails just as one that
        // stays away.
        EXPECT_EQ(Has(output, "chooser Zorvik - Language selection rows 2"), row.Asked) << output;
        if (row.Asked) {
            // This line comes from the modal form hook. It holds both when the window does not
            // exist yet and when its timer has not been started.
            EXPECT_TRUE(Has(output, "timers while asking off")) << output;
            EXPECT_NE(TempFolder::Read(machine.Options())
                          .find(std::string("Language=") + row.ChooserPicks),
                      std::string::npos)
                << "the choice is kept for the next start";
        }
        // The default project takes its name from the language in use, so the German title also
        // shows that the language was settled before the project was made.
        if (std::string(row.Expected) == "DE") {
            EXPECT_TRUE(Has(output, "title Zorvik - Neues Projekt")) << output;
        }
    }
}

TEST(ProgramStart, BrokenLanguageFileIsReportedAndTheStartGoesOn) {
    Machine machine;
    // The third line breaks the file. English remains the one usable language, so the start goes
    // on with EN and box=1 is there for the error message.
    machine.AddLanguage("XX.lng",
                        "[meta]\nLanguageAbbreviation=XX\nthis line has no equals sign\n");
    const std::string output = machine.Run({"box=1"});
    EXPECT_NE(output.find("dialog File: "), std::string::npos) << output;
    EXPECT_NE(output.find("Cannot find expected '=' on line: this line has no equals sign"),
              std::string::npos)
        << output;
    EXPECT_TRUE(Has(output, "title Zorvik - New project")) << output;
    EXPECT_TRUE(Has(output, "language EN")) << output;
}

TEST(ProgramStart, WithoutAnyLanguageFileSaysSoAndEndsWithoutStoringAnything) {
    Machine machine;
    machine.RemoveLanguage("EN.lng");
    // Run also expects exit code 0 here: ending for want of a language counts as an orderly end.
    // The child reports no window state, because its callback returns at once when _QNT is null.
    const std::string output = machine.Run({"box=1"});
    EXPECT_NE(output.find("dialog Zorvik cannot start because no language file was found"),
              std::string::npos)
        << output;
    EXPECT_TRUE(Has(output, "window gone")) << output;
    EXPECT_FALSE(fs::exists(machine.SettingsFile()));
}

TEST(ProgramStart, LanguageFileWithoutAbbreviationIsStillALanguage) {
    Machine machine;
    machine.RemoveLanguage("EN.lng");
    // With no abbreviation to go by, the title is what proves that the texts of this file were
    // loaded and used.
    machine.AddLanguage("AA.lng", "[meta]\nLanguage=Plain\n[project]\nDefaultName=Plain project\n");
    const std::string output = machine.Run();
    EXPECT_EQ(output.find("no language file was found"), std::string::npos) << output;
    EXPECT_TRUE(Has(output, "title Zorvik - Plain project")) << output;
}

TEST(ProgramStart, SecondCopyForTheSameSettingsBringsTheFirstForwardAndEnds) {
    Machine machine;
    auto first = machine.Start({"stay"});
    // The first copy must be up before the second is started; otherwise it would be open which of
    // the two becomes the running one.
    ASSERT_TRUE(first->WaitForLine("running", std::chrono::seconds(30))) << first->Output();

    auto second = machine.Start();
    EXPECT_EQ(second->WaitForExit(std::chrono::seconds(30)), 0) << second->Output();
    EXPECT_FALSE(Has(second->Output(), "title Zorvik - New project"))
        << "the second copy makes no window: " << second->Output();

    EXPECT_TRUE(first->WaitForLine("got 1031", std::chrono::seconds(10))) << first->Output();
    // The first copy ends because its MessageWatcher closes the window on the request, so a clean
    // exit here also shows that the request arrived.
    EXPECT_EQ(first->WaitForExit(std::chrono::seconds(30)), 0) << first->Output();
}

TEST(ProgramStart, SecondStartWithAProjectFileSaysThatItWasNotOpened) {
    Machine machine;
    auto first = machine.Start({"stay"});
    ASSERT_TRUE(first->WaitForLine("running", std::chrono::seconds(30))) << first->Output();

    // Neither the folder nor the file is created. The second copy does not get as far as opening
    // the project, it only names the path in its message.
    const std::string project = (machine.Root / "elsewhere/work.ppe").string();
    const std::string second = machine.Run({"project=" + project, "box=1"});
    EXPECT_TRUE(Has(second, "dialog Zorvik is already running, so " + project +
                                " was not opened. Open it in the running Zorvik with File > "
                                "Open."))
        << second;

    // The first copy is brought forward even though the project was refused.
    EXPECT_TRUE(first->WaitForLine("got 1031", std::chrono::seconds(10))) << first->Output();
    EXPECT_EQ(first->WaitForExit(std::chrono::seconds(30)), 0) << first->Output();
}

TEST(ProgramStart, WithOneCopyPerSettingsOffASecondCopyStartsItsOwnWindow) {
    Machine machine;
    machine.WriteSettings("options.ini", "[Settings]\r\nOneInstancePerSettingsLoc=0\r\n");
    auto first = machine.Start({"stay"});
    ASSERT_TRUE(first->WaitForLine("running", std::chrono::seconds(30))) << first->Output();
    const std::string second = machine.Run();
    EXPECT_TRUE(Has(second, "title Zorvik - New project")) << second;
    // No request to show the window reaches the first copy in this case, so it would keep running.
    // It is killed, and its exit code is of no interest.
    first->Kill(SIGKILL);
}

TEST(ProgramEnd, TerminationSignalStopsTheSessionKeepsTheWorkAndStoresTheSettingsUnasked) {
    // The flag says whether the work belongs to a project with a file. A named project is saved in
    // place, an unnamed one goes to the "unsaved" folder.
    const std::pair<int, bool> rows[] = {
        {SIGTERM, true}, {SIGTERM, false}, {SIGHUP, true}, {SIGINT, false}};
    for (const auto& [signal, named] : rows) {
        SCOPED_TRACE(std::string(strsignal(signal)) + (named ? ", named" : ", unnamed"));
        Machine machine;
        const fs::path project = machine.Root / "work.ppe";
        std::vector<std::string> arguments = {"stay", "work"};
        if (named) {
            HalvaneFile document;
            // The same three systems as in the default project, so that the "work" step finds the
            // same ground in named and unnamed rows.
            for (const char* name : {"Projects", "Activities", "Users"})
                document.NewCatSys(name, std::string(name) == "Users");
            document.SaveNew(project.string(), false);
            arguments.push_back("project=" + project.string());
        }
        auto running = machine.Start(arguments);
        ASSERT_TRUE(running->WaitForLine("running", std::chrono::seconds(30))) << running->Output();
        // The settings must not exist yet, so that finding them after the signal proves that the
        // termination wrote them.
        ASSERT_FALSE(fs::exists(machine.SettingsFile()));

        running->Kill(signal);
        // A process that the signal itself had ended would not report exit code 0, so this shows
        // that the program handled it and left in the normal way.
        EXPECT_EQ(running->WaitForExit(std::chrono::seconds(30)), 0) << running->Output();
        EXPECT_EQ(running->Output().find("dialog "), std::string::npos)
            << "nobody is asked: " << running->Output();
        EXPECT_TRUE(fs::exists(machine.SettingsFile()));

        fs::path kept = project;
        if (!named) {
            std::vector<fs::path> rescued;
            for (const auto& entry : fs::directory_iterator(machine.SettingsFolder() / "unsaved"))
                rescued.push_back(entry.path());
            // Asserted before front() is used, which needs an entry. More than one file would mean
            // that the same work was rescued twice.
            ASSERT_EQ(rescued.size(), 1u);
            kept = rescued.front();
            EXPECT_EQ(ReadBack(machine.SettingsFile()).StartFile, kept.string())
                << "the next start opens it";
        }
        // Opened only after the child has ended, so it shows what reached the disk. The session
        // that was running must be in the file with its end, hence two sessions and none running.
        HalvaneFile reopened;
        reopened.Open(kept.string());
        EXPECT_EQ(reopened.Sessions.size(), 2u) << "the manual and the stopped session";
        EXPECT_EQ(reopened.GetRunningSession(), nullptr);
    }
}

TEST(StartLanguage, PicksTheStoredThenEnglishThenTheFirstLanguage) {
    TempFolder folder;
    const auto english = folder.Write("EN.lng", "[meta]\nLanguageAbbreviation=EN\n");
    const auto german = folder.Write("DE.lng", GermanFile);
    const auto nameless = folder.Write("AA.lng", "[meta]\nLanguage=Plain\n");
    // Select is the stored language if loaded, else EN, else the first that has an abbreviation.
    // Ask needs a missing stored language and at least two files, and a file without abbreviation
    // counts: with the nameless and the German file, "FR" gives DE and a question.
    const struct {
        const char* Label;
        std::vector<fs::path> Files;
        const char* Stored;
        const char* Select;
        bool Ask;
    } cases[] = {
        {"stored one is there", {english, german}, "DE", "DE", false},
        {"removed file", {english, german}, "FR", "EN", true},
        {"no choice yet", {german, english}, "NONE", "EN", true},
        {"empty", {english, german}, "", "EN", true},
        {"no English file", {german}, "FR", "DE", false},
        {"only one language", {english}, "", "EN", false},
        {"no language at all", {}, "EN", "", false},
        {"first file names no abbreviation", {nameless, german}, "FR", "DE", true},
        {"only a file without abbreviation", {nameless}, "", "", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Languages languages;
        // Loaded in the order of the list, which decides what "first" means when there is no
        // English file.
        for (const fs::path& file : row.Files)
            languages.LoadLanguageFile(file.string());
        const StartLanguage pick = PickStartLanguage(languages, row.Stored);
        // Found is needed beside Select, because an empty Select occurs both with no file at all
        // and with a single file that has no abbreviation.
        EXPECT_EQ(pick.Found, !row.Files.empty());
        EXPECT_EQ(pick.Select, row.Select);
        EXPECT_EQ(pick.Ask, row.Ask);
    }
}

TEST(ProgramStart, PortableCopyOnAnotherMountFindsItsProjectThereAndMovesItsEntries) {
    Machine machine;
    // A portable copy keeps its settings beside itself ("set.txt").
    const fs::path stick = machine.Root / "stick";
    fs::create_directories(stick / "languages");
    fs::copy_file(EnglishFile(), stick / "languages/EN.lng");
    machine.Root.Write("stick/set.txt", "");
    // AppDir is the folder the copy ran from last time. The part of a stored path below it is
    // carried over to the present folder: "/media/old/zorvik/data/work.ppe" becomes
    // "data/work.ppe" under the stick folder.
    machine.Root.Write("stick/options.ini", "[Portable]\r\nAppDir=/media/old/zorvik/\r\n");
    MainWindowSettings before;
    before.ProjectFile = "/media/old/zorvik/data/work.ppe";
    machine.Root.Write("stick/settings.dat", BuildSettingsDat(before));
    // The entry is keyed by the project's old path. After the start the key must have moved along
    // with the project while its value, 42, is unchanged.
    machine.Root.Write("stick/busy.dat",
                       WriteLinePairs(ActiveVMem::BusyHeader, {{before.ProjectFile, "42"}}));

    // The moved project does not exist either: the start says so and goes on.
    auto child = machine.Start({"program=" + stick.string(), "box=1"});
    EXPECT_EQ(child->WaitForExit(std::chrono::seconds(30)), 0) << child->Output();

    const AnsiString moved = (stick / "data/work.ppe").string();
    // The new path is stored although the project could not be opened there, so the next start
    // looks in the moved place again.
    EXPECT_EQ(ReadBack(stick / "settings.dat").StartFile, moved);
    const auto entries = ReadLinePairs(TempFolder::Read(stick / "busy.dat"));
    // Exactly one entry: the moved one replaces the old one and is not added beside it.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, moved);
    EXPECT_EQ(entries[0].second, "42");
}
