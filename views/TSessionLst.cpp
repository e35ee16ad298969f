/*
 * Shows the document's filtered sessions in a tree used as a flat table, with row 0 for the last
 * session of the filtered list; SessionAt does this reversal for the other methods. The model
 * supplies the rows, the tree paints each cell, and the delegate then has PaintCell draw the day
 * bar, time span or category path on top. Columns are made once in the constructor, and a category
 * column's distance from FirstCategoryColumn is the index of its category system. Moving and
 * deleting note session ids before a dialog opens and look them up again afterwards. FitColumns
 * shares out the width at each resize.
 */
#include "views/TSessionLst.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/ColumnWidths.h"
#include "views/MainWindowServices.h"
#include "views/SessionColumns.h"
#include "views/SessionListModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PixelsPerWidthUnit = 40;
// The frame writes its own texts this far in from a cell's left edge.
constexpr int FrameTextMargin = 4;
// The day separator's grey, RGB(128, 128, 128).
constexpr TColor DaySeparatorColor = 0x808080;

int DayOf(TDateTime t) {
    return DayNumberOf(t);
}

} // namespace

// Lets the tree paint a cell as usual (background, selection, the length text), then adds the
// frame's own painting on top.
class SessionCellPainter : public QStyledItemDelegate {
public:
    // The frame is the parent because a Qt view does not take ownership of its delegate.
    SessionCellPainter(TSessionLst* frame) : QStyledItemDelegate(frame), Frame(frame) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // The clip, pen and brush set for this cell must not carry over to the cells painted next.
        painter->save();
        PainterCanvas canvas(*painter, painter->device()->width(), painter->device()->height());
        canvas.Font = option.font;
        // PaintCell uses this colour for the day bar as well as for texts, so both stay readable
        // on a selected row.
        canvas.FontColor = option.state & QStyle::State_Selected ? clHighlightText : clWindowText;
        const QRect r = option.rect;
        // Right and bottom are the edges just past the cell, while QRect::right() is one less: a
        // cell at 10 and 100 wide ends at 110 here, not 109.
        const TRect cell = Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        canvas.SetClipRect(cell);
        Frame->PaintCell(canvas, index.row(), index.column(), cell);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The painted texts start two pixels down, and the day separator takes the row's last
        // pixel line: a row is high enough for both.
        size.setHeight(std::max(size.height(), Frame->TextRowHeight()));
        return size;
    }

private:
    TSessionLst* Frame;
};

// --- TSessionLstView ---

TSessionLstView::TSessionLstView(TSessionLst* frame, HalvaneFile* document)
    : DocumentObserver(document), Frame(frame) {}

void TSessionLstView::Update(doc*) {
    Frame->UpdateRowCount();
    Frame->update();
}

void TSessionLstView::DocumentGone() {
    // The frame shows no rows from now on.
    Frame->Document = nullptr;
    // The count is taken through the observer's own Document, not the frame's pointer cleared
    // above, so both must be null for the list to become empty.
    Frame->UpdateRowCount();
}

// --- TSessionLst ---

TSessionLst::TSessionLst(QWidget* owner, HalvaneFile* document, TImageList* images)
    : QFrame(owner), vt(new QTreeView(this)), View(this, document), Document(document),
      Images(images), Model(new SessionListModel(this)) {
    vt->setObjectName("vt");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vt);
    QFont font = MakeFont("Arial", 10);
    // The pixel size replaces the 10 points, so the text height in pixels does not depend on the
    // screen's resolution.
    font.setPixelSize(13);
    vt->setFont(font);
    vt->header()->setFont(font);
    vt->setRootIsDecorated(false);
    vt->setIndentation(0);
    // The tree then takes one row's height for all; ContentWidth relies on this when it divides
    // the shown height by a single row height.
    vt->setUniformRowHeights(true);
    vt->setItemsExpandable(false);
    vt->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vt->setSelectionBehavior(QAbstractItemView::SelectRows);
    vt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Dragging a section changes only its visual place. The column numbers used here are the
    // logical ones and stay valid.
    vt->header()->setSectionsMovable(true);
    vt->header()->setSectionResizeMode(QHeaderView::Interactive);
    vt->header()->setStretchLastSection(false);
    // The header's own least width follows the widest character of its font; the widths here
    // are the frame's to decide, down to the pixel that fitting keeps.
    vt->header()->setMinimumSectionSize(1);
    // The captions come cut to their sections already (HeaderCaption).
    vt->header()->setTextElideMode(Qt::ElideNone);
    vt->setItemDelegate(new SessionCellPainter(this));
    // Must come before the first AddColumn, which sizes header sections, and the header has none
    // without a model.
    vt->setModel(Model);
    // Keys arrive at the tree itself, mouse events and resizes of the painted area at its
    // viewport, so both are watched.
    vt->installEventFilter(this);
    vt->viewport()->installEventFilter(this);

    CatSysCount = Document ? int(Document->CatSystems.size()) : 0;
    // The empty id makes AddColumn hide this column, which takes index 0.
    AddColumn("HIDDEN", 1, "");
    SpanGroupColumn = AddFittedColumn(DayBarCaption(), {}, 0, "SPANGRP");
    // A running session's time span follows the clock icon.
    SpanTextColumn =
        AddFittedColumn(AppLanguages.Text("TimeSpan"), {UsualTimeSpanText()}, ClockRoom, "SPANTXT");
    LengthColumn =
        AddFittedColumn(AppLanguages.Text("session.Length"), {UsualLengthText()}, 0, "LEN");
    // After the hidden column 0 come the day bar at 1, the span at 2 and the length at 3, so
    // category system 0 has column 4. The category columns must stay one unbroken block at the
    // end, since the index of a system is found by subtraction.
    FirstCategoryColumn = LengthColumn + 1;
    for (int k = 0; k < CatSysCount; ++k) {
        const Category* root = Document->CatSystems[size_t(k)]->GetRoot();
        // A system without a root still gets its column, with an empty caption; leaving it out
        // would shift the columns of the systems after it.
        AddColumn(root ? root->GetName() : AnsiString(), 3, std::to_string(k) + "CAT");
    }
    UpdateRowCount();
    update();
    if (SessionCount() > 0)
        FocusRow(0, SpanTextColumn);
}

TSessionLst::~TSessionLst() {
    // The tree asks the model, and the model the frame, while it goes: it must go first.
    QTreeView* tree = vt;
    // Deleting the tree can still send events to the frame; the null pointer tells resizeEvent and
    // eventFilter to keep away from it.
    vt = nullptr;
    tree->viewport()->removeEventFilter(this);
    tree->removeEventFilter(this);
    delete tree;
}

// The entry goes into ColumnList before the model is told, and the header is sized only after
// that. A width of 3 units becomes 120 pixels.
int TSessionLst::AddColumn(const AnsiString& caption, int widthUnits, const AnsiString& id) {
    ColumnList.push_back({caption, widthUnits * PixelsPerWidthUnit, id});
    Model->ColumnAdded();
    const int index = int(ColumnList.size()) - 1;
    vt->header()->resizeSection(index, ColumnList.back().Width);
    vt->setColumnHidden(index, id.empty());
    return index;
}

int TSessionLst::AddFittedColumn(const AnsiString& caption, const std::vector<AnsiString>& contents,
                                 int extra, const AnsiString& id) {
    // The tree its length a focus margin and a pixel in; the frame its own texts
    // FrameTextMargin in.
    const QStyle* style = vt->style();
    // The larger of the two margins serves for both painters: a focus margin of 2 gives 3 for the
    // tree, so 4 counts; a focus margin of 5 gives 6.
    const int cellMargin = std::max(
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vt) + 1, FrameTextMargin);
    const int needed = NeededColumnWidth(vt->header()->font(), caption, TreeHeaderRoom(),
                                         vt->font(), contents, CellRoom(cellMargin, extra));
    const int index = AddColumn(caption, 0, id);
    // The column was added with width 0 and gets its measured width here. NeededWidth keeps that
    // measure for FitColumns, as Width alone does not mark a column as fitted to its contents.
    ColumnList.back().Width = needed;
    ColumnList.back().NeededWidth = needed;
    vt->header()->resizeSection(index, needed);
    return index;
}

int TSessionLst::TreeHeaderRoom() const {
    // The tree's header writes its caption a header margin in from each side (at least as far
    // as the lists' own header does) and draws a line on either side.
    return std::max(2 * vt->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, vt),
                    THeaderControl::CaptionPadding) +
           2 * ColumnLineRoom;
}

// The result is -1 for a column that is not measured here (the hidden one, the day bar, the
// length) and 0 for a measured one with nothing to show; FitColumns treats the two differently.
// Only the rows on screen are measured, so the cost does not grow with the list.
int TSessionLst::ContentWidth(int column) const {
    const int k = column - FirstCategoryColumn;
    if (column != SpanTextColumn && (k < 0 || k >= CatSysCount))
        return -1;
    // Before the tree has laid out its rows, the first rows are the ones it will show.
    const QModelIndex top = vt->indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : 0;
    const int rowHeight =
        std::max(1, top.isValid() ? vt->visualRect(top).height() : TextRowHeight());
    const int shownHeight = std::max(vt->viewport()->height(), height());
    // One row more than fits is included, for a row partly visible at the bottom: from row 10,
    // with 200 pixels and rows of 20, rows 10 to 20 are measured. Without sessions this is -1 and
    // the loop does not run.
    const int last = std::min(SessionCount() - 1, first + shownHeight / rowHeight);
    const TextMeasure& measure = CurrentTextMeasure();
    int widest = 0;
    for (int row = first; row <= last; ++row) {
        const Period* s = SessionAt(row);
        if (!s)
            continue;
        // As PaintCell writes them: the time span FrameTextMargin in after the clock of a running
        // session and as far from the right edge; a category path 5 pixels narrower than its cell.
        if (column == SpanTextColumn) {
            widest = std::max(widest, TimeSpanWidth(*s, measure, vt->font()) + 2 * FrameTextMargin);
        } else if (size_t(k) < s->Categories.size() && s->Categories[size_t(k)]) {
            widest = std::max(widest,
                              CategoryPathWidth(s->Categories[size_t(k)], measure, vt->font()) + 5);
        }
    }
    return widest;
}

AnsiString TSessionLst::HeaderCaption(int column) const {
    if (column < 0 || column >= int(ColumnList.size()))
        return "";
    return EllipsizedText(CurrentTextMeasure(), vt->header()->font(),
                          ColumnList[size_t(column)].Caption,
                          vt->header()->sectionSize(column) - TreeHeaderRoom());
}

int TSessionLst::SessionCount() const {
    return View.Document ? int(View.Document->FilteredSessions.size()) : 0;
}

// With 5 sessions, row 0 is element 4 and row 4 is element 0. Any row out of range gives null, and
// callers count on that when they ask for the row before the first or after the last.
Period* TSessionLst::SessionAt(int i) const {
    const int count = SessionCount();
    if (i < 0 || i >= count)
        return nullptr;
    return View.Document->FilteredSessions[size_t(count - 1 - i)];
}

void TSessionLst::UpdateRowCount() {
    Model->SetRowCount(SessionCount());
}

AnsiString TSessionLst::CellText(int row, int column) const {
    const Period* s = SessionAt(row);
    if (!s)
        return "0";
    if (column == SpanTextColumn)
        return s->TimeSpanText();
    if (column == LengthColumn)
        return s->LengthText();
    return "";
}

std::vector<int> TSessionLst::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : vt->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no order. DeleteSelected needs the topmost row in front and the
    // lowest at the back, and ActivateCell starts its dialog from the topmost.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TSessionLst::FocusedColumn() const {
    const QModelIndex current = vt->currentIndex();
    // ActivateCell does nothing for -1, so Enter without a current cell has no effect.
    return current.isValid() ? current.column() : -1;
}

// The whole row is selected and any earlier selection dropped, while the current cell keeps the
// column, which decides what Enter does next.
void TSessionLst::FocusRow(int row, int column) {
    const QModelIndex index = Model->index(row, column);
    vt->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
}

// --- Commands ---

void TSessionLst::ActivateCell(int column) {
    // The column decides the command: the day bar, span and length open a session for editing, and
    // only when exactly one row is selected; a category column moves all the selected sessions.
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !Document)
        return;
    if (column == SpanGroupColumn || column == SpanTextColumn || column == LengthColumn) {
        if (rows.size() != 1)
            return;
        Period* session = SessionAt(rows[0]);
        MainWindowServices* main = MainWindow();
        if (session && main)
            main->EditSession(session);
        return;
    }
    const int k = column - FirstCategoryColumn;
    // Two limits are checked because CatSysCount dates from the constructor, while the document
    // may hold fewer category systems by now.
    if (k < 0 || k >= CatSysCount || size_t(k) >= Document->CatSystems.size())
        return;
    // The sessions are taken now by id: every move notifies, rows follow the document's order,
    // and the document may change while the dialog is open.
    std::vector<int32_t> sessionGids;
    for (int row : rows)
        if (Period* s = SessionAt(row))
            sessionGids.push_back(s->Gid);
    if (sessionGids.empty())
        return;
    const Period* first = SessionAt(rows[0]);
    CatSys* system = Document->CatSystems[size_t(k)];
    // The dialog opens at the category of the topmost selected session, or at the root of the
    // clicked column's system when that session has none there.
    Category* start =
        first && size_t(k) < first->Categories.size() ? first->Categories[size_t(k)] : nullptr;
    if (!start)
        start = system->GetRoot();
    MainWindowServices* main = MainWindow();
    if (!main || !start)
        return;
    Category* chosen = main->ChooseCategory(start, AppLanguages.Text("session.move.info"),
                                            AppLanguages.Text("session.move.caption"));
    // DocumentGone may have run while the dialog was open, so the pointer is tested again.
    if (!chosen || !Document)
        return;
    // The chosen category need not belong to the clicked column's system, so its own index is
    // looked up: a category of system 2 chosen from the column of system 0 is compared with
    // Categories[2].
    const auto systemAt =
        std::find(Document->CatSystems.begin(), Document->CatSystems.end(), chosen->GetCatSys());
    if (systemAt == Document->CatSystems.end())
        return;
    const size_t index = size_t(systemAt - Document->CatSystems.begin());
    std::vector<Period*> moving;
    // Sessions that have gone, or already have the chosen category, are left out. If none remains,
    // nothing is recalculated and no view is notified.
    for (int32_t gid : sessionGids)
        if (Period* s = Document->FindLive<Period>(gid))
            if (index >= s->Categories.size() || s->Categories[index] != chosen)
                moving.push_back(s);
    if (moving.empty())
        return;
    for (Period* s : moving)
        Document->MoveSessionCategory(s, chosen->GetCatSys(), chosen);
    // Done once after the last move, and before the views are notified, so that they read
    // recalculated values.
    Document->fullCalc();
    Document->Views.NotifyViews();
}

void TSessionLst::DeleteSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !Document)
        return;
    // Remembered by id: deletions renumber the rows, and the document may change while the
    // question is open.
    std::vector<int32_t> sessionGids;
    for (int row : rows)
        if (Period* s = SessionAt(row))
            sessionGids.push_back(s->Gid);
    // The focus goes to the session below the lowest selected row, else to the one above the
    // topmost: with rows 2 and 3 selected that is row 4, or row 1 when row 3 is the last. With
    // every row selected there is no neighbour.
    const Period* next = SessionAt(rows.back() + 1);
    if (!next)
        next = SessionAt(rows.front() - 1);
    const int32_t focusGid = next ? next->Gid : -1;
    if (MessageBox(AppLanguages.Text("session.ConfirmDelete"), AppLanguages.Text("Delete"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!Document)
        return;
    std::vector<Period*> sessions;
    for (int32_t gid : sessionGids)
        if (Period* s = Document->FindLive<Period>(gid))
            sessions.push_back(s);
    if (sessions.empty())
        return;
    // The running session is dealt with before the first deletion, while its pointer is still
    // valid.
    Period* running = Document->GetRunningSession();
    if (running && std::find(sessions.begin(), sessions.end(), running) != sessions.end()) {
        if (MainWindowServices* main = MainWindow())
            main->StopSession();
        else
            Document->EditSession(running);
    }
    // Read before the deletions, which can take the current cell away with its row.
    const int column = FocusedColumn() >= 0 ? FocusedColumn() : SpanTextColumn;
    // A selection is of rows, not sessions: once rows move up, the same row can show a session
    // that was never selected.
    vt->selectionModel()->clearSelection();
    for (Period* s : sessions)
        Document->DeleteSession(s);
    const Period* focusNext = Document->FindLive<Period>(focusGid);
    if (!focusNext)
        return;
    // The row is searched for because its number has changed: with rows 2 and 3 deleted, the
    // session of row 4 is now at row 2.
    for (int row = 0; row < SessionCount(); ++row) {
        if (SessionAt(row) == focusNext) {
            FocusRow(row, column);
            break;
        }
    }
}

void TSessionLst::FitColumns() {
    // Hidden columns count as 0 pixels wide: showing one is a new start.
    std::vector<int> shown;
    for (int i = 0; i < int(ColumnList.size()); ++i)
        shown.push_back(vt->isColumnHidden(i) ? 0 : vt->header()->sectionSize(i));
    // Scaling starts from what Fits gives for the widths on screen, which Remember stores at the
    // end beside the fitted result. Scaling fitted widths again at each resize would let rounding
    // add up.
    const std::vector<int> start = Fits.From(shown);
    int total = 0;
    for (int i = 0; i < int(start.size()); ++i)
        if (!vt->isColumnHidden(i))
            total += start[size_t(i)];
    // Guards the division below, and also ensures that a column is shown, without which
    // widths.back() would have no element.
    if (total == 0)
        return;
    const int w = vt->viewport()->width();
    if (w < 200)
        return;
    const double f = double(w) / double(total);
    std::vector<int> columns, widths, needs, floors, contents;
    int sum = 0;
    for (int i = 0; i < int(ColumnList.size()); ++i) {
        if (vt->isColumnHidden(i))
            continue;
        // Starting widths of 100, 120 and 80 in a view of 401 become 133, 160 and 106; the 2
        // pixels lost to truncation make the last one 108.
        const int width = int(std::trunc(start[size_t(i)] * f));
        // The lists hold shown columns only, so position and column number differ: with column 0
        // hidden, entry 0 belongs to column 1.
        columns.push_back(i);
        widths.push_back(width);
        needs.push_back(ColumnList[size_t(i)].NeededWidth);
        floors.push_back(
            std::max(1, CaptionFloor(vt->header()->font(), ColumnList[size_t(i)].Caption,
                                     TreeHeaderRoom())));
        const int content = ContentWidth(i);
        // Content narrower than the caption's floor is raised to it, but -1 is passed on
        // unchanged, so that an unmeasured column is not taken for an empty one.
        contents.push_back(content < 0 ? -1 : std::max(content, floors.back()));
        sum += width;
    }
    // The truncated pixels go to the last column.
    widths.back() += w - sum;
    FitColumnWidths(widths, w, needs, floors, contents);
    for (size_t k = 0; k < columns.size(); ++k)
        vt->header()->resizeSection(columns[k], widths[k]);
    std::vector<int> fitted;
    // Read back from the header instead of copied from the computed widths, because the next call
    // compares with what the header reports.
    for (int i = 0; i < int(ColumnList.size()); ++i)
        fitted.push_back(vt->isColumnHidden(i) ? 0 : vt->header()->sectionSize(i));
    Fits.Remember(start, fitted);
}

void TSessionLst::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (vt)
        FitColumns();
}

bool TSessionLst::eventFilter(QObject* watched, QEvent* event) {
    if (!vt)
        return QFrame::eventFilter(watched, event);
    if (watched == vt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guarded([this] { ActivateCell(FocusedColumn()); })();
            // Returning true keeps the key from the tree, which would otherwise handle it in its
            // own way as well.
            return true;
        }
        if (key == Qt::Key_Delete) {
            Guarded([this] { DeleteSelected(); })();
            return true;
        }
    }
    if (watched == vt->viewport() && event->type() == QEvent::Resize) {
        // The list's own width decides, and it is settled only once the tree is laid out.
        FitColumns();
        // The viewport must still get its resize event, so it is not held back.
        return false;
    }
    if (watched == vt->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The press before it has made the clicked cell the current one.
        Guarded([this] { ActivateCell(FocusedColumn()); })();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// --- Painting ---

void TSessionLst::PaintCell(Canvas& canvas, int row, int column, const TRect& cell) {
    const Period* s = SessionAt(row);
    if (!s)
        return;
    int left = cell.Left;
    const int top = cell.Top, width = cell.Width(), height = cell.Height();
    const int innerWidth = width - 5;

    // Each cell of the row draws its own piece on its last pixel line, and together they form one
    // line across: a cell at 40 and 20 high draws at 59. The bottom row has no next session and
    // gets none.
    if (const Period* next = SessionAt(row + 1); next && DayOf(s->Start) != DayOf(next->Start)) {
        canvas.PenColor = DaySeparatorColor;
        canvas.MoveTo(left, top + height - 1);
        canvas.LineTo(left + width, top + height - 1);
    }

    if (column == SpanGroupColumn) {
        const int day = DayOf(s->Start);
        const int x1 = left + TimeOfDaySlot(width, day, s->Start);
        // Both ends are measured against the day the session started, even when it stops after
        // midnight.
        const int x2 = left + TimeOfDaySlot(width, day, s->GetStopTime());
        canvas.SetBrushColor(canvas.FontColor);
        canvas.PenColor = canvas.FontColor;
        const int y = top + height / 2 - 2;
        // The extra pixel keeps the bar visible when start and stop fall on the same slot. In a
        // row at 40 and 20 high it covers 48 to 51.
        canvas.FillRect(Rect(x1, y, x2 + 1, y + 4));
    } else if (column == SpanTextColumn) {
        if (!s->Stopped) {
            if (Images)
                Images->Draw(canvas, left + 4, top + (height - 16) / 2, ImageClock, true);
            // Moving the left edge shifts the text past the clock and also narrows the room it is
            // shortened to, since that is counted from the cell's right edge.
            left += ClockRoom;
        }
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.TextOut(left + 4, top + 2,
                       canvas.EllipsizedText(s->TimeSpanText(true), cell.Right - left - 4));
    } else {
        const int k = column - FirstCategoryColumn;
        // The length column ends here too, as its number lies before the category columns; the
        // tree has already drawn its text.
        if (k < 0 || k >= CatSysCount || size_t(k) >= s->Categories.size() ||
            !s->Categories[size_t(k)])
            return;
        canvas.SetBrushStyle(BrushStyle::Clear);
        bool complete = true;
        AnsiString full;
        const AnsiString text = CategoryPathText(s->Categories[size_t(k)], CurrentTextMeasure(),
                                                 canvas.Font, innerWidth, complete, full);
        // The category's own name stays even when it alone is too wide; then it is shortened.
        canvas.TextOut(left + 4, top + 2, canvas.EllipsizedText(text, innerWidth));
    }
}

int TSessionLst::TextRowHeight() const {
    return CurrentTextMeasure().TextHeight(vt->font()) + 4;
}
