// The main window's help commands, its XML exports, Save to new database and the printer
// set-up, with dialogs answered from a queue and the help viewer's start recorded.
#include "app/TQNT.h"
#include "app/TSessionForm.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "platform/core/File.h"
#include "platform/gui/PrinterSetup.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiProgramStarts.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class HelpAndExport : public MainWindowTest {
protected:
    HelpAndExport() : MainWindowTest(At(6, 9), 800, 600) {}
    void SetUp() override {
        UseEnglish();
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        for (CatSys* system : Window->Document.CatSystems)
            system->StartCategory = system->GetRoot();
    }

    std::string Viewer() const { return ProgramFolder() + "hlp/brelsom"; }

    // A child category "Build" in the first system with one session, and one session on the
    // root: a filter on "Build" hides the second.
    Category* TwoSessionsOneFiltered() {
        HalvaneFile& document = Window->Document;
        CatSys* system = document.CatSystems[0];
        Category* build = system->GetRoot()->AddSubcategory("Build");
        system->StartCategory = build;
        document.AddManualSession(At(4, 9), At(4, 11));
        system->StartCategory = system->GetRoot();
        document.AddManualSession(At(5, 9), At(5, 12));
        document.FilterOnlyCategory(build);
        document.fullCalc();
        return build;
    }

    GuiAnswers Answers;
    RecordedProgramStarts Starts;
};

} // namespace

TEST_F(HelpAndExport, HelpStartsTheViewerForTheFocusedControl) {
    const int viewContext = Window->CurrentView + 70;
    auto* own = new QLineEdit(Window.get());
    own->setProperty("HelpContext", 42);
    auto* inner = new QLineEdit(own); // no context of its own: its parent's counts
    TSessionForm dialog(Window.get(), &Window->Document);
    auto* field = new QLineEdit(&dialog);

    struct Case {
        const char* label;
        std::function<void()> ask;
        int id;
    };
    const Case cases[] = {
        {"menu, nothing focused: the view's page", [&] { Window->ContentsClick(); }, viewContext},
        {"menu, a control with its own context",
         [&] {
             inner->setFocus();
             Window->ContentsClick();
         },
         42},
        {"F1 on a control without a context: the view's page",
         [&] { QTest::keyClick(Window->menuBar(), Qt::Key_F1); }, viewContext},
        {"F1 in a dialog", [&] { QTest::keyClick(field, Qt::Key_F1); }, TSessionForm::HelpContext},
        {"the tutorial", [&] { Window->Opentutorial1->trigger(); }, 20},
        {"the Help menu's first item", [&] { Window->Contents->trigger(); }, 42},
    };
    for (const Case& c : cases) {
        Starts.CommandLines.clear();
        c.ask();
        EXPECT_EQ(Starts.CommandLines,
                  std::vector<std::string>{Viewer() + " " + std::to_string(c.id)})
            << c.label;
    }

    // The Help menu's item shows F1 in the shortcut column, as the other items show their keys;
    // F1 with that menu open starts one viewer, not one for the item and one for the key.
    EXPECT_EQ(Window->Contents->text().toStdString(), "Open &help");
    EXPECT_EQ(Window->Contents->shortcut(), QKeySequence(Qt::Key_F1));
    Starts.CommandLines.clear();
    Window->Help1->popup(Window->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(Window->Help1, Qt::Key_F1);
    Window->Help1->hide();
    EXPECT_EQ(Starts.CommandLines.size(), 1u);

    // Another language has its own manual.
    Window->HelpFolder = "hlpde";
    Starts.CommandLines.clear();
    Window->Opentutorial1Click();
    EXPECT_EQ(Starts.CommandLines, std::vector<std::string>{ProgramFolder() + "hlpde/brelsom 20"});
}

TEST_F(HelpAndExport, ExportAsksAboutTheFilterAndKeepsItAfterwards) {
    TwoSessionsOneFiltered();
    const AnsiString filter = Window->Document.GetFilterText(true);
    ASSERT_FALSE(filter.empty());
    const std::string path = (Folder / "out.xml").string();

    struct Case {
        const char* label;
        int scopeAnswer;
        size_t sessions; // in the file; npos for no file
    };
    const Case cases[] = {
        {"Cancel exports nothing", IDCANCEL, std::string::npos},
        {"Yes exports every session", IDYES, 2},
        {"No exports what the filter shows", IDNO, 1},
    };
    for (const Case& c : cases) {
        fs::remove(path);
        Answers.Box(c.scopeAnswer);
        if (c.scopeAnswer != IDCANCEL)
            Answers.Choose(path).Box(IDNO);
        Window->ExportXMLClick();
        EXPECT_EQ(Answers.Waiting(), 0u) << c.label;
        EXPECT_EQ(Window->Document.GetFilterText(true), filter) << c.label << ": the filter stays";
        if (c.sessions == std::string::npos) {
            EXPECT_FALSE(fs::exists(path)) << c.label;
            continue;
        }
        const std::string xml = ReadWholeFile(path);
        size_t count = 0;
        for (size_t at = xml.find("<session>"); at != std::string::npos;
             at = xml.find("<session>", at + 1))
            ++count;
        EXPECT_EQ(count, c.sessions) << c.label;
    }
}

TEST_F(HelpAndExport, ExportOffersToOpenOnlyAWrittenFile) {
    const std::string path = (Folder / "trees.xml").string();
    Answers.Choose(path).Box(IDYES).Shell();
    Window->ExporttoXMLsumClick(); // no filter: no question about it
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(ReadWholeFile(path).find("<session>"), std::string::npos) << "trees only";
    ASSERT_EQ(Answers.Shown().size(), 3u);
    EXPECT_EQ(Answers.Shown()[2].Kind, DialogKind::ShellOpen);
    EXPECT_EQ(Answers.Shown()[2].Text, path);

    // No program opens XML files: the user is told, not left waiting.
    Answers.Choose(path).Box(IDYES).Shell(false).Box(IDOK);
    Window->ExporttoXMLsumClick();
    ASSERT_EQ(Answers.Shown().size(), 7u);
    EXPECT_EQ(Answers.Shown()[6].Caption, AppLanguages.Text("file.openExported"));
    EXPECT_NE(Answers.Shown()[6].Text.find(path), std::string::npos);

    // A folder that does not exist: the document reports it, and nothing is offered to open.
    Answers.Choose((Folder / "missing" / "x.xml").string()).Box(IDOK);
    Window->ExportXMLClick();
    ASSERT_EQ(Answers.Shown().size(), 9u);
    EXPECT_EQ(Answers.Shown()[8].Kind, DialogKind::MessageBox);
    EXPECT_EQ(Answers.Shown()[8].Caption, AppLanguages.Text("file.write.error.caption"));

    Answers.CancelDialog();
    Window->ExportXML->trigger();
    EXPECT_EQ(Answers.Shown().size(), 10u) << "a cancelled dialog ends the command";
}

TEST_F(HelpAndExport, SaveToNewDatabaseWritesACopyAndKeepsTheOpenProject) {
    TwoSessionsOneFiltered();
    const AnsiString caption = FromQt(Window->windowTitle());
    const AnsiString projectFile = Window->ProjectFileName;
    const std::string path = (Folder / "copy.ppe").string();
    Answers.Box(IDNO).Choose(path).Box(IDOK);
    Window->SaveNewClick();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Answers.Shown().back().Caption, AppLanguages.Text("file.saveNew.caption"));
    EXPECT_NE(Answers.Shown().back().Text.find(path), std::string::npos);
    EXPECT_EQ(FromQt(Window->windowTitle()), caption);
    EXPECT_EQ(Window->ProjectFileName, projectFile);

    HalvaneFile copy;
    copy.Open(path);
    EXPECT_EQ(copy.Sessions.size(), 1u) << "only what the filter shows";
}

TEST_F(HelpAndExport, PrinterSetUpAndTheAddToDoShortcut) {
    int asked = 0;
    const PrinterSetupHook previous = SetPrinterSetupHook([&] {
        ++asked;
        return true;
    });
    Window->PrintSetup1->trigger();
    SetPrinterSetupHook(previous);
    EXPECT_EQ(asked, 1);

    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // F7 leads to the add to-do view.
    EXPECT_TRUE(Window->Addplan->isEnabled());
    QTest::keyClick(Window.get(), Qt::Key_F7);
    QCoreApplication::processEvents(); // a view switch is a posted message
    EXPECT_EQ(Window->CurrentView, 8);
}

// The set-up only keeps the choice of printer: the dialog must not offer to print.
TEST_F(HelpAndExport, PrinterSetUpSaysItKeepsTheSetUpAndPrintsNothing) {
    QString title, accept;
    bool canCancel = false;
    QTimer::singleShot(0, Window.get(), [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the set-up dialog is shown";
        title = dialog->windowTitle();
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                accept = ok->text();
            canCancel = buttons->button(QDialogButtonBox::Cancel) != nullptr;
        }
        dialog->reject();
    });
    Window->PrintSetup1->trigger();
    EXPECT_EQ(title.toStdString(), "Printer set-up");
    EXPECT_EQ(accept.toStdString(), "OK");
    EXPECT_TRUE(canCancel);
}
