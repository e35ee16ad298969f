// The category tree's commands: its two popup menus and the work behind each item.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"
#include "views/CatTreeHtmlExport.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"
#include "views/MainWindowServices.h"
#include "views/TCatTree.h"

#include "platform/gui/ControlLayout.h"

#include <QMenu>
#include <QVBoxLayout>

namespace {

// A menu item whose shortcut key is shown beside its caption; the key itself is handled by the
// tree's KeyDown.
QString ItemText(const AnsiString& caption, const char* key = nullptr) {
    QString text = ToQt(caption);
    if (key)
        text += "\t" + QString::fromLatin1(key);
    return text;
}

} // namespace

void TCatTree::BuildMenus() {
    CommandMenu = new QMenu(this);
    AddToMenu = new QMenu(this);
    connect(CommandMenu, &QMenu::aboutToShow, this, Guarded([this] { PopupOpening(); }));
    auto add = [this](const AnsiString& caption, const char* key, void (TCatTree::*command)()) {
        QAction* item = CommandMenu->addAction(ItemText(caption, key));
        connect(item, &QAction::triggered, this, Guarded([this, command] { (this->*command)(); }));
        return item;
    };
    AddItem = add(AppLanguages.Text("category.AddSub"), "Ins", &TCatTree::AddSubcategory);
    RenameItem = add(AppLanguages.Text("Rename"), "F2", &TCatTree::RenameSelected);
    MoveItem = add(AppLanguages.Text("category.Move"), nullptr, &TCatTree::MoveSelected);
    if (Mode == CatTreeFull || Mode == CatTreeStatistics)
        FilterItem = add(AppLanguages.Text("category.Filter"), "F4", &TCatTree::ToggleFilter);
    if (Mode == CatTreeFull) {
        OpenRelatedItem =
            add(AppLanguages.Text("file.openRelated"), nullptr, &TCatTree::OpenRelatedFile);
        CommandMenu->setDefaultAction(OpenRelatedItem);
        RelatedFileItem = add("", nullptr, &TCatTree::ToggleRelatedFile);
    }
    if (Mode == CatTreeFull || Mode == CatTreeStatistics)
        ExportItem = add(AppLanguages.Text("category.exportHTML"), nullptr, &TCatTree::ExportHtml);
}

void TCatTree::ShowMenu(QMenu* menu, int x, int y) {
    if (!menu)
        return;
    menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
}

void TCatTree::PopupOpening() {
    ::Category* cat = GetSelectedCategory();
    if (!cat)
        return;
    if (FilterItem) {
        FilterItem->setEnabled(cat->CanSelect());
        FilterItem->setText(ItemText(cat->Selected ? AppLanguages.Text("category.Unfilter")
                                                   : AppLanguages.Text("category.Filter"),
                                     "F4"));
    }
    if (OpenRelatedItem)
        OpenRelatedItem->setVisible(cat->HasRelatedFile());
    if (RelatedFileItem) {
        RelatedFileItem->setText(ItemText(cat->HasRelatedFile()
                                              ? AppLanguages.Text("category.unsetRelatedFile")
                                              : AppLanguages.Text("category.setRelatedFile")));
        OpenRelatedItem->setText(ItemText(AppLanguages.Text("file.openRelated")));
    }
}

void TCatTree::OpenAddToMenu(int x, int y) {
    if (!AddToMenu || !Shown)
        return;
    // Refilled on every opening, so it names the system as it is called now.
    AddToMenu->clear();
    QAction* item = AddToMenu->addAction(
        ToQt(AppLanguages.Text("category.AddTo") + " " + DoubleAmpersands(Shown->GetName())));
    connect(item, &QAction::triggered, this, Guarded([this] { AddToSystemClick(); }));
    ShowMenu(AddToMenu, x, y);
}

void TCatTree::AddSubcategory() {
    ::Category* parent = GetSelectedCategory();
    MainWindowServices* main = MainWindow();
    if (!parent || !Document || Document->IsReadOnly() || !main)
        return;
    const int32_t parentGid = parent->Gid;
    std::optional<NewCategoryChoice> choice =
        main->AskNewSubcategory(AppLanguages.Text("category.DefaultName"), parent);
    // The dialog may have let the document change; the parent is looked up again.
    parent = dynamic_cast<::Category*>(Document ? Document->FindGid(parentGid) : nullptr);
    if (!choice || !parent || parent->IsDeleted())
        return;
    parent->AddSubcategory(choice->Name);
    // The new child shows at once in every tree.
    Document->ExpandedGids.insert(parentGid);
    Document->Views.NotifyViews();
}

void TCatTree::RenameSelected() {
    ::Category* cat = GetSelectedCategory();
    MainWindowServices* main = MainWindow();
    if (!cat || !main)
        return;
    const int32_t gid = cat->Gid;
    std::optional<AnsiString> name =
        main->AskText(AppLanguages.Text("EditName"), AppLanguages.Text("Name"), cat->GetName());
    cat = dynamic_cast<::Category*>(Document ? Document->FindGid(gid) : nullptr);
    if (!name || !cat || cat->IsDeleted())
        return;
    cat->Rename(*name);
    Document->Views.NotifyViews();
}

void TCatTree::MoveSelected() {
    ::Category* cat = GetSelectedCategory();
    MainWindowServices* main = MainWindow();
    if (!cat || !main)
        return;
    const AnsiString& name = cat->GetName();
    ::Category* target =
        main->ChooseCategory(cat, Format(AppLanguages.Text("category.move.info"), {name, name}),
                             Format(AppLanguages.Text("category.move.caption"), {name}));
    if (!target)
        return;
    int reason = 0;
    const AnsiString targetName = target->GetName();
    if (!MoveCategory(cat, target, false, reason) && reason != MoveRefusedSameParent)
        MessageBox(Format(AppLanguages.Text("category.move.error.msg"), {name, targetName}),
                   AppLanguages.Text("category.move.error.caption"), MB_ICONWARNING);
}

void TCatTree::ToggleFilter() {
    ::Category* cat = GetSelectedCategory();
    if (!cat || !Shown)
        return;
    if (cat->Selected)
        Shown->SelectCategory(Shown->GetRoot());
    else
        Shown->SelectCategory(cat);
}

void TCatTree::OpenRelatedFile() {
    ::Category* cat = GetSelectedCategory();
    if (!cat || !cat->HasRelatedFile())
        return;
    // The shell opens only existing absolute paths and web or mail links, so a link stored in
    // a project can never start an arbitrary handler.
    const AnsiString file = cat->RelatedFile;
    if (!ShellOpen(file))
        MessageBox(Format(AppLanguages.TextCStr("file.openRelated.Failed"), {file}),
                   AppLanguages.TextCStr("file.openRelated"), MB_ICONERROR);
}

void TCatTree::ToggleRelatedFile() {
    ::Category* cat = GetSelectedCategory();
    if (!cat)
        return;
    if (cat->HasRelatedFile()) {
        cat->SetRelatedFile("");
    } else {
        const int32_t gid = cat->Gid;
        FileDialogOptions options;
        options.Title = AppLanguages.TextCStr("file.ChooseRelated");
        options.Filter = AppLanguages.Text("file.all") + " (*.*)|*.*";
        std::optional<AnsiString> path = OpenFileDialog(options, this);
        cat = dynamic_cast<::Category*>(Document ? Document->FindGid(gid) : nullptr);
        if (path && cat && !cat->IsDeleted())
            cat->SetRelatedFile(*path);
    }
    Invalidate();
}

void TCatTree::ExportHtml() {
    if (!HasSelection())
        return;
    FileDialogOptions options;
    options.Filter = "HTML " + AppLanguages.Text("files") + "|*.html;*.htm";
    options.DefaultExt = "htm";
    std::optional<AnsiString> path = SaveFileDialog(options, this);
    if (!path || !HasSelection())
        return;
    // The selected row and the rows below it while they lie deeper: the subtree as shown.
    std::vector<HtmlExportRow> rows;
    const int32_t top = Items[size_t(Selected)].Depth;
    for (int row = Selected; row < GetCount(); ++row) {
        const TreeItem& item = Items[size_t(row)];
        if (row > Selected && item.Depth <= top)
            break;
        rows.push_back({item.Category->GetName(), item.Depth, item.Category->LengthText()});
    }
    try {
        WriteCatTreeHtml(*path, CatTreeHtmlPage(rows, Date(), ""));
    } catch (const EFileError&) {
        MessageBox(Format(AppLanguages.Text("file.write.error.msg"), {*path}),
                   AppLanguages.TextCStr("file.write.error.caption"), MB_OK);
        return;
    }
    ShellOpen(*path);
}

void TCatTree::AddToSystemClick() {
    MainWindowServices* main = MainWindow();
    if (main && Shown)
        main->AddSubcategoryIn(Shown);
}

TCatTree* TCatTree::MakeChooser(QWidget* host, HalvaneFile* document, ::Category* start,
                                TImageList* images) {
    auto* chooser = new TCatTree(nullptr, CatTreeChooser, document,
                                 start ? start->GetCatSys() : nullptr, images);
    auto* panel = new ListPanel(nullptr, host, chooser, nullptr, false);
    LoadColumnLayout(chooser);
    SetControlAlign(panel, alClient);
    if (host) {
        if (!host->layout()) {
            auto* layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(panel);
    }
    chooser->SelectCategory(start);
    return chooser;
}
