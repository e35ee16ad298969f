/*
 * Drives the help window through its controls, its messages and its placing on the screen, and
 * then runs the viewer as separate processes. The HelpWindow fixture writes a small manual, loads
 * its tree and map into a form, and leaves each test to act on that form and read back page,
 * selection, history and hits. The process tests start children that share one runtime folder and
 * print a line for each page noticed. The parent waits for those lines before its next step,
 * because the order of the starts decides which viewer owns the window.
 */
#include "helpviewer/THelpForm.h"
#include "helpviewer/ViewerEntry.h"

#include "services/core/HelpViewerName.h"
#include "services/gui/LxHtml.h"
#include "services/gui/OneInstance.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiRectText.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace {

std::string Page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A small manual: a tree of two entries with a child, a map with the start page as id 0, a page
// that only a link reaches, and pages with words to search for.
void WriteManual(const TempFolder& folder) {
    // The brackets put "The timer" under "Recording time", and the plain closing one leaves that
    // parent expanded.
    folder.Write("helptree.txt", "Welcome\nstart.htm\nRecording time\nrecord.htm\n{\n"
                                 "The timer\ntimer.htm\n}\n");
    // The last line is no id and has to be skipped without harm to the three pairs before it.
    folder.Write("helpmap.txt", "0\nstart.htm\n71\nrecord.htm\n20\ntimer.htm\nbroken\n");
    // The search test depends on the wording of these pages: "timer" stands three times in the
    // body of timer.htm and once in its title, once in the body of record.htm, and nowhere in the
    // other two. A changed text changes the number of results, their order and the hit counts.
    folder.Write("start.htm", Page("Welcome", "Start here. <a href=record.htm>Record</a>"));
    folder.Write("record.htm",
                 Page("Recording time", "Record time with the timer. <a href=extra.htm>More</a>"));
    folder.Write("timer.htm", Page("The timer", "The timer runs. Stop the timer. The timer "
                                                "stops."));
    folder.Write("extra.htm", Page("Extra", "Nothing about clocks."));
}

class HelpWindow : public testing::Test {
protected:
    HelpWindow() {
        WriteManual(Folder);
        Form = std::make_unique<THelpForm>(FolderPath());
        Form->LoadHelpTree(FolderPath() + "helptree.txt");
        Form->LoadHelpMap(FolderPath() + "helpmap.txt");
        // With this set, an id the map lacks leads to the page of id 0.
        Form->IdFallback = true;
    }

    // The slash at the end is needed, since file names are appended directly and the results are
    // compared with CurrentFile as plain text.
    std::string FolderPath() const { return Folder.Path().string() + "/"; }
    std::string File(const std::string& name) const { return FolderPath() + name; }
    // An item can be current without being selected, so both are required; otherwise the answer is
    // an empty string.
    std::string Selected() const {
        const QTreeWidgetItem* item = Form->tree->currentItem();
        return item && item->isSelected() ? item->text(0).toStdString() : "";
    }

    // Declared before Form, so it is destroyed after it and the pages exist for as long as the
    // window does.
    TempFolder Folder;
    std::unique_ptr<THelpForm> Form;
};

} // namespace

TEST_F(HelpWindow, ShowsThePageOfEachIdAndFallsBackToTheStartPage) {
    struct Case {
        const char* label;
        int id;
        const char* page;
        const char* caption;
    };
    const Case cases[] = {
        {"a mapped id", 71, "record.htm", "Recording time - Help"},
        {"the tutorial", 20, "timer.htm", "The timer - Help"},
        {"an unknown id shows the start page", 555, "start.htm", "Welcome - Help"},
    };
    for (const Case& c : cases) {
        Form->ShowHelpId(c.id, true);
        EXPECT_EQ(Form->CurrentFile(), File(c.page)) << c.label;
        EXPECT_EQ(Form->windowTitle().toStdString(), c.caption) << c.label;
        EXPECT_TRUE(Form->isVisible()) << c.label;
    }
    EXPECT_EQ(Form->Html->HistoryFiles().size(), 3u) << "each id adds a history entry";

    // Without a start page an unknown id changes nothing.
    Folder.Write("helpmap.txt", "71\nrecord.htm\n");
    Form->LoadHelpMap(FolderPath() + "helpmap.txt");
    Form->ShowHelpId(555, true);
    EXPECT_EQ(Form->CurrentFile(), File("start.htm"));
    EXPECT_EQ(Form->Html->HistoryFiles().size(), 3u);
}

TEST_F(HelpWindow, TreeOpensPagesAndFollowsLinksBackAndForward) {
    ASSERT_EQ(Form->tree->topLevelItemCount(), 2);
    QTreeWidgetItem* recording = Form->tree->topLevelItem(1);
    EXPECT_TRUE(recording->isExpanded());
    ASSERT_EQ(recording->childCount(), 1);

    Form->show();
    // Making an item current is only the first half; treeDblClick, called directly in place of a
    // mouse event, then opens the page of the current item.
    Form->tree->setCurrentItem(recording->child(0));
    Form->treeDblClick();
    EXPECT_EQ(Form->CurrentFile(), File("timer.htm"));
    Form->treeDblClick(); // the page shown: nothing new
    EXPECT_EQ(Form->Html->HistoryFiles().size(), 1u);

    Form->ShowHelpId(0, true);
    EXPECT_EQ(Selected(), "Welcome");
    // The history is now timer, start, with start shown: one page behind it and none ahead.
    EXPECT_TRUE(Form->BackButton->isEnabled());
    EXPECT_FALSE(Form->NextButton->isEnabled());

    Form->Html->Load(File("extra.htm"), true); // as a link does: not in the tree
    EXPECT_EQ(Selected(), "Welcome") << "a page the tree lacks leaves the selection";
    // The history is timer, start, extra. The first click leads to start and the second to timer,
    // where the selection has to follow the page.
    Form->BackButton->click();
    Form->BackButton->click();
    EXPECT_EQ(Form->CurrentFile(), File("timer.htm"));
    EXPECT_EQ(Selected(), "The timer");
    EXPECT_TRUE(Form->NextButton->isEnabled());
    Form->NextButton->click();
    EXPECT_EQ(Form->CurrentFile(), File("start.htm"));
    EXPECT_EQ(Selected(), "Welcome");
}

TEST_F(HelpWindow, AnswersShowAndCloseMessages) {
    // A posted message waits in the queue, so the events must be processed before the window shows
    // any effect. The first number carries the help id.
    PostMessage(Form.get(), WM_HELP_SHOW, 71, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->CurrentFile(), File("record.htm"));
    EXPECT_TRUE(Form->isVisible());

    // A minimised viewer comes back when it is asked to show a page.
    Form->showMinimized();
    PostMessage(Form.get(), WM_HELP_SHOW, 20, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->CurrentFile(), File("timer.htm"));
    EXPECT_FALSE(Form->isMinimized());

    // -1 is no page but the request to close.
    PostMessage(Form.get(), WM_HELP_SHOW, -1, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
}

TEST(HelpWindowPlace, OpensWhollyOnTheScreen) {
    TempFolder folder;
    WriteManual(folder);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* label;
        QPoint place;
        QSize size;
    };
    const Case cases[] = {
        {"the usual size where the window system puts it", {}, {630, 450}},
        {"a place whose window would run past the bottom right",
         screen.bottomRight() - QPoint(100, 100),
         {630, 450}},
        {"taller and wider than the screen", {}, screen.size() + QSize(300, 200)},
    };
    for (const Case& c : cases) {
        THelpForm form(folder.Path().string() + "/");
        form.resize(c.size);
        // A null point stands for "no place asked for". The move comes before show, so that the
        // form finds the wanted place when it is shown.
        if (!c.place.isNull())
            form.move(c.place);
        form.show();
        // frameGeometry includes the window frame, so a title bar off the screen fails here too.
        EXPECT_TRUE(screen.contains(form.frameGeometry()))
            << c.label << ": " << form.frameGeometry().x() << "," << form.frameGeometry().y() << " "
            << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    }
}

TEST(HelpWindowPlace, OnceFramedTheWholeFrameFitsTheScreen) {
    TempFolder folder;
    WriteManual(folder);
    // A window manager's frame with its title bar, and a small screen.
    const QMargins frame(4, 24, 4, 4);
    const QRect screen(0, 0, 640, 400);
    struct Case {
        const char* label;
        QRect client;
        QRect fitted;
    };
    // The first case keeps its width of 630 but shrinks from 380 to 372 in height. The third keeps
    // its size and is moved back: 640 - 4 - 400 = 236 across and 400 - 4 - 300 = 96 down. A window
    // that fits with its frame is left untouched.
    const Case cases[] = {
        {"fitted at the top before the frame was known", {0, 0, 630, 380}, {4, 24, 630, 372}},
        {"taller and wider than the screen", {0, 0, 900, 700}, {4, 24, 632, 372}},
        {"past the bottom right", {400, 250, 400, 300}, {236, 96, 400, 300}},
        {"inside with its frame already", {50, 40, 400, 300}, {50, 40, 400, 300}},
    };
    for (const Case& c : cases) {
        THelpForm form(folder.Path().string() + "/");
        form.show();
        QCoreApplication::processEvents(); // its own placing is done
        form.setGeometry(c.client);
        form.FitFrameOnScreen(frame, screen);
        EXPECT_EQ(RectText(form.geometry()), RectText(c.fitted)) << c.label;
        // Adding the margins to the client area gives the outer frame, which must lie on the
        // screen as a whole.
        EXPECT_TRUE(screen.contains(form.geometry().marginsAdded(frame))) << c.label;
    }
}

TEST_F(HelpWindow, SearchListsRankedPagesAndStepsThroughTheHits) {
    Form->show();
    Form->ShowHelpId(0, true);
    // The key goes to the page, not to the search field, since the shortcut has to work while the
    // user is reading.
    QTest::keyClick(Form->Html, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet2);
    QTest::keyClicks(Form->SearchEdit, "timer");
    QTest::keyClick(Form->SearchEdit, Qt::Key_Return);

    ASSERT_EQ(Form->Resbox->count(), 2);
    // By the ranking rule timer.htm scores 160 over 48 characters and record.htm 20 over 32, so
    // the first leads clearly.
    EXPECT_EQ(Form->Resbox->item(0)->text(), "The timer");
    EXPECT_EQ(Form->Resbox->item(1)->text(), "Recording time");
    EXPECT_TRUE(Form->Resbox->isVisible());
    // Searching lists results but opens none of them: the start page is still shown, and its own
    // hits are counted.
    EXPECT_EQ(Form->Html->HitCount(), 0) << "the start page has no hit";
    EXPECT_EQ(Form->FndL->text(), "Number of times found: 0");

    // Display with nothing chosen opens the first result, with its hits marked.
    Form->DispB->click();
    EXPECT_EQ(Form->CurrentFile(), File("timer.htm"));
    // Opening a result marks its hits and stands on the first, number 0. From here each of the
    // next three actions moves on by one.
    EXPECT_EQ(Form->Html->HitCount(), 3);
    EXPECT_EQ(Form->FndL->text(), "Number of times found: 3");
    EXPECT_TRUE(Form->FndL->isVisible());
    Form->DispB->click(); // the page shown: the next hit
    EXPECT_EQ(Form->Html->CurrentHit(), 1);
    Form->SearchB->click(); // the same text again: the next hit, the list stays
    EXPECT_EQ(Form->Html->CurrentHit(), 2);
    EXPECT_EQ(Form->Resbox->count(), 2);
    QTest::keyClick(Form->SearchEdit, Qt::Key_F3);
    // Hits are numbered 0 to 2, so the step after the last one wraps round to the first.
    EXPECT_EQ(Form->Html->CurrentHit(), 0);

    // The other result, by the keyboard.
    Form->Resbox->setCurrentRow(1);
    QTest::keyClick(Form->Resbox, Qt::Key_Return);
    EXPECT_EQ(Form->CurrentFile(), File("record.htm"));
    EXPECT_EQ(Form->Html->HitCount(), 1);

    // The results are listed where the user sees them, beside the page that was found.
    const QImage found = SaveScreenshot(*Form, "help-search");
    for (QWidget* part : {Form->Resbox->viewport(), Form->Html->viewport()}) {
        const QRect area = AreaOf(*part, *Form);
        EXPECT_TRUE(found.rect().contains(area)) << part->objectName().toStdString();
        // The commonest colour of the area counts as its background, so one differing pixel is
        // enough to show that something is drawn there.
        EXPECT_GT(PixelsUnlike(found, CommonColor(found, area), area), 0)
            << part->objectName().toStdString() << " shows text";
    }

    // A text no page holds.
    GuiAnswers answers;
    // The answer is set before the click, because the message box comes up while the click is
    // still being handled.
    answers.Box(IDOK);
    Form->SearchEdit->setText("zebra");
    Form->SearchB->click();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].Text, "The text is not found.");
    EXPECT_EQ(answers.Shown()[0].Caption, "Help");
    // A search without result also clears the earlier list and the marks in the page.
    EXPECT_EQ(Form->Resbox->count(), 0);
    EXPECT_EQ(Form->Html->HitCount(), 0);

    // Escape goes back to the content, then closes the window.
    QTest::keyClick(Form->SearchEdit, Qt::Key_Escape);
    EXPECT_EQ(Form->PageControl1->currentWidget(), Form->TabSheet1);
    QTest::keyClick(Form->tree, Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
}

// --- Two starts of the viewer as separate processes ---

namespace {

// Runs the viewer and reports each page it shows, until its window closes. With `busyFor`, the
// viewer's event loop is held that long once the first page is shown (as a very long page
// holds it), after saying "busy".
int RunReportingViewer(const std::vector<std::string>& arguments,
                       std::chrono::milliseconds busyFor = {}) {
    // RunBrelsom returns only when the viewer ends, so the watching is done by a timer that fires
    // inside the viewer's own event loop.
    QTimer watch;
    std::string shown;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The viewer creates its form itself, so the form has to be looked up among the top level
        // windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<THelpForm*>(window);
            // Starting from an empty name, a form without a page reports nothing, and a page is
            // reported once until another replaces it. Pages that come and go between two ticks
            // are not seen.
            if (form && form->CurrentFile() != shown) {
                shown = form->CurrentFile();
                ChildProcess::Say("page " + std::filesystem::path(shown).filename().string());
                if (busyFor.count() > 0) {
                    ChildProcess::Say("busy");
                    // The exchange sets busyFor to zero, so only the first page holds the loop.
                    // Sleeping in this thread stops its timers and messages alike.
                    std::this_thread::sleep_for(std::exchange(busyFor, {}));
                }
            }
        }
    });
    watch.start(20);
    // A viewer that nothing closes is ended here; that is a failure, never an "ended".
    bool timedOut = false;
    // The flag is needed beside the exit code, because the result below is decided by timedOut and
    // not by what RunBrelsom returns.
    QTimer::singleShot(20000, [&] {
        timedOut = true;
        QApplication::exit(1);
    });
    // The first argument is the path of the viewer and the rest are its parameters, so at least
    // one must be given.
    const std::vector<AnsiString> parameters(arguments.begin() + 1, arguments.end());
    RunBrelsom(parameters, arguments.at(0));
    ChildProcess::Say(timedOut ? "timed out" : "ended");
    return timedOut ? 1 : 0;
}

} // namespace

ZORVIK_CHILD_HELPER(HelpViewerCopy) {
    return RunReportingViewer(arguments);
}

ZORVIK_CHILD_HELPER(BusyHelpViewerCopy) {
    // Five seconds have to exceed the time a second start waits for an answer.
    return RunReportingViewer(arguments, 5s);
}

TEST(HelpViewerStart, ASecondStartHandsItsIdToTheFirstAndEnds) {
    TempFolder runtime;
    // Set before the first child starts, so that the children find one another in this fresh
    // folder and not a viewer outside the test.
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime.Path().string());
    TempFolder manual;
    WriteManual(manual);
    // Nothing is written under this name; the path serves to lead the viewer to the manual in the
    // same folder.
    const std::string viewer = (manual / "brelsom").string();

    ChildProcess first("HelpViewerCopy", {viewer, "71"});
    // The first viewer must be showing its page before the second starts, or either of them could
    // become the one that owns the window.
    ASSERT_TRUE(first.WaitForLine("page record.htm")) << first.Output();

    ChildProcess second("HelpViewerCopy", {viewer, "20"});
    EXPECT_EQ(second.WaitForExit(), 0) << second.Output();
    EXPECT_EQ(second.Output().find("page "), std::string::npos) << "no window of its own";
    EXPECT_TRUE(first.WaitForLine("page timer.htm")) << first.Output();

    // -1 closes the running viewer; with none running it ends at once.
    ChildProcess closer("HelpViewerCopy", {viewer, "-1"});
    EXPECT_EQ(closer.WaitForExit(), 0) << closer.Output();
    // The closer's exit alone does not prove the request was obeyed, so the first viewer has to
    // report its own end. A time-out would say "timed out" instead.
    EXPECT_TRUE(first.WaitForLine("ended")) << first.Output();
    EXPECT_EQ(first.WaitForExit(), 0) << first.Output();
    ChildProcess nobody("HelpViewerCopy", {viewer, "-1"});
    EXPECT_EQ(nobody.WaitForExit(), 0) << nobody.Output();
    EXPECT_EQ(nobody.Output().find("page "), std::string::npos) << "no window was opened";
}

TEST(HelpViewerStart, AViewerBusyLongerThanASecondStartWaitsIsHandedItsIdAndClosed) {
    TempFolder runtime;
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtime.Path().string());
    TempFolder manual;
    WriteManual(manual);
    const std::string viewer = (manual / "brelsom").string();

    ChildProcess first("BusyHelpViewerCopy", {viewer, "71"});
    // "busy" is printed just before the sleep, so the second start meets an event loop that does
    // not answer.
    ASSERT_TRUE(first.WaitForLine("busy")) << first.Output();

    // The second start finds the busy viewer and leaves the id for it: no window of its own.
    ChildProcess second("HelpViewerCopy", {viewer, "20"});
    EXPECT_EQ(second.WaitForExit(), 0) << second.Output();
    EXPECT_EQ(second.Output().find("page "), std::string::npos) << second.Output();
    // This line can come only after the sleep: the id was kept for the viewer and taken up once
    // its loop ran again.
    EXPECT_TRUE(first.WaitForLine("page timer.htm")) << first.Output();

    // So -1 reaches the one viewer there is.
    ChildProcess closer("HelpViewerCopy", {viewer, "-1"});
    EXPECT_EQ(closer.WaitForExit(), 0) << closer.Output();
    EXPECT_TRUE(first.WaitForLine("ended")) << first.Output();
    EXPECT_EQ(first.WaitForExit(), 0) << first.Output();
}
