/*
 * Builds the link dialog, fills its trees from a document and turns the input into ResultPath and
 * ResultCategory. After construction one setup method is called; the one for editing runs the one
 * for a new link. The tab sheets and the trees vector grow together, so the current tab's index
 * also finds its tree. Typing and both choosers end in the same edit field, which is read only
 * when Button1 is clicked. The results count only once the dialog is accepted, since they are set
 * before the last checks.
 */
#include "views/TAddLinkF.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/MainWindowServices.h"
#include "views/TCatTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>

TAddLinkF::TAddLinkF(QWidget* owner)
    : QDialog(owner), Label2(new QLabel(this)), PathE(new QLineEdit(this)),
      Label1(new QLabel(this)), BitBtn1(new QPushButton(this)), BitBtn2(new QPushButton(this)),
      Label6(new QLabel(this)), Trees(new QTabWidget(this)), Button1(new QPushButton("Ok", this)),
      Button2(new QPushButton("Cancel", this)) {
    setWindowTitle("New link");
    resize(433, 401);
    Label2->setObjectName("Label2");
    PathE->setObjectName("PathE");
    Label1->setObjectName("Label1");
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2->setObjectName("BitBtn2");
    Label6->setObjectName("Label6");
    Trees->setObjectName("Trees");
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");

    Label2->setText(ToQt(AppLanguages.Text("main.CreateLink")));
    Label1->setText(ToQt(AppLanguages.Text("main.EnterFile")));
    Label1->setWordWrap(true);
    BitBtn1->setText(ToQt(AppLanguages.Text("main.ChooseFile")));
    BitBtn2->setText(ToQt(AppLanguages.Text("main.ChooseDir")));
    Label6->setText(ToQt(AppLanguages.Text("main.SelectCat")));
    Button1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(PathE);
    layout->addWidget(Label1);
    auto* choose = new QHBoxLayout;
    choose->addWidget(BitBtn1);
    choose->addWidget(BitBtn2);
    choose->addStretch(1);
    layout->addLayout(choose);
    layout->addWidget(Label6);
    layout->addWidget(Trees, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, Guarded([this] { BitBtn2Click(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { reject(); }));
}

void TAddLinkF::SetupForNew(HalvaneFile* document) {
    Document = document;
    // With a null document no sheet is made, so Button1Click finds no category and cannot accept.
    if (!Document)
        return;
    MainWindowServices* main = MainWindow();
    TImageList* images = main ? main->SharedImages() : nullptr;
    for (CatSys* system : Document->CatSystems) {
        auto* sheet = new QWidget;
        Trees->addTab(sheet, ToQt(system->GetName()));
        // For a new link EditedCategory is null, so each tree starts at its system's root. When
        // editing, only the system owning the category starts at that category, and its sheet is
        // brought to the front.
        const bool editedHere = EditedCategory && EditedCategory->GetCatSys() == system;
        TCatTree* tree = TCatTree::MakeChooser(
            sheet, Document, editedHere ? EditedCategory : system->GetRoot(), images);
        trees.push_back(tree);
        if (editedHere)
            Trees->setCurrentWidget(sheet);
    }
}

void TAddLinkF::SetupForEdit(HalvaneFile* document, Category* category) {
    // Must be set before SetupForNew runs, which reads it to pick the starting category and sheet.
    EditedCategory = category;
    SetupForNew(document);
    if (category)
        PathE->setText(ToQt(category->RelatedFile));
    setWindowTitle(ToQt(AppLanguages.Text("related.EditLink")));
    Label2->setText(ToQt(AppLanguages.Text("related.EditLink") + ":"));
}

void TAddLinkF::BitBtn1Click() {
    FileDialogOptions options;
    options.Title = AppLanguages.TextCStr("file.ChooseRelated");
    options.Filter = AppLanguages.Text("file.all") + " (*.*)|*.*";
    options.Kind = FileKind::Link;
    // A dialog closed without a choice gives no value, and the path already entered stays.
    if (std::optional<AnsiString> file = OpenFileDialog(options, this))
        PathE->setText(ToQt(*file));
}

void TAddLinkF::BitBtn2Click() {
    const std::optional<AnsiString> folder =
        BrowseForFolder(AppLanguages.Text("related.Select"), "", this, FileKind::Link);
    if (!folder)
        return;
    // With an error code the check returns false instead of throwing, so a folder that cannot be
    // examined also leads to the message.
    std::error_code ignored;
    if (std::filesystem::is_directory(*folder, ignored))
        PathE->setText(ToQt(*folder));
    else
        ShowMessage(*folder + " " + AppLanguages.Text("related.isnotdir"));
}

void TAddLinkF::Button1Click() {
    if (PathE->text().isEmpty()) {
        MessageBox(AppLanguages.TextCStr("related.firstEnterPathOrUrl"), "Zorvik", MB_OK);
        return;
    }
    ResultPath = FromQt(PathE->text());
    // The index is -1 when there are no tabs; that gives a null category and ends in the message
    // below.
    const int sheet = Trees->currentIndex();
    ResultCategory = sheet >= 0 && size_t(sheet) < trees.size()
                         ? trees[size_t(sheet)]->GetSelectedCategory()
                         : nullptr;
    if (!ResultCategory) {
        MessageBox(AppLanguages.TextCStr("related.firstChooseCat"), "Zorvik", MB_OK);
        return;
    }
    // Saving to the category being edited replaces its own link and needs no question. Moving the
    // link to another category that already has one does, as does a new link on such a category.
    // Any answer but yes leaves the dialog open for another choice.
    if (ResultCategory != EditedCategory && ResultCategory->HasRelatedFile()) {
        const AnsiString question = AppLanguages.Text("related.alreadyLink") + " " +
                                    ResultCategory->RelatedFile + ".\n" +
                                    AppLanguages.Text("related.replace");
        if (MessageBox(question, "Zorvik", MB_YESNO) != IDYES)
            return;
    }
    // The category itself is not changed here; the dialog only hands over the two results.
    accept();
}
