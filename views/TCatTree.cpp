/*
 * Shows one category system as a tree held in a flat list of rows, where a row's depth alone tells
 * its place and a subtree is the run of deeper rows below it. Opening a row inserts its children
 * and closing it erases that run, while the document keeps the ids of the open categories so that
 * a rebuild restores them. Rows carry both a category pointer and its id: painting and input use
 * the pointer, and a document change rebuilds the list from the ids. Mouse and keys act on the
 * selected row, which during a drag is also the drop target.
 */
#include "views/TCatTree.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "views/ListPanel.h"
#include "views/MainWindowServices.h"
#include "views/SessionColumns.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Pixels per level of indentation, and the width of the strip at the left edge where the
// related-file icon sits.
constexpr int Indent = 16;
// A drag starts once the mouse is further than sqrt(70) pixels from the press.
constexpr int DragStartDistanceSquared = 70;
// A control this narrow shows only the selected name, turned upwards.
constexpr int NarrowWidth = 40;
// 100 pixels for the names beside the value column sized to its texts: about what each of four
// trees side by side gets in a window at its first size, so neither is scaled much there.
constexpr int NameColumnUnits = 20;

} // namespace

// --- TreeView ---

TreeView::TreeView(TCatTree* tree, HalvaneFile* document)
    : DocumentObserver(document), Tree(tree) {}

void TreeView::Update(doc*) {
    Tree->DocumentChanged();
}

void TreeView::DocumentGone() {
    Tree->DocumentDestroyed();
}

// A removed category loses its rows at once, because painting and input follow the pointers in the
// rows without looking them up again.
void TreeView::CategoryRemoved(catdoc*, ::Category* category) {
    Tree->RemoveCategoryRows(category);
}

// --- Construction ---

TCatTree::TCatTree(QWidget* owner, int mode, HalvaneFile* document, CatSys* system,
                   TImageList* images)
    : ColListCtrl(owner), View(this, document), Images(images), Mode(uint8_t(mode)),
      Document(document), Given(system) {
    resize(100, 200);
    // The id is kept beside the pointer so that SetupColumns can look the system up afresh instead
    // of relying on the pointer given here.
    GivenGid = system ? system->Gid : -1;
    FocusRect = false;
    HintRow = -1;
}

TCatTree::~TCatTree() {
    Items.clear();
}

// Drops every pointer into the document and resets the ids to -1, for which the Live lookups give
// null, so a later repaint or key finds nothing to follow.
void TCatTree::DocumentDestroyed() {
    Document = nullptr;
    Shown = nullptr;
    Given = nullptr;
    ShownGid = GivenGid = -1;
    Items.clear();
    Dragging = false;
    Invalidate();
}

// Turns a remembered id into a pointer for immediate use. An id of -1 stands for none and is not
// looked up.
CatSys* TCatTree::LiveSystem(int32_t gid) const {
    if (!Document || gid == -1)
        return nullptr;
    return Document->FindLive<CatSys>(gid);
}

::Category* TCatTree::LiveCategory(int32_t gid) const {
    if (!Document || gid == -1)
        return nullptr;
    return Document->FindLive<::Category>(gid);
}

void TCatTree::SetupColumns() {
    // The name has to be added first and the value second: DrawCellContent tells them apart by the
    // fixed column numbers 0 and 1.
    NameColumn = AddColumn(AppLanguages.Text("category.Description"), NameColumnUnits);
    // Totals of many weeks run to hundreds of hours.
    ValueColumn = AddFittedColumn(ColumnHeaderText(ColumnKind), {UsualLengthText()});
    // A system whose id is -1 cannot be found through the document, so the given pointer is used
    // directly.
    SetCategorySystem(GivenGid == -1 ? Given : LiveSystem(GivenGid));
    if (Mode != CatTreeChooser)
        BuildMenus();
}

// Starts over with the root as the only row and opens it, which also opens the descendants the
// document remembers as open. A null system, or one without a root, leaves an empty list.
// SelectionChanged comes last, when the row count is final, because it clamps the selected index
// to it.
void TCatTree::SetCategorySystem(CatSys* system) {
    Shown = system;
    ShownGid = system ? system->Gid : -1;
    Items.clear();
    if (system && system->GetRoot()) {
        TreeItem root;
        root.Category = system->GetRoot();
        root.Owner = this;
        root.Gid = root.Category->Gid;
        Items.push_back(root);
        ExpandRow(0);
    }
    SyncPanelLabel();
    UpdateLayout();
    SelectionChanged();
}

void TCatTree::DocumentChanged() {
    // Only ids are read from the old rows: their categories may have been freed meanwhile.
    const int32_t remembered = HasSelection() ? Items[size_t(Selected)].Gid : -1;
    // The id is taken before this line because the rows holding it go away here. The system is
    // then looked up again by its own id, so one that no longer exists leaves the tree empty.
    Items.clear();
    Shown = LiveSystem(ShownGid);
    if (Shown && Shown->GetRoot()) {
        TreeItem root;
        root.Category = Shown->GetRoot();
        root.Owner = this;
        root.Gid = root.Category->Gid;
        Items.push_back(root);
        ExpandRow(0);
    }
    ::Category* category = LiveCategory(remembered);
    // The same category is selected again wherever its row now lies, with its ancestors opened on
    // the way. If it is gone, the old index stays and SelectionChanged clamps it to the new rows.
    if (category)
        SelectCategory(category);
    else if (HasSelection())
        SelectionChanged();
    UpdateLayout();
    SyncPanelLabel();
}

// Keeps a label above the tree in step with the root's name. It does nothing unless the parent is
// a ListPanel whose top control is a QLabel.
void TCatTree::SyncPanelLabel() {
    auto* panel = qobject_cast<ListPanel*>(parentWidget());
    auto* label = panel ? qobject_cast<QLabel*>(panel->TopControl) : nullptr;
    if (!label || !Shown || !Shown->GetRoot())
        return;
    const QString name = ToQt(Shown->GetRoot()->GetName());
    if (label->text() != name)
        label->setText(name);
}

// --- Rows ---

int TCatTree::GetCount() {
    return int(Items.size());
}

// Does not update the layout, since it calls itself for nested rows; the caller does that once at
// the end. Rows below move down but Selected is not adjusted, so a caller that opens a row above
// the selection must set the selection itself.
void TCatTree::ExpandRow(int row) {
    if (row < 0 || row >= GetCount() || Items[size_t(row)].Expanded)
        return;
    ::Category* category = Items[size_t(row)].Category;
    const int32_t depth = Items[size_t(row)].Depth;
    // The child list runs from the greatest name down and each child goes directly below the
    // parent, so the rows end up in ascending name order.
    for (::Category* child : category->Children()) {
        TreeItem item;
        item.Category = child;
        item.Owner = this;
        item.Depth = depth + 1;
        item.Gid = child->Gid;
        // With the parent at row 3 and children arriving as C, B, A, each goes in at row 4 and
        // pushes the earlier ones down, which leaves A, B, C at rows 4 to 6. A child that is
        // opened gets its own rows before the next sibling arrives, so its finished subtree moves
        // down as one block.
        Items.insert(Items.begin() + row + 1, item);
        if (Document && Document->ExpandedGids.count(child->Gid))
            ExpandRow(row + 1);
    }
    // A leaf is not marked as expanded, because the Right key steps from an expanded row to the
    // row below and expects a child there. The parent is reached by index again, since the
    // insertions may have moved the rows in memory. A chooser does not add to the open categories
    // the document remembers.
    if (!category->Children().empty()) {
        Items[size_t(row)].Expanded = true;
        if (Mode != CatTreeChooser && Document)
            Document->ExpandedGids.insert(category->Gid);
    }
}

void TCatTree::CollapseRow(int row) {
    if (row < 0 || row >= GetCount() || !Items[size_t(row)].Expanded)
        return;
    const int32_t depth = Items[size_t(row)].Depth;
    // The subtree ends at the first row that is no deeper than the closed one. With depths 1, 2,
    // 3, 2, 1, closing the first row erases the three rows after it.
    while (row + 1 < GetCount() && Items[size_t(row + 1)].Depth > depth) {
        Items.erase(Items.begin() + row + 1);
        // Keeps the selection on its row, or moves it to the closed row if it was inside the
        // subtree. Closing row 2 with three rows below it takes a selection at 7 to 6, 5 and 4;
        // one at 4 goes to 3 and then to 2, where it stays.
        if (Selected > row + 1)
            --Selected;
        else if (Selected == row + 1)
            Selected = row;
    }
    Items[size_t(row)].Expanded = false;
    // Only this row's id is forgotten. Open categories further down stay remembered, so opening
    // the row again brings their rows back too.
    if (Document)
        Document->ExpandedGids.erase(Items[size_t(row)].Gid);
    UpdateLayout();
}

bool TCatTree::IsRowExpanded(int row) {
    return row >= 0 && row < GetCount() && Items[size_t(row)].Expanded;
}

// The row must be a valid index, as it is not checked here. Only the opening branch updates the
// layout, because CollapseRow does that itself.
void TCatTree::ToggleRowExpansion(int row) {
    if (Items[size_t(row)].Category->Children().empty())
        return;
    if (Items[size_t(row)].Expanded) {
        CollapseRow(row);
    } else {
        ExpandRow(row);
        UpdateLayout();
    }
}

// Selects a category whose row may not exist yet, by opening its ancestors from the root down. The
// walk relies on row 0 being the root.
void TCatTree::SelectCategory(::Category* category) {
    if (Items.empty())
        return;
    std::vector<::Category*> path;
    for (::Category* c = category; c; c = c->GetParent())
        path.push_back(c);
    int row = 0;
    // The path runs from the category up to the root, so its last entry is row 0 and the search
    // starts one before it. For C below B below the root the size is 3 and k takes 1 for B, then 0
    // for C. For the root itself, or for null, the loop does not run and row 0 is selected.
    for (int k = int(path.size()) - 2; k >= 0; --k) {
        const int32_t depth = Items[size_t(row)].Depth;
        if (!Items[size_t(row)].Expanded)
            ExpandRow(row);
        for (;;) {
            ++row;
            // Reaching a row no deeper than the parent means the parent's subtree is used up, so
            // the category is not in this tree and the selection stays as it was.
            if (row >= GetCount() || Items[size_t(row)].Depth <= depth)
                return;
            if (Items[size_t(row)].Category == path[size_t(k)])
                break;
        }
    }
    Selected = row;
    EnsureVisible(row);
    SelectionChanged();
    UpdateLayout();
}

::Category* TCatTree::GetSelectedCategory() {
    return HasSelection() ? Items[size_t(Selected)].Category : nullptr;
}

// A parent's row lies above its children, so the search only goes upwards. The root has no parent,
// finds no match and stays selected.
void TCatTree::SelectParentRow(int row) {
    if (row < 0 || row >= GetCount())
        return;
    ::Category* parent = Items[size_t(row)].Category->GetParent();
    for (int r = row - 1; r >= 0; --r) {
        if (Items[size_t(r)].Category == parent) {
            Selected = r;
            EnsureVisible(r);
            SelectionChanged();
            return;
        }
    }
}

void TCatTree::RemoveCategoryRows(::Category* category) {
    auto found = std::find_if(Items.begin(), Items.end(), [category](const TreeItem& item) {
        return item.Category == category;
    });
    if (found == Items.end())
        return;
    const int row = int(found - Items.begin());
    const int32_t depth = found->Depth;
    // The category's own row goes first, whatever its depth; after each erase the next candidate
    // has moved up to the same index. Removing row 3 with two rows below it takes a selection at 8
    // down to 5. A selection inside the removed run ends at index 3, on the row that follows it.
    do {
        Items.erase(Items.begin() + row);
        if (row < Selected)
            --Selected;
    } while (row < GetCount() && Items[size_t(row)].Depth > depth);
}

void TCatTree::SetColumnKind(int kind) {
    // The kind is stored even before the columns exist, and SetupColumns then takes the heading
    // from it.
    ColumnKind = uint8_t(kind);
    if (Header && Header->Sections.Count() > 1) {
        Header->Sections[1]->Text = ColumnHeaderText(kind);
        Header->update();
    }
    Invalidate();
}

AnsiString TCatTree::ColumnHeaderText(int kind) {
    switch (kind) {
    case 0:
        return AppLanguages.Text("session.Length");
    case 1:
        return AppLanguages.Text("category.column.running");
    case 2:
        return AppLanguages.Text("category.column.sessions");
    case 3:
        return AppLanguages.Text("category.column.tasks");
    default:
        return "";
    }
}

// --- Selection, focus, size ---

void TCatTree::SelectionChanged() {
    // The clamp comes before everything else because the steps below index the rows with Selected.
    // This also runs after rebuilds and moves that leave the selection where it was, so listeners
    // must accept a notice without a real change.
    ClampIndex(Selected);
    Invalidate();
    if (!HasSelection())
        return;
    if (Mode != CatTreeChooser && Shown)
        Shown->StartCategory = Items[size_t(Selected)].Category;
    SelectionListeners.NotifyViews();
}

void TCatTree::FocusGained() {
    if (Shown)
        Shown->HasFocus = true;
    Invalidate();
}

void TCatTree::FocusLost() {
    if (Shown)
        Shown->HasFocus = false;
    // Losing the focus cancels a drag: the release that follows finds Dragging false and moves
    // nothing.
    Dragging = false;
    Invalidate();
}

void TCatTree::Resized() {
    const bool narrow = width() <= NarrowWidth;
    // A narrow tree takes no input. EnabledWhenWide holds the state to return to once there is
    // room again.
    setEnabled(!narrow && EnabledWhenWide);
    // The scroll bar is switched only when the width crosses the limit, not at every resize.
    if (narrow != Narrow) {
        Narrow = narrow;
        if (Narrow)
            DisableScrollBar();
        else
            EnableScrollBar();
    }
    ColListCtrl::Resized();
}

void TCatTree::OffscreenCreated() {}

// --- Painting ---

TColor TCatTree::RowTextColor(int, int) {
    return clWindowText;
}

TColor TCatTree::RowBackColor(int, int) {
    // Only the name of the selected row is highlighted, never the whole row.
    return clWindow;
}

bool TCatTree::BeginPaintRows(Canvas& canvas) {
    if (!Narrow)
        return true;
    // The list clears the surface after a view that skips the rows; the turned name follows
    // in PaintOverlay.
    canvas.FillRect(Rect(0, 0, canvas.Width(), canvas.Height()));
    return false;
}

void TCatTree::PaintNarrowName(Canvas& canvas) {
    if (!HasSelection())
        return;
    const QFont oldFont = canvas.Font;
    const int oldEscapement = canvas.FontEscapement;
    QFont turned = MakeFont("Arial", 9);
    // Set after the font is made, so the height is fixed in pixels and does not follow the
    // screen's resolution.
    turned.setPixelSize(12);
    canvas.Font = turned;
    canvas.FontEscapement = 900;
    canvas.FontColor = clWindowText;
    canvas.SetBrushStyle(BrushStyle::Clear);
    const AnsiString& name = Items[size_t(Selected)].Category->GetName();
    const int w = canvas.TextWidth(name);
    // The turned text runs upwards from its starting point, so it starts its own width down plus a
    // margin: a name 60 pixels wide starts at y 70 and ends near y 10.
    canvas.TextOut(0, w + 10, name);
    canvas.Font = oldFont;
    canvas.FontEscapement = oldEscapement;
}

// Painting, hovering and pressing all ask here, so the strip at the left edge reacts exactly where
// an icon is drawn. The root has none because its expand box occupies that strip.
bool TCatTree::ShowsRelatedFileIcon(int row) {
    if (Mode == CatTreeChooser || row < 0 || row >= GetCount())
        return false;
    const TreeItem& item = Items[size_t(row)];
    return item.Depth > 0 && item.Category->HasRelatedFile();
}

void TCatTree::DrawCellContent(Canvas& canvas, int row, int column, int left, int top, int right) {
    if (right - left < 5 || row < 0 || row >= GetCount())
        return;
    TreeItem& item = Items[size_t(row)];
    ::Category* c = item.Category;
    const int h = RowHeight;
    if (column == 1) {
        // The text is shortened first and measured afterwards, so a cut value still ends at the
        // right edge.
        const AnsiString text = canvas.EllipsizedText(c->ColumnText(ColumnKind), right - left);
        canvas.TextOut(right - canvas.TextWidth(text), top + 1, text);
        return;
    }
    if (column != 0)
        return;

    // This is where the icon goes; the expand box lies 12 pixels to its left and the name 18 to
    // its right. At depth 2 with left at 0, the box starts at TextMargin + 32, the icon at
    // TextMargin + 44 and the name at TextMargin + 62.
    int x = left + Indent * item.Depth + TextMargin + 12;
    if (!c->Children().empty()) {
        const int x0 = x - 12, x1 = x0 + 8, y0 = top + 4, y1 = y0 + 8;
        const int ym = (y0 + y1) / 2, xm = (x0 + x1) / 2;
        canvas.PenColor = clGray;
        canvas.MoveTo(x0, y0);
        canvas.LineTo(x1, y0);
        canvas.LineTo(x1, y1);
        canvas.LineTo(x0, y1);
        canvas.LineTo(x0, y0);
        canvas.PenColor = clBlack;
        // The horizontal stroke alone makes a minus for an open row; the vertical one below turns
        // it into a plus.
        canvas.MoveTo(x0 + 2, ym);
        canvas.LineTo(x1 - 1, ym);
        if (!item.Expanded) {
            canvas.MoveTo(xm, y0 + 2);
            canvas.LineTo(xm, y1 - 1);
        }
    }
    canvas.SetBrushStyle(BrushStyle::Clear);

    // Outside the full mode the count is taken as 0, so those trees show folders even for
    // categories with tasks.
    const int tasks = Mode == CatTreeFull ? c->TaskCount() : 0;
    if (tasks == 1) {
        const Plan* task = c->FirstTask();
        if (Images)
            Images->Draw(canvas, x, top, task->State == PlanToDo ? ImageTaskToDo : ImageTaskDone);
    } else if (tasks > 1) {
        // Two overlapping sheets: more than one open task.
        canvas.PenColor = clBlack;
        canvas.SetBrushColor(clWhite);
        canvas.Rectangle(Rect(x, top + 1, x + 9, top + 10));
        canvas.Rectangle(Rect(x + 4, top + 5, x + 13, top + 14));
        canvas.SetBrushColor(clWindow);
    } else if (Images) {
        Images->Draw(canvas, x, top, item.Expanded ? ImageFolderOpen : ImageFolderClosed);
    }
    x += 18;

    if (ShowsRelatedFileIcon(row) && Images)
        Images->Draw(canvas, TextMargin, top, row == HoverRow ? ImageDocumentHover : ImageDocument);

    const AnsiString& name = c->GetName();
    // During a drag the selection follows the mouse, so both the dragged row and the possible
    // target are highlighted.
    if (row == Selected || (Dragging && item.Gid == DraggedGid)) {
        canvas.FontColor = clHighlightText;
        canvas.SetBrushColor(clHighlight);
    } else {
        canvas.FontColor = RowTextColor(row, row - Top);
    }
    // Measured on the whole name before it is shortened. The result stays in the row, where
    // CellHasHint reads it, so the hint follows the width of the last painting.
    item.NameFits = right - x >= canvas.TextWidth(name);
    // A name cut at the cell's edge ends in "…"; the whole one is in the row's hint.
    const AnsiString shown = canvas.EllipsizedText(name, right - x);
    const int w = canvas.TextWidth(shown);
    canvas.TextRect(Rect(x - 2, top, right, top + h), x, top + 1, shown);
    canvas.SetBrushStyle(BrushStyle::Clear);

    Period* running = Document ? Document->GetRunningSession() : nullptr;
    // Only the categories the running session names get the clock, not their ancestors. It stands
    // behind the text as shown, shortened or not.
    if (running && Images &&
        std::find(running->Categories.begin(), running->Categories.end(), c) !=
            running->Categories.end())
        Images->Draw(canvas, x + w + 3, top + 1, ImageClock);

    if (row == Selected && hasFocus())
        canvas.DrawFocusRect(Rect(x - 2, top, right, top + h));
}

void TCatTree::PaintOverlay(Canvas& canvas, int y) {
    if (Narrow) {
        PaintNarrowName(canvas);
        return;
    }
    ColListCtrl::PaintOverlay(canvas, y);
    if (!Dragging)
        return;
    ::Category* dragged = LiveCategory(DraggedGid);
    // The category is looked up by id at each painting, so one removed during the drag simply
    // loses its label.
    if (!dragged)
        return;
    canvas.SetBrushStyle(BrushStyle::Clear);
    const AnsiString& name = dragged->GetName();
    const int w = canvas.TextWidth(name);
    // A white label with a dark shadow that follows the mouse.
    canvas.FontColor = clBlack;
    canvas.TextOut(MouseX - w / 2, MouseY - RowHeight / 2, name);
    canvas.FontColor = clWhite;
    canvas.TextOut(MouseX - w / 2 - 1, MouseY - RowHeight / 2 - 1, name);
}

bool TCatTree::CellHasHint(int, int row) {
    return row >= 0 && row < GetCount() && !Items[size_t(row)].NameFits;
}

AnsiString TCatTree::CellHintText(int, int row) {
    return row >= 0 && row < GetCount() ? Items[size_t(row)].Category->GetName() : AnsiString();
}

// --- Mouse ---

void TCatTree::CellMouseDown(int column, int row, Qt::MouseButton button,
                             Qt::KeyboardModifiers shift, int x, int y) {
    const bool doublePress = TakeDoublePress();
    MouseX = x;
    MouseY = y;
    if (row != Selected) {
        // A press below the last row.
        if (button == Qt::RightButton && Mode != CatTreeChooser)
            OpenAddToMenu(x + 14, y - 7);
        return;
    }
    if (!HasSelection())
        return;
    if (Mode != CatTreeChooser && button == Qt::RightButton) {
        ShowMenu(CommandMenu, x, y);
        return;
    }
    if (doublePress) {
        // Listeners may change the rows or the selection, which is why the selection is tested
        // again before the related file is opened.
        DoubleClickListeners.NotifyViews();
        if (Mode != CatTreeChooser && HasSelection() &&
            Items[size_t(Selected)].Category->HasRelatedFile())
            OpenRelatedFile();
        return;
    }
    if (Mode != CatTreeChooser) {
        // The starting point of a possible drag; MouseMove measures from it, and -1 in PressX
        // means that no press is pending.
        PressX = x;
        PressY = y;
    }
    if (button != Qt::LeftButton || shift != Qt::NoModifier || column != 0)
        return;
    const int depth = Items[size_t(row)].Depth;
    // Only where the icon is drawn does the strip at the left edge open the related file.
    if (x < Indent && ShowsRelatedFileIcon(row)) {
        OpenRelatedFile();
        // Opening the file may have changed the rows, so the row is checked again before it is
        // used below.
        if (!HasSelection() || row >= GetCount())
            return;
    }
    // The indentation step that holds the expand box toggles the row: at depth 2 that is x from 33
    // to 47. Elsewhere on the row a press opens a closed category but does not close an open one.
    if (Indent * depth < x && x < Indent * depth + Indent) {
        ToggleRowExpansion(row);
        return;
    }
    if (!Items[size_t(row)].Category->Children().empty() && !Items[size_t(row)].Expanded) {
        ExpandRow(row);
        UpdateLayout();
    }
    // The check box of a category's one open task: show the task, then offer to complete it.
    ::Category* c = Items[size_t(row)].Category;
    // The check box starts 4 pixels inside the icon, which DrawCellContent places 12 rather than
    // 16 pixels after the margin. The two methods must change together.
    const int x0 = SectionLeft(0) + Indent * depth + TextMargin + 16;
    const int y0 = RowToY(Selected) + 1;
    if (Mode == CatTreeFull && x0 < x && x < x0 + 13 && y0 < y && y < y0 + 13 &&
        c->TaskCount() == 1) {
        Plan* task = c->FirstTask();
        if (MainWindowServices* main = MainWindow())
            main->TreeCategoryToTodo(task);
        if (Document)
            Document->SetTaskCompleted(task);
    }
}

void TCatTree::mouseMoveEvent(QMouseEvent* event) {
    // MouseMove receives only the modifiers, so the buttons are noted here before the base class
    // handles the event.
    HeldButtons = event->buttons();
    ColListCtrl::mouseMoveEvent(event);
}

void TCatTree::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    ColListCtrl::MouseMove(shift, x, y);
    MouseX = x;
    MouseY = y;
    if (Mode == CatTreeChooser)
        return;
    const int r = RowAtY(y);
    if (x < Indent && ShowsRelatedFileIcon(r)) {
        // The list is repainted only when the hovered icon changes, not at every movement.
        if (HoverRow != r) {
            HoverRow = r;
            Invalidate();
        }
    } else if (HoverRow != -1) {
        HoverRow = -1;
        Invalidate();
    }
    if (!Dragging && HasSelection() && PressX != -1 && (HeldButtons & Qt::LeftButton)) {
        const int dx = x - PressX, dy = y - PressY;
        // A move of 6 by 6 pixels gives 72 and starts a drag; 8 by 2 gives 68 and does not, so a
        // slightly unsteady click remains a click.
        if (dx * dx + dy * dy > DragStartDistanceSquared) {
            DraggedGid = Items[size_t(Selected)].Gid;
            Dragging = true;
        }
    }
    if (Dragging) {
        // The row under the mouse becomes the selected one, and MouseUp takes it as the target.
        SelectAtY(y);
        Invalidate();
    }
}

void TCatTree::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int) {
    // Cleared before any return, so that no later movement can start a drag from this press.
    PressX = -1;
    HeldButtons = Qt::NoButton;
    if (!Dragging || Mode == CatTreeChooser)
        return;
    Dragging = false;
    Invalidate();
    // Letting go left or right of the tree cancels the drop.
    if (x < 1 || x >= width() || !HasSelection())
        return;
    ::Category* dragged = LiveCategory(DraggedGid);
    if (!dragged)
        return;
    // A refused or declined drop says nothing.
    int reason = 0;
    MoveCategory(dragged, Items[size_t(Selected)].Category, true, reason);
}

bool TCatTree::MoveCategory(::Category* category, ::Category* target, bool confirm, int& reason) {
    // A missing document or category returns false with the reason still 0; CanMoveTo may set its
    // own, and 5 means the user declined.
    reason = 0;
    if (!Document || !category || !target || !category->CanMoveTo(target, reason))
        return false;
    if (confirm) {
        const AnsiString message = Format(AppLanguages.Text("category.MoveConfirm.msg"),
                                          {category->GetName(), target->GetName()});
        if (MessageBox(message, AppLanguages.Text("category.MoveConfirm.caption"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
            reason = 5;
            return false;
        }
    }
    // After a drop the selected row is the target, which thereby opens.
    if (HasSelection())
        Document->ExpandedGids.insert(Items[size_t(Selected)].Gid);
    category->MoveTo(target);
    SelectionChanged();
    Document->fullCalc();
    // The views are told last, after the target is marked open, the category moved and fullCalc
    // run, so what they read is the finished state.
    Document->Views.NotifyViews();
    return true;
}

// --- Keys ---

void TCatTree::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The base class goes first and may move the selection, so the row is read only afterwards.
    // Setting key to 0 marks a key as used up.
    ColListCtrl::KeyDown(key, shift);
    if (!HasSelection())
        return;
    const int r = Selected;
    ::Category* c = Items[size_t(r)].Category;
    switch (key) {
    case Qt::Key_Left:
        // Left first closes an open row and only then, pressed again, goes to the parent. Left and
        // Right return here, in a chooser too, without reaching the commands below.
        if (Items[size_t(r)].Expanded)
            CollapseRow(r);
        else
            SelectParentRow(r);
        Invalidate();
        return;
    case Qt::Key_Right:
        if (!Items[size_t(r)].Expanded) {
            ExpandRow(r);
            UpdateLayout();
        } else {
            // An expanded row always has its first child directly below it.
            Selected = r + 1;
            SelectionChanged();
        }
        Invalidate();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A leaf leaves Enter to the dialog around a chooser.
        if (!c->Children().empty()) {
            ToggleRowExpansion(r);
            key = 0;
        }
        return;
    default:
        break;
    }
    if (Mode == CatTreeChooser)
        return;
    const bool plain = shift == Qt::NoModifier;
    switch (key) {
    case Qt::Key_F10:
        if (shift == Qt::ShiftModifier) {
            key = 0;
            // The menu opens beside the selected row, counted from the first row in view: row 12
            // with Top at 5 gives y 112.
            ShowMenu(CommandMenu, width() / 2, 16 * (r - Top));
        }
        break;
    case Qt::Key_Menu:
        key = 0;
        ShowMenu(CommandMenu, width() / 2, 16 * (r - Top));
        break;
    case Qt::Key_Insert:
        // The shortcut works only where its menu item exists.
        if (plain && AddItem) {
            key = 0;
            AddSubcategory();
        }
        break;
    case Qt::Key_Delete:
        // The root has no parent and so cannot be deleted from the keyboard.
        if (plain && c->HasParent() && DeleteItem) {
            key = 0;
            DeleteSelected();
        }
        break;
    case Qt::Key_F2:
        if (plain) {
            key = 0;
            RenameSelected();
        }
        break;
    case Qt::Key_F4:
        if (plain && c->CanSelect() && FilterItem) {
            key = 0;
            ToggleFilter();
        }
        break;
    case Qt::Key_F5:
        if (plain && ListSessionsItem) {
            key = 0;
            ListSessions();
        }
        break;
    default:
        break;
    }
}
