#pragma once
// The category tree: one category system as an indented tree with expand boxes, icons, the
// category names and a value column (recorded time, running sessions, sessions or open tasks).
// The user picks categories with it, and it carries the category commands (add, rename, move,
// filter, related file, HTML export) in two popup menus and on keys.
//
// Which categories are open lives in the document (HalvaneFile::ExpandedGids), so every tree of
// a document shows the same branches. Rows are rebuilt from the document after every change;
// across a rebuild the tree remembers categories by object id only, because undo or a merging
// save may have freed or re-created the objects the rows pointed at.
#include "document/Doc.h"
#include "platform/core/AnsiString.h"
#include "views/ColListCtrl.h"
#include "views/DocumentObserver.h"

#include <cstdint>
#include <deque>

class CatSys;
class Category;
class HalvaneFile;
class QAction;
class QMenu;
class TCatTree;
class TImageList;

// One shown row.
struct TreeItem {
    ::Category* Category = nullptr;
    TCatTree* Owner = nullptr;
    int32_t Depth = 0;
    bool Expanded = false;
    // The name fitted into its column at the last paint.
    bool NameFits = true;
    // The category's id, taken when the row was made: read instead of the category after the
    // document changed.
    int32_t Gid = -1;
};

// The tree's observer of the document.
class TreeView : public DocumentObserver<catview> {
public:
    TreeView(TCatTree* tree, HalvaneFile* document);

    void Update(doc* source) override;
    void CategoryRemoved(catdoc* source, ::Category* category) override;

    TCatTree* Tree;

protected:
    void DocumentGone() override;
};

// Tree modes.
enum CatTreeMode : int {
    CatTreeFull = 0,       // the administration view: every command
    CatTreeCompact = 1,    // time recording, time entry, add to-do: fewer commands, no task icons
    CatTreeStatistics = 2, // the statistics view
    CatTreeChooser = 3,    // inside a dialog: no menus, keys, drag and drop or related files
};

class TCatTree : public ColListCtrl {
    Q_OBJECT
public:
    TCatTree(QWidget* owner, int mode, HalvaneFile* document, CatSys* system, TImageList* images);
    ~TCatTree() override;

    int GetCount() override;
    void SelectionChanged() override;
    void FocusGained() override;
    void FocusLost() override;
    void Resized() override;
    void OffscreenCreated() override;
    bool BeginPaintRows(Canvas& canvas) override;
    void PaintOverlay(Canvas& canvas, int y) override;
    TColor RowTextColor(int row, int visibleIndex) override;
    TColor RowBackColor(int row, int visibleIndex) override;
    void SetupColumns() override;
    bool CellHasHint(int column, int row) override;
    AnsiString CellHintText(int column, int row) override;
    void CellMouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       int x, int y) override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int top,
                         int right) override;
    // Rebuilds the rows from the document; the selected category stays selected when it is
    // still there.
    virtual void DocumentChanged();

    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

    // Shows `system`: its root row, opened with the branches recorded as open.
    void SetCategorySystem(CatSys* system);
    // Opens the rows down to `category` and selects it; a root or null selects row 0. A
    // category of another system is not found and leaves the selection alone.
    void SelectCategory(::Category* category);
    // Null without a selection.
    ::Category* GetSelectedCategory();
    // What the value column shows: 0 recorded time, 1 running sessions, 2 sessions, 3 tasks.
    void SetColumnKind(int kind);
    static AnsiString ColumnHeaderText(int kind);

    void ExpandRow(int row);
    void CollapseRow(int row);
    bool IsRowExpanded(int row);
    void SelectParentRow(int row);
    // Moves `category` under `target` after Category::CanMoveTo agrees and, with `confirm`, the
    // user says Yes. False with `reason` 1 to 3 (refused) or 5 (not confirmed).
    bool MoveCategory(::Category* category, ::Category* target, bool confirm, int& reason);
    // Drops the rows of `category` and its shown subtree before the category goes away.
    void RemoveCategoryRows(::Category* category);
    // Sets the caption of the hosting panel's label to the root's name.
    void SyncPanelLabel();
    // The document is gone: the tree shows nothing and touches nothing of it any more.
    void DocumentDestroyed();

    // The category commands; each acts on the selected category and does nothing without one.
    void PopupOpening();
    void AddSubcategory();
    void DeleteSelected();
    void RenameSelected();
    void MoveSelected();
    void MoveSessions();
    void ToggleFilter();
    // Opens the session list window on the selected category's own sessions.
    void ListSessions();
    void OpenRelatedFile();
    void ToggleRelatedFile();
    void ExportHtml();
    void AddToSystemClick();

    // A chooser tree (mode 3) of `start`'s system with `start` selected, in a new list panel
    // that fills `host`. The panel, and with it the tree, belongs to `host`.
    static TCatTree* MakeChooser(QWidget* host, HalvaneFile* document, ::Category* start,
                                 TImageList* images);

    // The system shown now; null before SetupColumns or when the system is gone.
    CatSys* ShownSystem() const { return Shown; }
    // Whether the related-file icon is drawn in `row` (and so may be clicked).
    bool ShowsRelatedFileIcon(int row);

    doc SelectionListeners;
    doc DoubleClickListeners;
    TreeView View;
    TImageList* Images;
    bool Narrow = false;
    bool EnabledWhenWide = true;
    uint8_t Mode;
    // The items of CommandMenu; null where the mode has no such item.
    QAction* OpenRelatedItem = nullptr;
    QAction* RelatedFileItem = nullptr;
    QAction* AddItem = nullptr;
    QAction* RenameItem = nullptr;
    QAction* DeleteItem = nullptr;
    QAction* MoveSessionsItem = nullptr;
    QAction* MoveItem = nullptr;
    QAction* FilterItem = nullptr;
    QAction* ListSessionsItem = nullptr;
    QAction* ExportItem = nullptr;
    int32_t NameColumn = 0;
    int32_t ValueColumn = 1;
    QMenu* CommandMenu = nullptr;
    QMenu* AddToMenu = nullptr;
    HalvaneFile* Document;
    std::deque<TreeItem> Items;
    int32_t HoverRow = -1;
    uint8_t ColumnKind = 0;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    int32_t PressX = -1;
    int32_t PressY = 0;
    // The id of the category being dragged.
    int32_t DraggedGid = -1;
    bool Dragging = false;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildMenus();
    void ShowMenu(QMenu* menu, int x, int y);
    void OpenAddToMenu(int x, int y);
    // The category with this id while it is a live category of the document, else null.
    ::Category* LiveCategory(int32_t gid) const;
    // The system with this id while the document holds it, else null.
    CatSys* LiveSystem(int32_t gid) const;
    void ToggleRowExpansion(int row);
    // The selected name turned upwards, all a narrow tree shows.
    void PaintNarrowName(Canvas& canvas);

    CatSys* Shown = nullptr;
    int32_t ShownGid = -1;
    int32_t GivenGid = -1;
    CatSys* Given;
    // The press being handled is the second of a double click.
    Qt::MouseButtons HeldButtons;
};
