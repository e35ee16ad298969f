#pragma once
// A list with columns: the columns are the sections of a header above the list. Each cell is
// clipped to its section, column lines are drawn along the sections' right edges, cells give
// hints and mouse events, and the sections are refitted to the client width.
#include "platform/gui/HeaderControl.h"
#include "views/ColInfo.h"
#include "views/ColumnWidths.h"
#include "views/ListCtrl.h"

#include <vector>

class ColListCtrl : public ListCtrl {
    Q_OBJECT
public:
    explicit ColListCtrl(QWidget* parent = nullptr);

    void DrawRow(Canvas& canvas, int row, int y) override;
    void PaintOverlay(Canvas& canvas, int y) override;
    void HorzScrolled() override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;

    virtual void ColumnsResized();
    // Called once by the panel that hosts the list; views call AddColumn here.
    virtual void SetupColumns();
    virtual bool CellHasHint(int column, int row);
    virtual AnsiString CellHintText(int column, int row);
    virtual void CellMouseDown(int column, int row, Qt::MouseButton button,
                               Qt::KeyboardModifiers shift, int x, int y);
    virtual void ColumnMouseDown(int column);
    // Paints a cell's content with brush, text colour and clip already set; `column` is the
    // column id, `right` the last pixel column of the cell.
    virtual void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right);
    virtual void DrawCell(Canvas& canvas, int row, int column, int left, int y, int right);
    virtual bool HasColumnLine(int row, int column);
    virtual void ColumnClicked(int section);

    int AddColumn(const AnsiString& caption, int widthUnits);
    // Adds a column whose default width holds `caption` in the header and each of `contents` in
    // a cell with `extra` pixels beside the text (an icon), measured with the fonts in use;
    // fitting does not squeeze it below that while other columns can give up the room.
    int AddFittedColumn(const AnsiString& caption, const std::vector<AnsiString>& contents,
                        int extra = 0);
    // The pixels the column at header position `position` needs (0: none).
    virtual int NeededWidth(int position) const;
    // The pixels the sections need side by side: each its need, the widest text now in it, and
    // at least its whole caption.
    int NeededSectionsWidth() const;
    // The pixels the widest text now in the column at header position `position` takes with the
    // room beside it, -1 when not known. A fit gives room a column's texts leave to columns
    // whose texts are cut.
    virtual int ContentWidth(int position) const;
    // Makes `header` the list's column header and binds its events.
    void AttachHeader(QWidget* panel, THeaderControl* header);
    // Header sections (1 without a header).
    int ColumnCount() const;
    int SectionLeft(int i) const;
    // The id of the column shown at header position `position` (DisplayOrder maps them; a
    // position it does not cover shows the column of the same number).
    int ColumnIdAt(int position) const;
    // The section strictly containing x (-1 for none, 0 without a header).
    int ColumnAtX(int x) const;
    void ClipToCell(Canvas& canvas, int position, int y);
    // Fits the sections to the client width; every section keeps at least 5 pixels (or its
    // caption cut short, see KeepCaptionRoom), and the width it needs (up to the width it was
    // given) while the others can spare it; then the room some columns' texts leave goes to
    // columns whose texts are cut.
    void FitColumns();
    // The width a stored layout keeps for section `position`: while the header shows a fit that
    // had to hold columns at their minimum, the width the user gave it, not the squeezed one.
    int WidthToKeep(int position) const;
    // The sections' present widths were set from outside (a stored layout): the next fit starts
    // from them.
    void TakeSectionWidths();
    void UpdateLayout();
    void DisableHeaderClicks();

    THeaderControl* Header = nullptr;
    int TextMargin = 2;
    int HintRow = 0;
    int HintColumn = 0;
    std::vector<ColInfo> Columns;
    std::vector<int> DisplayOrder;
    int PrevSelected = 0;
    // Off: a section can only grow at its right neighbour's expense (dragging a divider moves
    // pixels between the two, and fitting caps each section's maximum width accordingly). On: a
    // drag changes the dragged section alone and the sections are fitted to the client width
    // when it ends; fitting sets no maximum widths.
    bool FreeSectionWidths = false;
    // On: fitting keeps every section room for its caption cut short ("…") before it keeps the
    // columns' needs, so no column is left blank. Off: a section may go down to 5 pixels.
    bool KeepCaptionRoom = false;
    bool KeepHeaderClicks = false;

protected:
    void ClientWidthChanged() override;

private:
    void SectionTrack(THeaderSection* section, int width);
    std::vector<int> SectionWidths() const;
    FitStart Fits;
    // The last fit held a column at its minimum width: its result lost the proportions.
    bool Squeezed = false;
};
