#pragma once
// The session list of the administration view: what lies at the categories chosen in the trees.
// Its rows are the document's time-spending rows: one per sub-category of a chosen category (a
// bucket with the time summed under it) and one per session filed exactly at the chosen
// categories. From here the user edits, deletes, renames, moves and browses, and starts new
// sessions through the main window.
#include "views/ColListCtrl.h"
#include "views/DocumentObserver.h"

#include <cstdint>

class HalvaneFile;
class NavSession;
class Period;
class QMenu;
class ResourceMap;
class SessionCtrl;
class TImageList;
class UsedResource;

// The list's observer of the document: it hears every edit and every rebuild of the rows.
class SessionView : public DocumentObserver<> {
public:
    SessionView(SessionCtrl* owner, HalvaneFile* document);

    void Update(doc* source) override;

    SessionCtrl* Owner;

protected:
    void DocumentGone() override;
};

class SessionCtrl : public ColListCtrl {
    Q_OBJECT
public:
    // `images` is the main window's shared list; `navigation` (may be null) takes Backspace.
    SessionCtrl(QWidget* owner, HalvaneFile* document, TImageList* images, NavSession* navigation);

    int GetCount() override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) override;
    int ContentWidth(int position) const override;
    void CellMouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       int x, int y) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

    // The commands; each acts on the selected row and does nothing without one.
    void OpenSelected();
    void DeleteSelected();
    void RenameSelected();
    // Moves the selected session to another category of system `k`.
    void MoveSelectedSession(int k);
    // Rebuilds the row menu for the selected row and shows it at the screen point (sx, sy).
    void ShowPopup(int sx, int sy);

    // The row's session, or null when the row is no session (or no row).
    Period* SessionAt(int row);
    // The row's bucket, or null.
    ResourceMap* BucketAt(int row);

    TImageList* Images;
    NavSession* Navigation;
    QMenu* PopupMenu;
    int32_t DescriptionColumn = 0;
    int32_t CostColumn = 1;
    int32_t StopColumn = 2;
    int32_t LengthColumn = 3;
    HalvaneFile* Document;
    SessionView View;

private:
    UsedResource* RowAt(int row);
    // The menu for a press below the rows: add a session by hand, or start recording.
    void ShowAddMenu(int sx, int sy);
    // The press being handled is the second of a double click.
};
