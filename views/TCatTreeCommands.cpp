// The category tree's commands: its two popup menus and the work behind each item.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Plan.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/gui/DialogFolders.h"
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
#include "views/MenuItemText.h"
#include "views/OpenExportedFile.h"
#include "views/OpenRelatedLink.h"
#include "views/TCatTree.h"

#include "platform/gui/ControlLayout.h"

#include <QMenu>
#include <QVBoxLayout>

#include <memory>

// Builds the tree's two popup menus and carries out their commands. BuildMenus creates the items
// the mode allows, PopupOpening fits them to the selected category just before the command menu
// shows, and each item then calls one member function that reads the selection afresh. Several
// commands keep only the category's Gid while a dialog is open and turn it back into a pointer
// with LiveCategory afterwards, because the object may be gone by then. Changes go through the
// document, its categories or the shown system, and some commands then call NotifyViews
// themselves. MakeChooser stands apart and assembles a tree for use inside a dialog.
void TCatTree::BuildMenus() {
    // Both menus are children of the tree, so Qt deletes them together with it.
    CommandMenu = new QMenu(this);
    AddToMenu = new QMenu(this);
    connect(CommandMenu, &QMenu::aboutToShow, this, Guarded([this] { PopupOpening(); }));
    // The command pointer is captured by value, since the slot runs long after this lambda has
    // returned. The item is returned so that its member can be kept for PopupOpening.
    auto add = [this](const AnsiString& caption, const char* key, void (TCatTree::*command)()) {
        QAction* item = CommandMenu->addAction(MenuItemText(caption, key));
        connect(item, &QAction::triggered, this, Guarded([this, command] { (this->*command)(); }));
        return item;
    };
    AddItem = add(AppLanguages.Text("category.AddSub"), "Ins", &TCatTree::AddSubcategory);
    DeleteItem = add(AppLanguages.Text("Delete"), "Del", &TCatTree::DeleteSelected);
    RenameItem = add(AppLanguages.Text("Rename"), "F2", &TCatTree::RenameSelected);
    MoveItem = add(AppLanguages.Text("category.Move"), nullptr, &TCatTree::MoveSelected);
    if (Mode == CatTreeFull)
        MoveSessionsItem =
            add(AppLanguages.Text("category.MoveSessions"), nullptr, &TCatTree::MoveSessions);
    // In the modes left out here FilterItem and ExportItem stay null, so code that touches them
    // has to test for that first, as PopupOpening does for FilterItem.
    if (Mode == CatTreeFull || Mode == CatTreeStatistics)
        FilterItem = add(AppLanguages.Text("category.Filter"), "F4", &TCatTree::ToggleFilter);
    ListSessionsItem =
        add(AppLanguages.Text("category.ListSessions"), "F5", &TCatTree::ListSessions);
    if (Mode == CatTreeFull) {
        OpenRelatedItem =
            add(AppLanguages.Text("file.openRelated"), nullptr, &TCatTree::OpenRelatedFile);
        CommandMenu->setDefaultAction(OpenRelatedItem);
        // The caption starts empty because it depends on the selected category; PopupOpening sets
        // it before the menu is seen.
        RelatedFileItem = add("", nullptr, &TCatTree::ToggleRelatedFile);
    }
    if (Mode == CatTreeFull || Mode == CatTreeStatistics)
        ExportItem = add(AppLanguages.Text("category.exportHTML"), nullptr, &TCatTree::ExportHtml);
}

void TCatTree::ShowMenu(QMenu* menu, int x, int y) {
    if (!menu)
        return;
    // The coordinates are relative to the viewport, not to the whole widget. popup returns at
    // once, so the chosen command runs later from the event loop and not inside this call.
    menu->popup(viewport()->mapToGlobal(QPoint(x, y)));
}

void TCatTree::PopupOpening() {
    ::Category* cat = GetSelectedCategory();
    // Without a selection the items keep the state and captions of the previous opening; the
    // commands themselves then do nothing.
    if (!cat)
        return;
    // A root goes only with its system.
    if (DeleteItem)
        DeleteItem->setEnabled(cat->HasParent());
    if (FilterItem) {
        // The caption follows the same Selected flag that ToggleFilter tests, so the text and the
        // action agree.
        FilterItem->setEnabled(cat->CanSelect());
        FilterItem->setText(MenuItemText(cat->Selected ? AppLanguages.Text("category.Unfilter")
                                                       : AppLanguages.Text("category.Filter"),
                                         "F4"));
    }
    if (OpenRelatedItem)
        OpenRelatedItem->setVisible(cat->HasRelatedFile());
    if (RelatedFileItem) {
        RelatedFileItem->setText(MenuItemText(cat->HasRelatedFile()
                                                  ? AppLanguages.Text("category.unsetRelatedFile")
                                                  : AppLanguages.Text("category.setRelatedFile")));
        // OpenRelatedItem needs no null test here, because BuildMenus creates it in the same
        // branch as RelatedFileItem.
        OpenRelatedItem->setText(MenuItemText(AppLanguages.Text("file.openRelated")));
    }
}

void TCatTree::OpenAddToMenu(int x, int y) {
    if (!AddToMenu || !Shown)
        return;
    // Refilled on every opening, so it names the system as it is called now.
    AddToMenu->clear();
    // A single ampersand in a menu text marks a shortcut letter, so those in the name are doubled:
    // "R&D" is passed as "R&&D" and shows as "R&D".
    QAction* item = AddToMenu->addAction(
        ToQt(AppLanguages.Text("category.AddTo") + " " + DoubleAmpersands(Shown->GetName())));
    // Connected anew on each opening, because clear deleted the previous item and its connection
    // with it.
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
    parent = LiveCategory(parentGid);
    // An empty choice means the dialog gave no answer; a null parent means the category vanished
    // while it was open.
    if (!choice || !parent)
        return;
    ::Category* child = parent->AddSubcategory(choice->Name);
    // The new child shows at once in every tree.
    Document->ExpandedGids.insert(parentGid);
    // Sent before the optional task is made, so the new category shows whether or not a task
    // follows.
    Document->Views.NotifyViews();
    if (!choice->AddTask)
        return;
    auto task = std::make_unique<Plan>(Document);
    // PriorIndex counts from 0: index 0 gives priority 9, index 8 gives priority 1.
    task->ExtraText = choice->ExtraText;
    // The list shows 9 down to 1, so the priority is the number chosen.
    task->Priority = 9 - choice->PriorIndex;
    // The task gets exactly one category per system, in the order of CatSystems. The new child
    // stands for its own system, and the others contribute their StartCategory.
    for (CatSys* system : Document->CatSystems) {
        ::Category* category = system == child->GetCatSys() ? child : system->StartCategory;
        // A system whose tree never selected anything files the task at its root rather than
        // nowhere.
        task->Categories.push_back(category ? category : system->GetRoot());
    }
    // Until this point the unique_ptr frees the task if something throws; release gives up that
    // ownership as the pointer is handed to the document.
    Document->AddTask(task.release());
}

void TCatTree::DeleteSelected() {
    ::Category* cat = GetSelectedCategory();
    // The root test is repeated here because the command can run without the menu having opened,
    // and the message below reads the parent's name.
    if (!cat || !cat->HasParent() || !Document)
        return;
    const AnsiString message = Format(AppLanguages.Text("category.ConfirmDelete.msg"),
                                      {cat->GetName(), cat->GetParent()->GetName()});
    if (MessageBox(message, AppLanguages.TextCStr("category.ConfirmDelete.caption"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // cat must not be used after this call.
    Document->DeleteCategory(cat);
    // The rows of the category are gone: the row that stood directly above it is selected.
    --Selected;
    SelectionChanged();
}

void TCatTree::RenameSelected() {
    ::Category* cat = GetSelectedCategory();
    MainWindowServices* main = MainWindow();
    if (!cat || !main)
        return;
    const int32_t gid = cat->Gid;
    std::optional<AnsiString> name =
        main->AskText(AppLanguages.Text("EditName"), AppLanguages.Text("Name"), cat->GetName());
    cat = LiveCategory(gid);
    if (!name || !cat)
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
    // Taken before the move, so the message below does not depend on the target afterwards.
    const AnsiString targetName = target->GetName();
    // With confirm false MoveCategory asks nothing, so false can only mean a refusal. Choosing the
    // parent the category already has is passed over silently; other refusals are reported.
    if (!MoveCategory(cat, target, false, reason) && reason != MoveRefusedSameParent)
        MessageBox(Format(AppLanguages.Text("category.move.error.msg"), {name, targetName}),
                   AppLanguages.Text("category.move.error.caption"), MB_ICONWARNING);
}

void TCatTree::MoveSessions() {
    ::Category* cat = GetSelectedCategory();
    MainWindowServices* main = MainWindow();
    if (!cat || !main || !Document)
        return;
    const int32_t gid = cat->Gid;
    ::Category* target = main->ChooseCategory(
        cat, AppLanguages.Text("category.moveSessions.info"),
        Format(AppLanguages.Text("category.moveSessions.caption"), {cat->GetName()}));
    cat = LiveCategory(gid);
    // Choosing the category itself would move its sessions to where they already are, so it counts
    // as no choice.
    if (!target || !cat || target == cat)
        return;
    Document->MoveFilteredSessions(cat, target);
    SelectCategory(cat);
    // The recalculation has to precede the notification, or the views would refresh from figures
    // of before the move.
    Document->fullCalc();
    Document->Views.NotifyViews();
}

void TCatTree::ToggleFilter() {
    ::Category* cat = GetSelectedCategory();
    if (!cat || !Shown)
        return;
    // Filtering is switched off by selecting the system's root in place of the category.
    if (cat->Selected)
        Shown->SelectCategory(Shown->GetRoot());
    else
        Shown->SelectCategory(cat);
}

void TCatTree::ListSessions() {
    ::Category* cat = GetSelectedCategory();
    MainWindowServices* main = MainWindow();
    if (!cat || !main)
        return;
    main->ListCategorySessions(cat);
}

void TCatTree::OpenRelatedFile() {
    ::Category* cat = GetSelectedCategory();
    if (!cat || !cat->HasRelatedFile())
        return;
    OpenRelatedLink(cat->RelatedFile);
}

void TCatTree::ToggleRelatedFile() {
    ::Category* cat = GetSelectedCategory();
    if (!cat)
        return;
    // One command serves both directions: an existing link is cleared without a question, a
    // missing one is asked for.
    if (cat->HasRelatedFile()) {
        cat->SetRelatedFile("");
    } else {
        const int32_t gid = cat->Gid;
        FileDialogOptions options;
        options.Title = AppLanguages.TextCStr("file.ChooseRelated");
        options.Filter = AppLanguages.Text("file.all") + " (*.*)|*.*";
        options.Kind = FileKind::Link;
        std::optional<AnsiString> path = OpenFileDialog(options, this);
        cat = LiveCategory(gid);
        if (path && cat)
            cat->SetRelatedFile(*path);
    }
    // Repaints the rows, since the related-file icon depends on the link just changed.
    Invalidate();
}

void TCatTree::ExportHtml() {
    if (!HasSelection())
        return;
    FileDialogOptions options;
    options.Filter = "HTML " + AppLanguages.Text("files") + "|*.html;*.htm";
    options.DefaultExt = "htm";
    options.Kind = FileKind::Html;
    std::optional<AnsiString> path = SaveFileDialog(options, this);
    // The selection is tested again after the dialog, because Items is indexed with Selected below
    // and the rows may have been rebuilt meanwhile.
    if (!path || !HasSelection())
        return;
    // The selected row and the rows below it while they lie deeper: the subtree as shown.
    std::vector<HtmlExportRow> rows;
    const int32_t top = Items[size_t(Selected)].Depth;
    for (int row = Selected; row < GetCount(); ++row) {
        const TreeItem& item = Items[size_t(row)];
        // The selected row is exempt, as its own depth equals top and would end the loop at once.
        // With depths 1, 2, 3, 2, 1 from the selection on, the first four rows are exported and
        // the last one stops the loop.
        if (row > Selected && item.Depth <= top)
            break;
        rows.push_back({item.Category->GetName(), item.Depth, item.Category->LengthText()});
    }
    try {
        WriteCatTreeHtml(*path,
                         CatTreeHtmlPage(rows, Date(),
                                         Document ? Document->GetFilterText(false) : AnsiString()));
    } catch (const EFileError&) {
        MessageBox(Format(AppLanguages.Text("file.write.error.msg"), {*path}),
                   AppLanguages.TextCStr("file.write.error.caption"), MB_OK);
        // Leaves before the file is opened, so a failed write shows only the message.
        return;
    }
    OpenExportedFile(*path);
}

void TCatTree::AddToSystemClick() {
    MainWindowServices* main = MainWindow();
    if (main && Shown)
        main->AddSubcategoryIn(Shown);
}

TCatTree* TCatTree::MakeChooser(QWidget* host, HalvaneFile* document, ::Category* start,
                                TImageList* images) {
    // Without a start category the chooser is created with no system.
    auto* chooser = new TCatTree(nullptr, CatTreeChooser, document,
                                 start ? start->GetCatSys() : nullptr, images);
    auto* panel = new ListPanel(nullptr, host, chooser, nullptr, false);
    LoadColumnLayout(chooser);
    SetControlAlign(panel, alClient);
    if (host) {
        // A layout the host already has is reused, and the panel is added to it; only a new one
        // gets its margins removed.
        if (!host->layout()) {
            auto* layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        host->layout()->addWidget(panel);
    }
    // Selecting comes last, once the panel and the column layout are in place.
    chooser->SelectCategory(start);
    return chooser;
}
