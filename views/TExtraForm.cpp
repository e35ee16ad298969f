#include "views/TExtraForm.h"

#include "document/Category.h"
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

} // namespace

std::function<int(TAddLinkF&)> TExtraForm::ShowDialog = [](TAddLinkF& dialog) {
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
    dialog->SetupForNew(main->OpenDocument());
    if (ShowDialog(*dialog) != QDialog::Accepted || !dialog->ResultCategory)
        return;
    dialog->ResultCategory->SetRelatedFile(dialog->ResultPath);
    ShowLink(dialog->ResultCategory);
}

void TExtraForm::EditLinkClick() {
    MainWindowServices* main = MainWindow();
    FilesCtrl* list = main ? main->RelatedFilesView() : nullptr;
    Category* category = list ? list->GetSelectedCategory() : nullptr;
    if (!category)
        return;
    auto dialog = std::make_unique<TAddLinkF>(this);
    dialog->SetupForEdit(main->OpenDocument(), category);
    if (ShowDialog(*dialog) != QDialog::Accepted || !dialog->ResultCategory)
        return;
    // A link moved to another category leaves the old one.
    if (dialog->ResultCategory != category)
        category->SetRelatedFile("");
    dialog->ResultCategory->SetRelatedFile(dialog->ResultPath);
    ShowLink(dialog->ResultCategory);
}
