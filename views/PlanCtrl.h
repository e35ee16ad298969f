#pragma once
// The to-do list: the document's visible tasks as a grid, one row per task (state, priority,
// text, due date, one category column per system). A header click sorts by that column; state,
// priority, text, due date and categories are changed in place or through a popup menu. When the
// trees' choice changes the list keeps, or moves, its selection to a task that lies on the
// chosen categories.
#include "platform/core/AnsiString.h"
#include "views/DocumentObserver.h"
#include "views/GridCtrl.h"

#include <cstdint>
#include <map>
#include <utility>

class HalvaneFile;
class Plan;
class PlanCtrl;
class QMenu;
class TImageList;

class PlanView : public DocumentObserver<> {
public:
    PlanView(PlanCtrl* owner, HalvaneFile* document);

    void Update(doc* source) override;

    PlanCtrl* Owner;

protected:
    void DocumentGone() override;
};

class PlanCtrl : public GridCtrl {
    Q_OBJECT
public:
    // `todoView` is set in the to-do list view and chooses the first item of the row menu;
    // `images` is the main window's shared list.
    PlanCtrl(QWidget* owner, HalvaneFile* document, bool todoView, TImageList* images = nullptr);

    int GetCount() override;
    bool CanRestoreSelection() override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) override;
    int ContentWidth(int position) const override;
    bool CellHasHint(int column, int row) override;
    AnsiString CellHintText(int column, int row) override;
    void CellMouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       int x, int y) override;
    void ColumnClicked(int section) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

    // The task of the selected row; null without a valid selection.
    Plan* GetSelectedTask();
    // Selects the task's row; a task that is not listed is reported and the selection stays.
    void SelectTask(Plan* task);
    // Keeps the selection on a task at the chosen categories, or moves it to the nearest one.
    void SelectDefaultTask();
    // Parent steps from the chosen categories up to the row's task's categories, summed over
    // the systems with a chosen category; -1 when the task does not lie on them.
    int32_t TaskDistance(int row);

    // The commands; each acts on the selected task and does nothing without one.
    void ShowTaskCategories();
    void EditCurrentCell();
    void EditExtraText();
    // Sets the priority `priority` (1 to 9).
    void PriorityChosen(int priority);
    // Moves the task to another category of system `k`.
    void MoveSelectedTask(int k);
    void ToggleCompleted();
    void ShowProperties();
    void DeleteSelected();
    // Rebuilds the row menu for `task` and shows it at the screen point (sx, sy).
    void ShowPopup(Plan* task, int sx, int sy);
    // The nine priorities at the screen point (sx, sy).
    void ShowPriorityMenu(int sx, int sy);

    // Full texts of cells whose text was shortened, by (row, column id).
    std::map<std::pair<int, int>, AnsiString> Hints;
    bool TodoView;
    HalvaneFile* Document;
    int32_t FirstSystemColumn = -1;
    int32_t SystemCount = 0;
    int32_t StateColumn = -1;
    int32_t PriorityColumn = -1;
    int32_t ExtraTextColumn = -1;
    int32_t DueDateColumn = -1;
    QMenu* PopupMenu;
    bool SelectingCategories = false;
    QMenu* PriorityMenu = nullptr;
    TImageList* Images;
    PlanView View;

private:
    Plan* TaskAt(int row);
    // A task still in the document, looked up by id after a dialog.
    Plan* LiveTask(int32_t gid) const;
    QPoint MenuPointForKeys();
};
