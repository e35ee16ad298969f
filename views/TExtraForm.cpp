#include "views/TExtraForm.h"

#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TApplication.h"
#include "views/FilesCtrl.h"
#include "views/MainWindowServices.h"
#include "views/TAddLinkF.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// After a link changed: the list shows it selected and takes the focus.
void ShowLink(Category* category) {
    MainWindowServices* main = MainWindow();
    FilesCtrl* list = main ? main->RelatedFilesView() : nullptr;
    if (!list)
        return;
    list->Rebuild();
    list->SelectCategory(category);
    list->setFocus();
}

// The category of id `gid` in the open document, when it is still there.
Category* LiveCategory(int32_t gid) {
    MainWindowServices* main = MainWindow();
    HalvaneFile* document = main ? main->OpenDocument() : nullptr;
    return document ? document->FindLive<Category>(gid) : nullptr;
}

} // namespace

std::function<int(TAddLinkF&)> TExtraForm::ShowDialog = [](TAddLinkF& dialog) {
    CentreOverOwner(dialog);
    return dialog.exec();
};

TExtraForm::TExtraForm(QWidget* owner)
    : QWidget(owner), Label1(new QLabel("This form is in use but not visible.", this)),
      LinkUrlBut(new QPushButton("Link to URL TMP", this)),
      AddLinkBut(new QPushButton("Add link", this)),
      EditLinkBut(new QPushButton("Edit link", this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(LinkUrlBut);
    layout->addWidget(AddLinkBut);
    layout->addWidget(EditLinkBut);
    connect(AddLinkBut, &QPushButton::clicked, this, Guarded([this] { AddLinkClick(); }));
    connect(EditLinkBut, &QPushButton::clicked, this, Guarded([this] { EditLinkClick(); }));
}

void TExtraForm::AddLinkClick() {
    MainWindowServices* main = MainWindow();
    if (!main)
        return;
    auto dialog = std::make_unique<TAddLinkF>(this);
    HalvaneFile* document = main->OpenDocument();
    dialog->SetupForNew(document);
    if (ShowDialog(*dialog) != QDialog::Accepted || !dialog->ResultCategory)
        return;
    // The document may have changed while the dialog was open.
    Category* chosen = LiveCategory(dialog->ResultCategory->Gid);
    if (!chosen)
        return;
    chosen->SetRelatedFile(dialog->ResultPath);
    ShowLink(chosen);
}

void TExtraForm::EditLinkClick() {
    MainWindowServices* main = MainWindow();
    FilesCtrl* list = main ? main->RelatedFilesView() : nullptr;
    Category* category = list ? list->GetSelectedCategory() : nullptr;
    if (!category)
        return;
    const int32_t editedGid = category->Gid;
    auto dialog = std::make_unique<TAddLinkF>(this);
    dialog->SetupForEdit(main->OpenDocument(), category);
    if (ShowDialog(*dialog) != QDialog::Accepted || !dialog->ResultCategory)
        return;
    // The document may have changed while the dialog was open: both categories are looked up
    // again by id.
    Category* chosen = LiveCategory(dialog->ResultCategory->Gid);
    if (!chosen)
        return;
    // A link moved to another category leaves the old one.
    Category* edited = LiveCategory(editedGid);
    if (edited && edited != chosen)
        edited->SetRelatedFile("");
    chosen->SetRelatedFile(dialog->ResultPath);
    ShowLink(chosen);
}
