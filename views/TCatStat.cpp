#include "views/TCatStat.h"
#include "views/CsvExportDialog.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/CsvRow.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// One millisecond: less time than this in a period counts as none.
const TDateTime OneMillisecond = 1.0 / (24.0 * 60 * 60 * 1000);

// The period cells are this much lower than the row.
constexpr int CellInset = 1;

// A period is never narrower than this, and keeps this much room beside its widest figure or
// label, so that neighbouring figures never touch.
constexpr int MinPeriodWidth = 20;
constexpr int FigureRoom = 4;

// The figure shown for `time` in a period: whole hours.
AnsiString FigureText(TDateTime time) {
    return std::to_string(SpanHoursRounded(time));
}

} // namespace

// Paints the period labels over the header section of the period column. It lies on the
// header, takes no mouse input (the header keeps its dividers) and is placed again whenever the
// columns change.
class PeriodHeaderStrip : public QWidget {
public:
    PeriodHeaderStrip(QWidget* header, TCatStat* owner) : QWidget(header), Owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PainterCanvas canvas(painter, width(), height());
        canvas.Font = font();
        canvas.SetBrushColor(clBtnFace);
        canvas.FillRect(Rect(0, 0, width(), height()));
        canvas.SetBrushStyle(BrushStyle::Clear);
        canvas.FontColor = clBtnText;
        // The strip starts one pixel inside the section: hand over the section's own rectangle.
        Owner->DrawPeriodHeader(canvas, Rect(-1, -1, width() + 1, height() + 1));
    }

private:
    TCatStat* Owner;
};

TDateTime CatStatData::ValueAt(int32_t i) const {
    auto found = Values.find(i);
    return found == Values.end() ? 0 : found->second;
}

TCatStat::TCatStat(QWidget* owner, int mode, HalvaneFile* document, CatSys* system,
                   TImageList* images)
    : TCatTree(owner, mode, document, system, images), InitialSystem(system) {
    UpdatePeriodLength();
}

TCatStat::~TCatStat() {
    ClearStatistics();
}

void TCatStat::SetupColumns() {
    NameColumn = AddColumn(AppLanguages.Text("category.Description"), 1);
    PeriodColumn = AddColumn("Time spending & planning", 5);
    // The tree's value column does not exist here.
    ValueColumn = -1;
    SetCategorySystem(InitialSystem);
    CatSysIndex = 0;
    if (Document) {
        auto found =
            std::find(Document->CatSystems.begin(), Document->CatSystems.end(), InitialSystem);
        if (found != Document->CatSystems.end())
            CatSysIndex = int32_t(found - Document->CatSystems.begin());
    }
    if (Header && !HeaderStrip) {
        HeaderStrip = new PeriodHeaderStrip(Header, this);
        HeaderStrip->setFont(Header->font());
        FitHeaderHeight();
        HeaderStrip->show();
    }
}

void TCatStat::FitHeaderHeight() {
    if (!Header || !HeaderStrip)
        return;
    // Each row as high as the lines of its texts, measured as they are laid out: a script
    // drawn in a higher font than the header's own raises its row.
    const TextMeasure& measure = CurrentTextMeasure();
    const QFont headerFont = Header->font();
    const int dateRow = measure.TextHeight(headerFont, DateText(Date(), true));
    LabelRowHeight = measure.TextHeight(headerFont);
    for (const AnsiString& label : LabelsInUse())
        LabelRowHeight = std::max(LabelRowHeight, measure.TextHeight(headerFont, label));
    const int needed = std::max(2 * PlainRowHeight, dateRow + LabelRowHeight);
    if (needed != Header->height())
        Header->setFixedHeight(needed);
    PlaceHeaderStrip();
}

void TCatStat::PlaceHeaderStrip() {
    if (!HeaderStrip || !Header || Header->Sections.Count() < 2)
        return;
    const THeaderSection* section = Header->Sections[1];
    HeaderStrip->setGeometry(section->Left() + 1, 1, std::max(0, section->Width() - 2),
                             std::max(0, Header->height() - 2));
    HeaderStrip->update();
}

// --- Periods ---

int32_t TCatStat::PeriodIndex(TDateTime t) const {
    // Only a damaged file holds times outside the years 1 to 9999; they count on the nearest day
    // the calendar knows, so every index and the number of periods between them fit an int32.
    static const TDateTime FirstDay = EncodeDate(1, 1, 1);
    static const TDateTime LastDay = EncodeDate(9999, 12, 31);
    if (!(t >= FirstDay))
        t = FirstDay;
    else if (t > LastDay)
        t = LastDay;
    // The period goes by the day number: before 1899-12-30 a time is its (negative) day minus
    // the time of day, so flooring the time itself would put it on the day before.
    const double day = std::trunc(t);
    // Day 1 of the scale is a Sunday, so weeks of 7 days run Sunday to Saturday.
    return int32_t(std::floor((day - 1) / PeriodDays));
}

TDateTime TCatStat::PeriodStart(int32_t i) const {
    return TDateTime(i) * PeriodDays + 1;
}

void TCatStat::UpdatePeriodLength() {
    PeriodDays = PeriodKind != 0 ? 7 : 1;
}

void TCatStat::UpdatePeriodWidth() {
    const TextMeasure& measure = CurrentTextMeasure();
    // Each figure measured once: a large project repeats the same few hours many times.
    std::set<AnsiString> figures;
    for (const auto& [category, data] : Statistics)
        for (const auto& [period, time] : data->Values)
            if (time >= OneMillisecond)
                figures.insert(FigureText(time));
    int widest = 0;
    for (const AnsiString& figure : figures)
        widest = std::max(widest, measure.TextWidth(font(), figure));
    // The labels under the dates, in the header's font.
    const QFont headerFont = Header ? Header->font() : font();
    for (const AnsiString& label : LabelsInUse())
        widest = std::max(widest, measure.TextWidth(headerFont, label));
    PeriodWidth = std::max(MinPeriodWidth, widest + FigureRoom);
}

AnsiString TCatStat::PeriodLabel(TDateTime start) const {
    if (PeriodKind == 1)
        return FormatDateTime("dd", start);
    if (PeriodKind == 0)
        return FormatSettings.DayInitials[size_t(DayOfWeek(start) - 1)];
    return "";
}

std::vector<AnsiString> TCatStat::LabelsInUse() const {
    // January 2000 has every day of the month and every weekday.
    std::set<AnsiString> labels;
    for (int day = 1; day <= 31; ++day)
        labels.insert(PeriodLabel(EncodeDate(2000, 1, day)));
    labels.erase("");
    return {labels.begin(), labels.end()};
}

void TCatStat::ClearStatistics() {
    Statistics.clear();
}

const CatStatData* TCatStat::StatisticsOf(const ::Category* category) const {
    auto found = Statistics.find(const_cast<::Category*>(category));
    return found == Statistics.end() ? nullptr : found->second.get();
}

void TCatStat::ComputeStatistics() {
    ClearStatistics();
    TDateTime first = 0, last = 0;
    bool any = false;
    if (Document) {
        for (const Period* s : Document->FilteredSessions) {
            const TDateTime stop = s->GetStopTime();
            if (!any || s->Start < first)
                first = s->Start;
            if (!any || stop > last)
                last = stop;
            any = true;
        }
    }
    // Nothing to show: the present period stands empty, as the other views show the present.
    if (!any)
        first = last = Date();
    FirstPeriod = PeriodIndex(first);
    LastPeriod = std::max(FirstPeriod, PeriodIndex(last));
    PeriodCount = LastPeriod - FirstPeriod + 1;

    if (Document) {
        for (const Period* s : Document->FilteredSessions) {
            if (CatSysIndex < 0 || size_t(CatSysIndex) >= s->Categories.size())
                continue;
            const int32_t period = PeriodIndex(s->Start) - FirstPeriod;
            // The whole session counts in the period it starts in, for its category and every
            // ancestor up to the root.
            for (::Category* c = s->Categories[size_t(CatSysIndex)]; c; c = c->GetParent()) {
                std::unique_ptr<CatStatData>& data = Statistics[c];
                if (!data)
                    data = std::make_unique<CatStatData>();
                data->Values[period] += s->Length();
            }
        }
    }
    UpdatePeriodWidth();
    FitHeaderHeight();
    UpdatePeriodScroll();
}

void TCatStat::ScrollToLastPeriod() {
    SetHorzScrollPos(PeriodCount - 1);
    HorzScrolled();
}

void TCatStat::UpdatePeriodScroll() {
    if (!Header || Header->Sections.Count() < 2)
        return;
    SetHorzScrollInfo(0, PeriodCount - 1, Header->Sections[1]->Width() / PeriodWidth - 1);
}

void TCatStat::Resized() {
    TCatTree::Resized();
    UpdatePeriodScroll();
    PlaceHeaderStrip();
}

void TCatStat::ColumnsResized() {
    UpdatePeriodScroll();
    PlaceHeaderStrip();
}

void TCatStat::HorzScrolled() {
    TCatTree::HorzScrolled();
    // The labels move with the periods.
    if (HeaderStrip)
        HeaderStrip->update();
}

void TCatStat::DocumentChanged() {
    // Follow the newest period only when the user was looking at it; otherwise stay on the
    // same period, as far as it still exists.
    const bool atEnd = HorzScroll.Pos() >= HorzScroll.MaxPos();
    const int32_t shownPeriod = FirstPeriod + HorzScroll.Pos();
    TCatTree::DocumentChanged();
    ComputeStatistics();
    if (atEnd) {
        ScrollToLastPeriod();
    } else {
        SetHorzScrollPos(shownPeriod - FirstPeriod);
        HorzScrolled();
    }
    Invalidate();
    if (Header)
        Header->update();
}

void TCatStat::SetPeriodKind(int kind) {
    PeriodKind = kind;
    UpdatePeriodLength();
    ComputeStatistics();
    ScrollToLastPeriod();
    Invalidate();
    if (Header)
        Header->update();
}

void TCatStat::SetDisplayMode(int mode) {
    if (mode == 0 || mode == 1)
        DisplayMode = uint8_t(mode);
    Invalidate();
}

// --- Painting ---

void TCatStat::DrawCellContent(Canvas& canvas, int row, int column, int left, int top, int right) {
    if (right - left < 5)
        return;
    if (column == NameColumn) {
        TCatTree::DrawCellContent(canvas, row, column, left, top, right);
        return;
    }
    if (column != PeriodColumn || row < 0 || row >= GetCount())
        return;
    const bool selected = row == Selected;
    if (DisplayMode == 1) {
        canvas.SetBrushColor(selected ? clHighlight : clWindowText);
        canvas.PenColor = selected ? clHighlightText : clWindowText;
    } else {
        canvas.SetBrushColor(selected ? clHighlight : clWindow);
        canvas.FontColor = selected ? clHighlightText : clWindowText;
    }
    const CatStatData* data = StatisticsOf(Items[size_t(row)].Category);
    if (!data)
        return;
    const int32_t first = HorzScroll.Pos();
    // Only the periods that can reach the cell are looked at.
    const int32_t lastShown = first + (right - left) / PeriodWidth;
    for (auto it = data->Values.lower_bound(first);
         it != data->Values.end() && it->first <= lastShown; ++it) {
        if (it->second < OneMillisecond)
            continue;
        const int x = left + (it->first - first) * PeriodWidth;
        const TRect r = Rect(x, top + CellInset, x + PeriodWidth, top + RowHeight - CellInset);
        if (DisplayMode == 1) {
            canvas.FillRect(r);
        } else {
            const AnsiString text = FigureText(it->second);
            canvas.TextRect(r, x + PeriodWidth / 2 - canvas.TextWidth(text) / 2, top, text);
        }
    }
}

void TCatStat::DrawPeriodHeader(Canvas& canvas, const TRect& rect) {
    const bool hadClip = canvas.HasClip();
    const TRect saved = canvas.ClipRect();
    canvas.SetClipRect(rect);

    canvas.PenColor = clBlack;
    canvas.SetBrushStyle(BrushStyle::Clear);
    const int32_t first = HorzScroll.Pos();
    const int32_t lastShown = std::min(PeriodCount - 1, first + rect.Width() / PeriodWidth + 1);
    auto centred = [&](int x, const AnsiString& text) {
        return x + PeriodWidth / 2 - canvas.TextWidth(text) / 2;
    };
    // The dates of the top line, left to right. Each gets the room up to the next one (or the
    // section's edge) and is shortened to it, so no date runs into another.
    struct DateLabel {
        int X;
        AnsiString Text;
    };
    std::vector<DateLabel> dates;
    // A right-to-left locale's date is drawn as its own run, or its marks reorder it in the
    // left-to-right header.
    auto dateText = [](TDateTime day) { return DateText(day, true); };
    for (int32_t i = std::max(0, first); i <= lastShown; ++i) {
        const int x = rect.Left + (i - first) * PeriodWidth;
        const TDateTime d = PeriodStart(FirstPeriod + i);
        const AnsiString label = PeriodLabel(d);
        if (!label.empty())
            canvas.TextOut(centred(x, label), rect.Bottom - LabelRowHeight, label);
        if (PeriodKind == 1) {
            if (i % 7 == 0) {
                // Wider than its week: centred, but never cut off at the left edge.
                const AnsiString date = dateText(d);
                dates.push_back({std::max(centred(x, date), rect.Left + 2), date});
            } else if (i == first) {
                // The first week shown has a date even when its labelled week lies further left.
                dates.push_back({rect.Left + 2, dateText(d)});
            }
            canvas.MoveTo(x, rect.Bottom - 5);
            canvas.LineTo(x, rect.Bottom);
        } else if (PeriodKind == 0) {
            if (DayOfWeek(d) == 1) {
                dates.push_back({x + 5, dateText(d)});
                canvas.MoveTo(x, rect.Top);
                canvas.LineTo(x, rect.Bottom);
            } else if (i == first) {
                // A week scrolled in part out of view still says where it is.
                dates.push_back({x + 5, dateText(d)});
            }
        }
    }
    // A little space keeps one date from touching the next.
    constexpr int DateGap = 4;
    for (size_t k = 0; k < dates.size(); ++k) {
        const int end = k + 1 < dates.size() ? dates[k + 1].X - DateGap : rect.Right;
        const AnsiString text = canvas.EllipsizedText(dates[k].Text, end - dates[k].X);
        if (!text.empty())
            canvas.TextOut(dates[k].X, rect.Top, text);
    }

    if (hadClip)
        canvas.SetClipRect(saved);
    else
        canvas.RemoveClip();
}

// --- CSV ---

std::vector<AnsiString> TCatStat::CsvLines() {
    std::vector<AnsiString> lines;
    std::vector<AnsiString> fields;
    // Every row carries a field for every period, so the columns line up in a spreadsheet.
    fields.push_back("");
    for (int32_t i = 0; i < PeriodCount; ++i)
        fields.push_back(DateText(PeriodStart(FirstPeriod + i), false));
    WriteCsvRow(lines, fields);
    for (int row = 0; row < GetCount(); ++row) {
        const ::Category* category = Items[size_t(row)].Category;
        fields.push_back(category->GetName());
        const CatStatData* data = StatisticsOf(category);
        for (int32_t i = 0; i < PeriodCount; ++i) {
            const TDateTime value = data ? data->ValueAt(i) : 0;
            fields.push_back(value < OneMillisecond ? AnsiString() : FigureText(value));
        }
        WriteCsvRow(lines, fields);
    }
    return lines;
}

void TCatStat::WriteCsv(const AnsiString& fileName) {
    SaveCsvFile(fileName, CsvLines());
}

void TCatStat::ExportCsv() {
    ExportCsvWithDialog(this, CsvFileFilter(), "",
                        [this](const AnsiString& file) { WriteCsv(file); });
}
