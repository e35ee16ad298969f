#include "views/ColListCtrl.h"

#include "platform/gui/Hints.h"
#include "platform/gui/TextMeasure.h"

#include <algorithm>
#include <cmath>

ColListCtrl::ColListCtrl(QWidget* parent) : ListCtrl(parent) {}

void ColListCtrl::ColumnsResized() {}
void ColListCtrl::SetupColumns() {}
bool ColListCtrl::CellHasHint(int, int) {
    return false;
}
AnsiString ColListCtrl::CellHintText(int, int) {
    return "";
}
void ColListCtrl::CellMouseDown(int, int, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void ColListCtrl::ColumnMouseDown(int) {}
void ColListCtrl::DrawCellContent(Canvas& canvas, int, int, int, int, int) {
    // The cell clip limits this to the cell.
    canvas.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
}
bool ColListCtrl::HasColumnLine(int, int) {
    return true;
}
void ColListCtrl::ColumnClicked(int) {}

void ColListCtrl::DrawCell(Canvas& canvas, int row, int column, int left, int y, int right) {
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.FontColor = RowTextColor(row, row - Top);
    DrawCellContent(canvas, row, column, left, y, right);
}

void ColListCtrl::DrawRow(Canvas& canvas, int row, int y) {
    const bool hadClip = canvas.HasClip();
    const TRect saved = canvas.ClipRect();
    const int columns = ColumnCount();
    for (int i = 0; i < columns; ++i) {
        ClipToCell(canvas, i, y);
        const int column = ColumnIdAt(i);
        int left = 0, right = width();
        if (Header) {
            left = Header->Sections[i]->Left();
            right = Header->Sections[i]->Right() - 1;
        }
        DrawCell(canvas, row, column, left, y, right);
    }
    if (hadClip)
        canvas.SetClipRect(saved);
    else
        canvas.RemoveClip();
}

void ColListCtrl::ClipToCell(Canvas& canvas, int position, int y) {
    int left = 0, right = width();
    if (Header && position >= 0 && position < Header->Sections.Count()) {
        left = Header->Sections[position]->Left();
        right = Header->Sections[position]->Right() - 1;
    }
    canvas.SetClipRect(Rect(left, y, right, y + RowHeight - (RowHadSeparator ? 1 : 0)));
}

void ColListCtrl::PaintOverlay(Canvas& canvas, int) {
    if (!Header)
        return;
    canvas.PenColor = clGray;
    canvas.PenWidth = 1;
    const int controlHeight = height();
    for (int i = 0; i < Header->Sections.Count(); ++i) {
        const int x = Header->Sections[i]->Right() - 1;
        for (int row = Top, y = 0; y <= controlHeight; ++row, y += RowHeight) {
            if (HasColumnLine(row, i)) {
                canvas.MoveTo(x, y);
                canvas.LineTo(x, y + RowHeight);
            }
        }
    }
}

void ColListCtrl::HorzScrolled() {
    Invalidate();
    if (Header)
        Header->update();
}

void ColListCtrl::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    PrevSelected = Selected;
    ListCtrl::MouseDown(button, shift, x, y);
    int column = ColumnAtX(x);
    int row = RowAtY(y);
    ColumnMouseDown(column);
    CellMouseDown(column, row, button, shift, x, y);
}

void ColListCtrl::MouseMove(Qt::KeyboardModifiers, int x, int y) {
    int row = RowAtY(y);
    int column = ColumnAtX(x);
    if (row == -1) {
        if (HintRow != -1) {
            SetControlHint(viewport(), "", false);
            CancelHint();
        }
    } else {
        // Only a move into another cell takes the shown hint away.
        if (row != HintRow || column != HintColumn)
            CancelHint();
        if (CellHasHint(column, row))
            SetControlHint(viewport(), CellHintText(column, row), true);
        else
            SetControlHint(viewport(), "", false);
    }
    HintRow = row;
    HintColumn = column;
}

int ColListCtrl::AddColumn(const AnsiString& caption, int widthUnits) {
    Columns.push_back(ColInfo{caption, widthUnits});
    return int(Columns.size()) - 1;
}

int ColListCtrl::AddFittedColumn(const AnsiString& caption, const std::vector<AnsiString>& contents,
                                 int extra) {
    const QFont headerFont = Header ? Header->font() : font();
    const int needed = NeededColumnWidth(headerFont, caption, HeaderRoom, font(), contents,
                                         CellRoom(TextMargin, extra));
    Columns.push_back(ColInfo{caption, (needed + 4) / 5, needed});
    return int(Columns.size()) - 1;
}

int ColListCtrl::NeededWidth(int position) const {
    const int column = ColumnIdAt(position);
    return column >= 0 && column < int(Columns.size()) ? Columns[size_t(column)].NeededWidth : 0;
}

int ColListCtrl::NeededSectionsWidth() const {
    if (!Header)
        return 0;
    int sum = 0;
    for (int i = 0; i < Header->Sections.Count(); ++i)
        sum += std::max({NeededWidth(i), ContentWidth(i),
                         NeededColumnWidth(Header->font(), Header->Sections[i]->Text, HeaderRoom,
                                           font(), {}, 0)});
    return sum;
}

int ColListCtrl::ContentWidth(int) const {
    return -1;
}

void ColListCtrl::AttachHeader(QWidget* panel, THeaderControl* header) {
    if (panel && parentWidget() != panel)
        setParent(panel);
    Header = header;
    if (!Header)
        return;
    Header->OnSectionClick = [this](THeaderControl*, THeaderSection* section) {
        ColumnClicked(section->Index());
    };
    Header->OnSectionResize = [this](THeaderControl*, THeaderSection*) {
        FitColumns();
        Invalidate();
    };
    Header->OnSectionTrack = [this](THeaderControl*, THeaderSection* section, int width,
                                    TrackState) { SectionTrack(section, width); };
}

int ColListCtrl::ColumnCount() const {
    return Header ? Header->Sections.Count() : 1;
}

int ColListCtrl::SectionLeft(int i) const {
    if (!Header || i < 0 || i >= Header->Sections.Count())
        return 0;
    return Header->Sections[i]->Left();
}

int ColListCtrl::ColumnIdAt(int position) const {
    if (position >= 0 && position < int(DisplayOrder.size()))
        return DisplayOrder[size_t(position)];
    return position;
}

int ColListCtrl::ColumnAtX(int x) const {
    if (!Header)
        return 0;
    for (int i = 0; i < Header->Sections.Count(); ++i) {
        const THeaderSection* s = Header->Sections[i];
        if (s->Left() < x && x < s->Right())
            return i;
    }
    return -1;
}

void ColListCtrl::SectionTrack(THeaderSection* section, int width) {
    width =
        std::clamp(width, section->MinWidth(), std::max(section->MinWidth(), section->MaxWidth()));
    if (FreeSectionWidths) {
        // The end of the drag fits the sections to the client width again (OnSectionResize).
        if (width != section->Width()) {
            section->SetWidth(width);
            Invalidate();
            ColumnsResized();
        }
        return;
    }
    const int delta = width - section->Width();
    const int index = section->Index();
    const int count = Header->Sections.Count();
    if (delta == 0 || index == count - 1)
        return;
    section->SetWidth(section->Width() + delta);
    // Widening takes the pixels from the right neighbour, so the total stays the same.
    THeaderSection* next = Header->Sections[index + 1];
    if (index + 2 < count) {
        const int limit = next->Width() - delta + Header->Sections[index + 2]->Width() - 5;
        if (next->MaxWidth() < limit)
            next->SetMaxWidth(limit);
        next->SetWidth(next->Width() - delta);
        next->SetMaxWidth(limit);
    } else {
        next->SetWidth(next->Width() - delta);
    }
    if (index > 0) {
        THeaderSection* prev = Header->Sections[index - 1];
        prev->SetMaxWidth(prev->Width() + section->Width() - 5);
    }
    Invalidate();
    ColumnsResized();
}

namespace {

constexpr int MinSectionWidth = 5;

} // namespace

std::vector<int> ColListCtrl::SectionWidths() const {
    std::vector<int> widths;
    if (Header)
        for (int i = 0; i < Header->Sections.Count(); ++i)
            widths.push_back(Header->Sections[i]->Width());
    return widths;
}

int ColListCtrl::WidthToKeep(int position) const {
    if (!Header || position < 0 || position >= Header->Sections.Count())
        return 0;
    if (Squeezed && Fits.Shows(SectionWidths()))
        return Fits.Start()[size_t(position)];
    return Header->Sections[position]->Width();
}

void ColListCtrl::TakeSectionWidths() {
    Fits.Forget();
    Squeezed = false;
}

void ColListCtrl::FitColumns() {
    if (!Header || Header->Sections.Count() == 0)
        return;
    const int count = Header->Sections.Count();
    // While the header still shows what the last fit made, the next one starts again from the
    // widths that fit was made from: a list squeezed narrow (where every column is held at its
    // minimum) and widened again gets its proportions back, and rounding never adds up.
    std::vector<int> widths = Fits.From(SectionWidths());
    const std::vector<int> wanted = widths;
    long long total = 0;
    for (int width : widths)
        total += width;
    const bool keepNarrow = total > 300;
    std::vector<bool> fixed(static_cast<size_t>(count), false);
    long long fixedSum = 0, scalableSum = 0;
    for (int i = 0; i < count; ++i) {
        fixed[size_t(i)] = keepNarrow && widths[size_t(i)] < 10;
        if (fixed[size_t(i)])
            fixedSum += widths[size_t(i)];
        else
            scalableSum += widths[size_t(i)];
    }
    if (scalableSum == 0)
        return;
    // Where the list asks for it a section keeps room for its caption cut short; a fixed one
    // (an icon's) and any other at least the minimum.
    std::vector<int> floors(static_cast<size_t>(count), MinSectionWidth);
    for (int i = 0; i < count; ++i)
        if (KeepCaptionRoom && !fixed[size_t(i)])
            floors[size_t(i)] =
                std::max(MinSectionWidth,
                         CaptionFloor(Header->font(), Header->Sections[i]->Text, HeaderRoom));
    const int clientWidth = std::max(ClientWidth(), 0);
    const double factor = double(clientWidth - fixedSum) / double(scalableSum);
    long long newTotal = 0;
    bool squeezed = false;
    for (int i = 0; i < count; ++i) {
        if (!fixed[size_t(i)]) {
            int w = int(std::trunc(widths[size_t(i)] * factor + 0.5));
            squeezed = squeezed || w < floors[size_t(i)];
            widths[size_t(i)] = std::max(w, floors[size_t(i)]);
        }
        newTotal += widths[size_t(i)];
    }
    // The last section takes the rounding; the fit below raises it to its floor again, taking
    // from the sections at the right. In a list narrower than its floors the sections reach
    // past the right edge.
    widths[size_t(count - 1)] += int(clientWidth - newTotal);
    // A need counts only up to the width the fit started from: a column the user made narrower
    // stays his choice. Fixed sections neither need nor give.
    std::vector<int> needs(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        needs[size_t(i)] =
            fixed[size_t(i)] ? widths[size_t(i)] : std::min(NeededWidth(i), wanted[size_t(i)]);
    // A column keeps room for its caption whatever its texts leave.
    std::vector<int> contents(static_cast<size_t>(count), -1);
    const TextMeasure& measure = CurrentTextMeasure();
    for (int i = 0; i < count; ++i) {
        const int content = fixed[size_t(i)] ? -1 : ContentWidth(i);
        if (content >= 0)
            contents[size_t(i)] = std::max(
                {content, MinSectionWidth,
                 measure.TextWidth(Header->font(), Header->Sections[i]->Text) + HeaderRoom});
    }
    // Floors and kept needs lose the proportions as a squeeze does: a stored layout keeps the
    // wanted widths.
    squeezed = FitColumnWidths(widths, clientWidth, needs, floors, contents) || squeezed;
    for (int i = 0; i < count; ++i) {
        THeaderSection* s = Header->Sections[i];
        if (!FreeSectionWidths)
            s->SetMaxWidth(i + 1 < count ? widths[size_t(i)] + widths[size_t(i + 1)] - 5 : 10000);
        // The limits are opened first so the fitted width is taken as it is.
        s->SetMinWidth(0);
        s->SetWidth(widths[size_t(i)]);
        s->SetMinWidth(MinSectionWidth);
    }
    Fits.Remember(wanted, widths);
    Squeezed = squeezed;
    ColumnsResized();
}

void ColListCtrl::UpdateLayout() {
    UpdateScrollRange();
    FitColumns();
}

void ColListCtrl::DisableHeaderClicks() {
    if (!Header)
        return;
    for (int i = 0; i < Header->Sections.Count(); ++i)
        Header->Sections[i]->AllowClick = false;
}

void ColListCtrl::ClientWidthChanged() {
    // A vertical scroll bar that comes or goes changes the width the columns must fill.
    FitColumns();
}
