/*
 * Shows the categories with a related file as rows, where a row is a plain pointer into the
 * document's category trees. A change in the document reaches FilesView::Update, which has the
 * list collect its rows anew; deleting a link takes the same path, because the key handler changes
 * the category and leaves the rows to that notification. Selected is an index into `links`, so it
 * has to be worked out again after each collection.
 */
#include "views/FilesCtrl.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/MainWindowServices.h"
#include "views/OpenRelatedLink.h"

#include <algorithm>

// --- FilesView ---

FilesView::FilesView(FilesCtrl* owner, HalvaneFile* document)
    : DocumentObserver(document), Owner(owner) {}

void FilesView::Update(doc*) {
    Owner->Rebuild();
}

// The rows point into the document, so they go together with the pointer to it. With no rows left,
// GetSelectedCategory returns null whatever Selected holds. A second call does no harm.
void FilesView::DocumentGone() {
    Owner->Document = nullptr;
    Owner->links.clear();
}

// --- FilesCtrl ---

FilesCtrl::FilesCtrl(QWidget* owner, HalvaneFile* document)
    : ColListCtrl(owner), View(this, document), Document(document) {
    // Without a main window Images stays null, and DrawCellContent then leaves out the icon.
    if (MainWindowServices* main = MainWindow())
        Images = main->SharedImages();
}

FilesCtrl::~FilesCtrl() = default;

int FilesCtrl::GetCount() {
    return int(links.size());
}

void FilesCtrl::SetupColumns() {
    AddColumn(AppLanguages.Text("category.Category"), 5);
    AddColumn(AppLanguages.Text("related.FilePath"), 5);
    Rebuild();
}

void FilesCtrl::CollectLinks(Category* category) {
    if (!category)
        return;
    if (category->HasRelatedFile())
        links.push_back(category);
    // The child list runs from the greatest name down; rows go in ascending name order.
    const CatChildList& children = category->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        CollectLinks(*it);
}

void FilesCtrl::SelectionChanged() {
    ColListCtrl::SelectionChanged();
    if (OnSelectionChange)
        OnSelectionChange();
}

void FilesCtrl::Rebuild() {
    // Must be read before the rows are cleared, since Selected indexes the old ones. The pointer
    // is only compared below, never followed, so it may belong to a category that has just been
    // deleted.
    Category* selected = GetSelectedCategory();
    links.clear();
    if (Document)
        for (CatSys* system : Document->CatSystems)
            CollectLinks(system->GetRoot());
    // The selection follows the category, not the row number: if row 3 is selected and row 1 loses
    // its link, Selected becomes 2.
    auto found = std::find(links.begin(), links.end(), selected);
    if (selected && found != links.end())
        Selected = int(found - links.begin());
    else
        ClampIndex(Selected);
    UpdateScrollRange();
    // The row may be another one, or none.
    SelectionChanged();
}

Category* FilesCtrl::GetSelectedCategory() {
    return HasSelection() ? links[size_t(Selected)] : nullptr;
}

void FilesCtrl::SelectCategory(Category* category) {
    auto found = std::find(links.begin(), links.end(), category);
    if (found == links.end())
        return;
    Selected = int(found - links.begin());
    EnsureVisible(Selected);
    SelectionChanged();
    Invalidate();
}

void FilesCtrl::OpenSelected() {
    Category* category = GetSelectedCategory();
    if (!category || category->RelatedFile.empty())
        return;
    OpenRelatedLink(category->RelatedFile);
}

void FilesCtrl::DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) {
    if (row < 0 || row >= GetCount())
        return;
    const Category* category = links[size_t(row)];
    if (column == 0) {
        bool complete = true;
        AnsiString full;
        // The width leaves 2 pixels free on both sides: a cell from 0 to 100 gives the path 96.
        const AnsiString text = CategoryPathText(category, CurrentTextMeasure(), canvas.Font,
                                                 right - left - 4, complete, full);
        canvas.TextOut(left + 2, y, text);
    } else if (column == 1) {
        if (Images)
            Images->Draw(canvas, left + 2, y + 1, ImageDocument);
        canvas.TextOut(left + 20, y + 1, category->RelatedFile);
    }
}

void FilesCtrl::CellMouseDown(int, int, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    // Taken before the button is tested, so that a double press of another button also uses up the
    // flag and cannot turn a later left press into an opening.
    const bool doublePress = TakeDoublePress();
    if (button == Qt::LeftButton && doublePress)
        OpenSelected();
}

void FilesCtrl::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    ColListCtrl::KeyDown(key, shift);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Zero tells ListCtrl::keyPressEvent that the key was taken, even when there is nothing to
        // open.
        key = 0;
        OpenSelected();
        break;
    case Qt::Key_Delete: {
        key = 0;
        Category* category = GetSelectedCategory();
        if (!category)
            break;
        // Kept in a local because the rebuild inside SetRelatedFile may already change Selected.
        const int row = Selected;
        if (MessageBox(AppLanguages.Text("related.DelLinkTo") + " " + category->RelatedFile + "?",
                       AppLanguages.TextCStr("related.Del"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            break;
        // The setter's notification rebuilds the rows.
        category->SetRelatedFile("");
        // The row above the deleted one is selected: deleting row 3 selects row 2, deleting row 0
        // stays at 0. When the last link is gone, ClampIndex makes it -1.
        Selected = std::max(0, row - 1);
        ClampIndex(Selected);
        EnsureVisible(Selected);
        SelectionChanged();
        Invalidate();
        break;
    }
    default:
        break;
    }
}
