// Related files: the list of linked categories and how it follows the document, which links are
// handed to the desktop, the keys and clicks of the list, the link dialog's checks and the two
// commands that add and edit links.
#include "platform/core/Text.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/TempFolder.h"
#include "tests/views/CatTreeFixture.h"
#include "tests/views/TestLists.h"
#include "views/FilesCtrl.h"
#include "views/TAddLinkF.h"
#include "views/TExtraForm.h"

#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <fstream>

using journal::Project;

namespace {

// Clients (Alpha with Child, beta) and Users (Ann, Bob).
struct LinkProject : Project {
    LinkProject() : Project({"Clients", "Users"}) {
        Alpha = journal::At(System(0), "Alpha");
        Child = journal::At(System(0), "Alpha/Child");
        Beta = journal::At(System(0), "beta");
        Ann = journal::At(System(1), "Ann");
        Bob = journal::At(System(1), "Bob");
        Document.ResetJournal();
    }
    Category* Alpha;
    Category* Child;
    Category* Beta;
    Category* Ann;
    Category* Bob;
};

struct ShownFiles {
    explicit ShownFiles(HalvaneFile& document) {
        UseEnglishTexts();
        List = new FilesCtrl(nullptr, &document);
        List->Images = TestImages();
        Panel = std::make_unique<ListPanel>(nullptr, nullptr, List, nullptr, true);
        Panel->resize(420, 120);
        Panel->show();
        LoadColumnLayout(List);
    }
    FilesCtrl* operator->() const { return List; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Category* c : List->links)
            names.push_back(c->GetName());
        return names;
    }
    void Key(int key) { QTest::keyClick(List, Qt::Key(key)); }
    void Mouse(QEvent::Type type, Qt::MouseButton button) {
        const QPointF at(30, List->RowHeight / 2);
        QMouseEvent event(type, at, List->viewport()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(List->viewport(), &event);
    }
    FilesCtrl* List;
    std::unique_ptr<ListPanel> Panel;
};

} // namespace

TEST(RelatedFilesList, ParentsBeforeChildrenAndSystemsInOrder) {
    LinkProject project;
    project.Bob->SetRelatedFile("/b");
    project.Child->SetRelatedFile("/c");
    project.Beta->SetRelatedFile("/beta");
    project.Alpha->SetRelatedFile("/a");
    project.System(0)->GetRoot()->SetRelatedFile("/root");
    ShownFiles list(project.Document);
    EXPECT_EQ((std::vector<std::string>{"Clients", "Alpha", "Child", "beta", "Bob"}), list.Names());
}

TEST(RelatedFilesList, RebuildKeepsTheSelectedLinkAndTheScrollRangeInStep) {
    LinkProject project;
    project.Beta->SetRelatedFile("/beta");
    project.Bob->SetRelatedFile("/b");
    ShownFiles list(project.Document);
    list->SelectCategory(project.Bob);
    ASSERT_EQ(1, list->Selected);

    // A link added above: Bob stays selected on its new row.
    project.Alpha->SetRelatedFile("/a");
    EXPECT_EQ(project.Bob, list->GetSelectedCategory());
    EXPECT_EQ(2, list->VertScroll.Max());

    // The selected link and another go: the selection stays within the rows.
    project.Bob->SetRelatedFile("");
    project.Beta->SetRelatedFile("");
    EXPECT_EQ(1, list->GetCount());
    EXPECT_EQ(project.Alpha, list->GetSelectedCategory());
    EXPECT_EQ(0, list->VertScroll.Max());
}

// A link that cannot be opened is named for what it is: a file, a web page, or either where the
// link does not tell.
TEST(RelatedFilesOpen, OnlyExistingPathsAndWebOrMailAddressesReachTheDesktop) {
    TempFolder folder;
    const std::string file = (folder.Path() / "notes.txt").string();
    std::ofstream(file) << "x";
    const std::string gone = (folder.Path() / "gone.txt").string();
    struct Case {
        const char* Label;
        std::string Link;
        bool Opens;
        std::string Message;
    };
    const Case cases[] = {
        {"existing file", file, true, ""},
        {"existing folder", folder.Path().string(), true, ""},
        {"web address", "https://example.org/page?a=1", true, ""},
        {"plain http", "http://example.org", true, ""},
        {"mail address", "mailto:someone@example.org", true, ""},
        {"missing file", gone, false, "The related file " + gone + " could not be opened."},
        {"relative path", "notes.txt", false,
         "The related file or web page notes.txt could not be opened."},
        {"file URL", "file:///etc/passwd", false,
         "The related file file:///etc/passwd could not be opened."},
        {"script", "javascript:alert(1)", false,
         "The related file or web page javascript:alert(1) could not be opened."},
        {"other scheme", "ftp://example.org/x", false,
         "The related file or web page ftp://example.org/x could not be opened."},
        {"address without scheme", "www.example.org", false,
         "The related file or web page www.example.org could not be opened."},
        {"web scheme without host", "http://", false,
         "The related web page http:// could not be opened."},
    };
    LinkProject project;
    ShownFiles list(project.Document);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        project.Alpha->RelatedFile = c.Link;
        list->Rebuild();
        list->SelectCategory(project.Alpha);
        GuiAnswers answers;
        if (c.Opens)
            answers.Shell();
        else
            answers.Box(IDOK);
        list->OpenSelected();
        ASSERT_EQ(1u, answers.Shown().size());
        if (c.Opens) {
            EXPECT_EQ(DialogKind::ShellOpen, answers.Shown()[0].Kind);
            EXPECT_EQ(c.Link, answers.Shown()[0].Text);
        } else {
            EXPECT_EQ(DialogKind::MessageBox, answers.Shown()[0].Kind);
            EXPECT_EQ(c.Message, answers.Shown()[0].Text);
            EXPECT_EQ(MB_ICONERROR, answers.Shown()[0].Flags);
        }
    }

    // The desktop failing to open a valid link (no browser, no program for the file) is
    // reported the same way.
    const std::pair<std::string, std::string> failing[] = {
        {"https://example.org/style-guide",
         "The related web page https://example.org/style-guide could not be opened."},
        {file, "The related file " + file + " could not be opened."},
    };
    for (const auto& [link, message] : failing) {
        project.Alpha->RelatedFile = link;
        GuiAnswers answers;
        answers.Shell(false).Box(IDOK);
        list->OpenSelected();
        ASSERT_EQ(2u, answers.Shown().size());
        EXPECT_EQ(message, answers.Shown()[1].Text);
    }
}

TEST(RelatedFilesInput, EnterAndLeftDoubleClickOpenOthersDoNot) {
    LinkProject project;
    project.Alpha->SetRelatedFile("https://example.org");
    ShownFiles list(project.Document);
    GuiAnswers answers;
    // A single click and a right double click open nothing.
    list.Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    list.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    list.Mouse(QEvent::MouseButtonPress, Qt::RightButton);
    list.Mouse(QEvent::MouseButtonDblClick, Qt::RightButton);
    EXPECT_TRUE(answers.Shown().empty());

    answers.Shell().Shell();
    list.Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    list.Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    list.Key(Qt::Key_Return);
    ASSERT_EQ(2u, answers.Shown().size());
    EXPECT_EQ(DialogKind::ShellOpen, answers.Shown()[1].Kind);
}

TEST(RelatedFilesInput, DeleteAsksThenUnlinksAndMovesTheSelectionUp) {
    LinkProject project;
    project.Alpha->SetRelatedFile("/a");
    project.Beta->SetRelatedFile("/beta");
    project.Bob->SetRelatedFile("/b");
    ShownFiles list(project.Document);
    list->SelectCategory(project.Beta);
    const int32_t pending = project.Document.PendingSize();
    {
        GuiAnswers answers;
        answers.Box(IDNO);
        list.Key(Qt::Key_Delete);
        EXPECT_EQ("Remove the link to /beta?", answers.Shown()[0].Text);
        EXPECT_EQ(AppLanguages.Text("related.Del"), answers.Shown()[0].Caption);
        EXPECT_EQ("/beta", project.Beta->RelatedFile);
    }
    {
        GuiAnswers answers;
        answers.Box(IDYES);
        list.Key(Qt::Key_Delete);
    }
    EXPECT_EQ("", project.Beta->RelatedFile);
    EXPECT_GT(project.Document.PendingSize(), pending);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Bob"}), list.Names());
    EXPECT_EQ(0, list->Selected);
    // On the first row the selection stays there.
    GuiAnswers answers;
    answers.Box(IDYES);
    list.Key(Qt::Key_Delete);
    EXPECT_EQ((std::vector<std::string>{"Bob"}), list.Names());
    EXPECT_EQ(0, list->Selected);
}

TEST(RelatedFilesPaint, PathAndLinkWithTheDocumentIcon) {
    LinkProject project;
    project.Child->SetRelatedFile("/home/me/plan.txt");
    ShownFiles list(project.Document);
    FixedMeasureScope measure;
    RecordingCanvas canvas(400, 40);
    list->DrawCellContent(canvas, 0, 0, 10, 0, 200);
    list->DrawCellContent(canvas, 0, 1, 200, 0, 400);
    EXPECT_EQ((std::vector<AnsiString>{"Alpha \\ Child", "/home/me/plan.txt"}), canvas.Texts());
    EXPECT_EQ(220, canvas.FindText("/home/me/plan.txt")->Area.Left);
    ASSERT_EQ(1u, canvas.OpsOf(CanvasOp::Kind::Image).size());
    EXPECT_EQ(7, canvas.OpsOf(CanvasOp::Kind::Image)[0].ImageIndex);
    SaveScreenshot(*list.Panel, "related-files");
}

TEST(AddLinkDialog, OkNeedsAPathAndAsksBeforeReplacingAnotherLink) {
    LinkProject project;
    project.Bob->SetRelatedFile("/bob");
    UseEnglishTexts();
    TAddLinkF dialog(nullptr);
    dialog.SetupForNew(&project.Document);
    ASSERT_EQ(2u, dialog.trees.size());
    EXPECT_EQ("Users", dialog.Trees->tabText(1).toStdString());
    EXPECT_EQ("New link", dialog.windowTitle().toStdString());

    GuiAnswers answers;
    answers.Box(IDOK);
    dialog.Button1Click();
    EXPECT_EQ(AppLanguages.Text("related.firstEnterPathOrUrl"), answers.Shown()[0].Text);
    EXPECT_EQ(QDialog::Rejected, dialog.result());

    // Bob already has a link: No keeps the dialog open, Yes closes it.
    dialog.PathE->setText("https://example.org");
    dialog.Trees->setCurrentIndex(1);
    dialog.trees[1]->SelectCategory(project.Bob);
    answers.Box(IDNO).Box(IDYES);
    dialog.Button1Click();
    EXPECT_EQ(QDialog::Rejected, dialog.result());
    EXPECT_EQ("This category is already linked to /bob.\nDo you want to replace that link?",
              answers.Shown()[1].Text);
    dialog.Button1Click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_EQ(project.Bob, dialog.ResultCategory);
    EXPECT_EQ("https://example.org", dialog.ResultPath);

    // The path, its two choosers, the category sheets and OK are shown inside the dialog.
    dialog.show();
    const QImage picture = SaveScreenshot(dialog, "add-link-dialog");
    for (QWidget* control : std::initializer_list<QWidget*>{
             dialog.PathE, dialog.BitBtn1, dialog.BitBtn2, dialog.Trees, dialog.Button1}) {
        EXPECT_TRUE(ShownInside(control, dialog));
        EXPECT_GT(PixelsUnlike(picture, CommonColor(picture, AreaOf(*control, dialog)),
                               AreaOf(*control, dialog)),
                  0)
            << control->objectName().toStdString() << " is drawn";
    }
}

TEST(AddLinkDialog, ChoosersFillThePath) {
    LinkProject project;
    UseEnglishTexts();
    TempFolder folder;
    TAddLinkF dialog(nullptr);
    dialog.SetupForNew(&project.Document);
    GuiAnswers answers;
    answers.Choose("/tmp/file.txt");
    dialog.BitBtn1Click();
    EXPECT_EQ("/tmp/file.txt", dialog.PathE->text().toStdString());
    EXPECT_EQ(DialogKind::OpenFile, answers.Shown()[0].Kind);

    answers.Choose(folder.Path().string());
    dialog.BitBtn2Click();
    EXPECT_EQ(folder.Path().string(), dialog.PathE->text().toStdString());

    // Something that is no folder leaves the path and says so.
    answers.Choose("/no/such/folder").Message();
    dialog.BitBtn2Click();
    EXPECT_EQ(folder.Path().string(), dialog.PathE->text().toStdString());
    EXPECT_EQ("/no/such/folder " + AppLanguages.Text("related.isnotdir"), answers.Shown()[3].Text);
}

namespace {

// The related-files list of `project` shown as the main window's commands find it, and the link
// dialog answered by the test through TExtraForm::ShowDialog, which is restored at the end.
struct LinkCommandsScene {
    explicit LinkCommandsScene(LinkProject& project) : List(project.Document) {
        Main.ShownDocument = &project.Document;
        Main.ShownRelatedFiles = List.List;
        Main.ShownImages = TestImages();
    }
    ~LinkCommandsScene() { TExtraForm::ShowDialog = Saved; }

    ShownFiles List;
    RecordingMainWindow Main;
    TExtraForm Extra;
    const decltype(TExtraForm::ShowDialog) Saved = TExtraForm::ShowDialog;
};

// Fills the link dialog as the user does: the path, the sheet of a category system and a
// category on it, then OK. Returns the dialog's result.
int LinkTo(TAddLinkF& dialog, const char* path, int sheet, Category* category) {
    dialog.PathE->setText(path);
    dialog.Trees->setCurrentIndex(sheet);
    dialog.trees[size_t(sheet)]->SelectCategory(category);
    dialog.Button1Click();
    return dialog.result();
}

} // namespace

TEST(LinkCommands, AddAndEditThroughTheDialogMoveLinksBetweenCategories) {
    LinkProject project;
    LinkCommandsScene scene(project);

    // Add: Ann gets the link and is selected in the list.
    TExtraForm::ShowDialog = [&](TAddLinkF& dialog) {
        EXPECT_EQ(nullptr, dialog.EditedCategory);
        return LinkTo(dialog, "/notes", 1, project.Ann);
    };
    scene.Extra.AddLinkClick();
    EXPECT_EQ("/notes", project.Ann->RelatedFile);
    EXPECT_EQ(project.Ann, scene.List->GetSelectedCategory());

    // Edit, moved to Alpha: the dialog opens on Ann's sheet with Ann selected; Ann loses the
    // link and Alpha gets it, without a replace question.
    TExtraForm::ShowDialog = [&](TAddLinkF& dialog) {
        EXPECT_EQ(project.Ann, dialog.EditedCategory);
        EXPECT_EQ(1, dialog.Trees->currentIndex());
        EXPECT_EQ(project.Ann, dialog.trees[1]->GetSelectedCategory());
        EXPECT_EQ("/notes", dialog.PathE->text().toStdString());
        return LinkTo(dialog, "/notes2", 0, project.Alpha);
    };
    scene.Extra.EditLinkClick();
    EXPECT_EQ("", project.Ann->RelatedFile);
    EXPECT_EQ("/notes2", project.Alpha->RelatedFile);
    EXPECT_EQ((std::vector<std::string>{"Alpha"}), scene.List.Names());

    // Cancelled: nothing changes.
    TExtraForm::ShowDialog = [](TAddLinkF&) { return int(QDialog::Rejected); };
    scene.Extra.EditLinkClick();
    EXPECT_EQ("/notes2", project.Alpha->RelatedFile);
}

TEST(LinkCommands, ACategoryGoneWhileTheDialogIsOpenIsLookedUpAgain) {
    LinkProject project;
    project.Ann->SetRelatedFile("/notes");
    LinkCommandsScene scene(project);
    scene.List->Rebuild();
    scene.List->SelectCategory(project.Ann);
    // While the dialog is open another copy's records delete the edited category, and it is
    // freed; the link still goes where the user put it.
    TExtraForm::ShowDialog = [&](TAddLinkF& dialog) {
        project.Document.DeleteCategory(project.Ann);
        project.Document.PurgeDeleted();
        return LinkTo(dialog, "/notes2", 0, project.Beta);
    };

    scene.Extra.EditLinkClick();

    EXPECT_EQ("/notes2", project.Beta->RelatedFile);
    EXPECT_EQ((std::vector<std::string>{"beta"}), scene.List.Names());
}
