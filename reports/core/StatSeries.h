#pragma once
// When the time was recorded: the sessions that pass a document's filter, their time distributed
// over bins of one kind (hours of the day, days, weeks or months), optionally split into the
// direct subcategories of one category. The statistics window draws and exports this model.
//
// The calculation only reads the document: its filter, current categories and selection marks
// are the same afterwards, also when the calculation throws.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <map>
#include <vector>

class Category;
class HalvaneFile;

// Bin kinds (the statistics window's first radio group).
constexpr int StatHoursOfDay = 0;
constexpr int StatDays = 1;
constexpr int StatWeeks = 2;
constexpr int StatMonths = 3;

// Chart types.
constexpr int StatBars = 0;
constexpr int StatLines = 1;

// Units of the value axis.
constexpr uint8_t StatSeconds = 0;
constexpr uint8_t StatMinutes = 1;
constexpr uint8_t StatHours = 2;

// One series: bin index to duration (days). An absent bin received nothing.
using SMap = std::map<int32_t, TDateTime>;

// year x 12 + month - 1.
int32_t MonthIndex(TDateTime t);
// Weeks run from Sunday 00:00: day number 1 (Sunday 31 December 1899) starts week 0.
int32_t WeekIndex(TDateTime t);

// The value axis: five grid steps of ScaleStep units reach at least MaxValue.
struct StatScale {
    TDateTime MaxValue = 0;
    uint8_t ScaleUnit = StatSeconds;
    int ScaleStep = 1;
    // Units per day divided by 5.
    float UnitFactor = 17280.0f;
};

// The scale for the largest value the axis must hold.
StatScale ScaleFor(TDateTime maxValue);

class StatSeries {
public:
    // Rebuilds the series from the sessions of `document` that pass its filter, every running
    // session taken to stop at `now`. With `stackCategory` the series are its direct children,
    // the last child first, and a last series of the time filed at the category itself (or
    // below no child); without it one series of everything.
    void Calculate(const HalvaneFile& document, int kind, const Category* stackCategory,
                   TDateTime now);
    // MaxValue and the axis from the series: the stacked total of a bin for bars, the largest
    // single value for lines.
    void ComputeScale(int chartType);

    int BinCount() const { return LastBin - FirstBin + 1; }
    int SeriesCount() const { return static_cast<int>(Series.size()); }
    // The child whose time series `index` holds; null for the last series (the rest).
    const Category* SeriesCategory(int index) const;
    // The legend's and the CSV header's name of series `index` (stacking only).
    AnsiString SeriesName(int index) const;
    // The value of series `index` at `bin`, or nothing.
    const TDateTime* ValueAt(int index, int32_t bin) const;

    // The text of a bin: "9 - 10 hour", a date, "date until date", "2026-12". `drawn` isolates
    // each date for the screen (see DaySpanText); files take the plain text.
    AnsiString BinText(int32_t bin, bool drawn = false) const;
    // The CSV file: a header line, then one line per bin from FirstBin to LastBin.
    std::vector<AnsiString> CsvLines() const;

    std::vector<SMap> Series;
    int32_t FirstBin = -1;
    int32_t LastBin = -2;
    int Kind = StatDays;
    const Category* StackCategory = nullptr;
    // The children of StackCategory as they were at the calculation, in stored order.
    std::vector<const Category*> StackChildren;
    StatScale Scale;
};
