#pragma once
// Category totals: one category system as a tree with a time line beside it. For every shown
// category and every day or week it shows the time recorded in that category and everything
// below it, counting only the sessions that pass the document's filter, either as whole hours or
// as a filled block, and it exports the table as a CSV file.
//
// The time line runs from the period of the earliest session to that of the latest stop, but
// only periods that hold time are stored and only the periods in view are painted, so one
// session years back costs neither memory nor painting time.
#include "platform/core/DateTime.h"
#include "views/TCatTree.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class PeriodHeaderStrip;

// The recorded time of one category: period number (counted from FirstPeriod) to the time in
// it. Periods without time have no entry.
struct CatStatData {
    std::map<int32_t, TDateTime> Values;

    // The time in period `i`, 0 when it has none.
    TDateTime ValueAt(int32_t i) const;
};

class TCatStat : public TCatTree {
    Q_OBJECT
public:
    // Same arguments as the tree's; computes nothing yet.
    TCatStat(QWidget* owner, int mode, HalvaneFile* document, CatSys* system, TImageList* images);
    ~TCatStat() override;

    void Resized() override;
    void ColumnsResized() override;
    void HorzScrolled() override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int top,
                         int right) override;
    void DocumentChanged() override;

    // 0 days; anything else weeks. Recomputes and scrolls to the last period.
    void SetPeriodKind(int kind);
    // 0 whole hours as text, 1 filled blocks; other values change nothing.
    void SetDisplayMode(int mode);
    void ComputeStatistics();
    void ScrollToLastPeriod();
    void UpdatePeriodScroll();
    // Asks for a file, writes the CSV, then offers to open it.
    void ExportCsv();
    // The table as CSV: a header row with the first day of each period, then one row per shown
    // category with its name and a field per period (empty, or whole hours). Every row has the
    // same number of fields. Throws EFileError when the file cannot be written.
    void WriteCsv(const AnsiString& fileName);
    // The lines WriteCsv writes.
    std::vector<AnsiString> CsvLines();

    // Paints the period labels into `rect` (the period column's header section, in canvas
    // coordinates).
    void DrawPeriodHeader(Canvas& canvas, const TRect& rect);
    // The label under the dates of the period that starts on `start`: the weekday's initial for
    // days, the day of the month for weeks, none for another kind.
    AnsiString PeriodLabel(TDateTime start) const;

    int32_t PeriodIndex(TDateTime t) const;
    TDateTime PeriodStart(int32_t i) const;
    // The values of `category`, null when nothing was recorded in or below it.
    const CatStatData* StatisticsOf(const ::Category* category) const;
    // The first period shown (the horizontal scroll position).
    int32_t FirstShownPeriod() const { return HorzScroll.Pos(); }

    int32_t PeriodColumn = 1;
    int32_t FirstPeriod = 0;
    int32_t LastPeriod = 0;
    int32_t PeriodCount = 1;
    std::map<::Category*, std::unique_ptr<CatStatData>> Statistics;
    int32_t PeriodDays = 1;
    int32_t PeriodWidth = 20;
    int32_t CatSysIndex = 0;
    int32_t PeriodKind = 0;
    uint8_t DisplayMode = 0;

private:
    void UpdatePeriodLength();
    // Makes a period as wide as its widest figure and header label need in the fonts in use.
    void UpdatePeriodWidth();
    // Every label PeriodLabel gives for the present kind.
    std::vector<AnsiString> LabelsInUse() const;
    // Makes the header as high as its two rows, the dates and the labels under them, need, and
    // at least two rows of a plain header.
    void FitHeaderHeight();
    void ClearStatistics();
    // The strip that paints the labels over the period column's header section.
    void PlaceHeaderStrip();

    CatSys* InitialSystem;
    PeriodHeaderStrip* HeaderStrip = nullptr;
    // The height of a plain header, which holds a line of a usual font.
    static constexpr int PlainRowHeight = 16;
    // The height of the bottom row, which holds the labels under the dates: they end at the
    // section's bottom edge.
    int LabelRowHeight = PlainRowHeight;
    // The document has been shown once: later changes keep the scroll position.
    bool ShownOnce = false;
};
