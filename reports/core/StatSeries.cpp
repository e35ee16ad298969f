/*
 * Adds up the time of a document's sessions per hour of the day, day, week or month, and offers
 * the sums as chart series, axis scale, labels and CSV rows. Calculate comes first: it fills
 * Series and the range FirstBin..LastBin, which everything after it reads. ComputeScale then
 * derives the axis from those sums for one chart type. With a stack category there is one series
 * for each of its children and one for the rest; without one there is a single series.
 */
#include "reports/core/StatSeries.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "reports/core/TimesheetModel.h"
#include "services/core/CsvRow.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/Logger.h"
#include "services/core/PfTimer.h"
#include "services/core/StringHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Times are counted in days, so this is half a second as a fraction of a day.
constexpr TDateTime HalfSecond = 0.5 / 86400.0;

// Rounds down where C++ division rounds towards zero: -1 / 7 gives -1 here and not 0, so bins
// before day zero keep their full width.
int32_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int32_t>(q);
}

// Never negative for a positive b: -1 modulo 12 gives 11.
int32_t FloorMod(int64_t a, int64_t b) {
    return static_cast<int32_t>(a - static_cast<int64_t>(FloorDiv(a, b)) * b);
}

// The absolute hour number of t, taken to the millisecond first so that a time set to the full
// hour counts in that hour and not in the one before.
int64_t HourNumber(TDateTime t) {
    const auto ms = static_cast<int64_t>(std::llround(t * 86400000.0));
    return FloorDiv(ms, 3600000);
}

// Undoes MonthIndex: 24287 is 2023 * 12 + 11 and gives 1 December 2023.
TDateTime FirstOfMonth(int32_t month) {
    return EncodeDate(FloorDiv(month, 12), FloorMod(month, 12) + 1, 1);
}

// Hands every bin that [start, stop] touches, with the time that falls in it, to `add`.
template <class Add> void Distribute(int kind, TDateTime start, TDateTime stop, Add add) {
    switch (kind) {
    case StatHoursOfDay:
        // Hours of different days fold onto the bins 0..23. A session from 22:30 to 01:15 gives 30
        // minutes to bin 22, an hour each to 23 and 0, and 15 minutes to 1.
        for (int64_t h = HourNumber(start), last = HourNumber(stop); h <= last; ++h)
            add(FloorMod(h, 24), OverlapSpan(h / 24.0, (h + 1) / 24.0, start, stop));
        break;
    case StatDays:
        for (int32_t d = DayNumberOf(start), last = DayNumberOf(stop); d <= last; ++d)
            add(d, OverlapSpan(d, d + 1.0, start, stop));
        break;
    case StatWeeks:
        // Week w holds the days 7w + 1 to 7w + 7, and the upper bound is the start of the next
        // week. This must match WeekIndex and BinText.
        for (int32_t w = WeekIndex(start), last = WeekIndex(stop); w <= last; ++w)
            add(w, OverlapSpan(7.0 * w + 1, 7.0 * w + 8, start, stop));
        break;
    case StatMonths:
        // The month after December is January of the next year.
        for (int32_t m = MonthIndex(start), last = MonthIndex(stop); m <= last; ++m)
            add(m, OverlapSpan(FirstOfMonth(m), FirstOfMonth(m + 1), start, stop));
        break;
    default:
        break;
    }
}

// The index found here also selects the system's entry in a session's Categories.
int SystemIndexOf(const HalvaneFile& document, const Category* category) {
    const CatSys* system = category->GetCatSys();
    for (size_t i = 0; i < document.CatSystems.size(); ++i)
        if (document.CatSystems[i] == system)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int32_t MonthIndex(TDateTime t) {
    int year = 0, month = 0, day = 0;
    DecodeDate(t, year, month, day);
    return year * 12 + month - 1;
}

// Days 1 to 7 are week 0, day 8 begins week 1, and day 0 falls in week -1.
int32_t WeekIndex(TDateTime t) {
    return FloorDiv(static_cast<int64_t>(DayNumberOf(t)) - 1, 7);
}

// Picks the unit and a step so that five steps reach maxValue. 90 minutes round up to 2 hours, so
// the unit is minutes and the step (90 + 4) / 5 = 18. UnitFactor is the number of units in a day
// divided by those five steps, as 1440 / 5 = 288.
StatScale ScaleFor(TDateTime maxValue) {
    StatScale scale;
    scale.MaxValue = maxValue;
    const int seconds = SpanSecondsCeil(maxValue);
    const int minutes = (seconds + 59) / 60;
    const int hours = (minutes + 59) / 60;
    if (minutes < 3) {
        scale.ScaleUnit = StatSeconds;
        scale.UnitFactor = 17280.0f;
        scale.ScaleStep = (seconds + 4) / 5;
    } else if (hours < 3) {
        scale.ScaleUnit = StatMinutes;
        scale.UnitFactor = 288.0f;
        scale.ScaleStep = (minutes + 4) / 5;
    } else {
        scale.ScaleUnit = StatHours;
        scale.UnitFactor = 4.8f;
        scale.ScaleStep = (hours + 4) / 5;
    }
    // A maximum of zero would give a step of zero.
    if (scale.ScaleStep <= 0)
        scale.ScaleStep = 1;
    return scale;
}

void StatSeries::Calculate(const HalvaneFile& document, int kind, const Category* stackCategory,
                           TDateTime now) {
    PfTimer timer("statistics - new style", &AppLogger);
    timer.Start();
    Kind = kind;
    StackCategory = stackCategory;
    StackChildren.clear();
    Series.clear();
    // An empty range, so loops from FirstBin to LastBin do nothing when no session counts.
    FirstBin = -1;
    LastBin = -2;

    int systemIndex = -1;
    if (stackCategory) {
        StackChildren.assign(stackCategory->Children().begin(), stackCategory->Children().end());
        systemIndex = SystemIndexOf(document, stackCategory);
    }
    const int k = static_cast<int>(StackChildren.size());
    // Series i holds child k-1-i; the last one what lies at the category or under no child.
    std::map<const Category*, int> seriesOfChild;
    // Three children get the series 2, 1 and 0, and series 3 takes the rest. SeriesCategory
    // reverses the same formula, so both must change together.
    for (int j = 0; j < k; ++j)
        seriesOfChild[StackChildren[static_cast<size_t>(j)]] = k - 1 - j;
    std::vector<SMap> series(static_cast<size_t>(k + 1));

    for (const Period* session : document.Sessions) {
        // One clock reading for the whole pass: the filter and the running session's length
        // agree, and every series ends at the same instant.
        if (!document.SessionPassesFilterAt(session, now))
            continue;
        const TDateTime start = session->Start;
        const TDateTime stop = session->Stopped ? session->StopTime : now;
        // Leaves out a session that ends before it starts, such as a running one whose start lies
        // after now.
        if (!(start <= stop))
            continue;
        int target = k;
        if (stackCategory) {
            if (systemIndex < 0 || static_cast<size_t>(systemIndex) >= session->Categories.size())
                continue;
            const Category* category = session->Categories[static_cast<size_t>(systemIndex)];
            if (!category || !category->IsDescendantOf(stackCategory))
                continue;
            // Climbs to the direct child of stackCategory that the session lies under, so a
            // grandchild counts for its parent. For stackCategory itself the loop does not run and
            // the target stays k.
            for (; category && category != stackCategory; category = category->GetParent()) {
                if (category->GetParent() == stackCategory) {
                    auto found = seriesOfChild.find(category);
                    if (found != seriesOfChild.end())
                        target = found->second;
                    break;
                }
            }
        }
        SMap& into = series[static_cast<size_t>(target)];
        Distribute(kind, start, stop, [&into](int32_t bin, TDateTime span) { into[bin] += span; });
    }

    // Shares of a bin that add up to less than half a second show as nothing on any axis.
    for (SMap& map : series)
        for (auto& [bin, value] : map)
            if (std::fabs(value) < HalfSecond)
                value = 0;
    // Until a series with bins is met, FirstBin and LastBin hold only the empty-range values,
    // which must not enter min and max.
    bool any = false;
    for (const SMap& map : series) {
        if (map.empty())
            continue;
        // The map is sorted by bin, so its ends are the lowest and highest bin. Bins set to zero
        // above still have entries and count here.
        const int32_t first = map.begin()->first;
        const int32_t last = map.rbegin()->first;
        FirstBin = any ? std::min(FirstBin, first) : first;
        LastBin = any ? std::max(LastBin, last) : last;
        any = true;
    }
    Series = std::move(series);
    timer.Stop();
}

// Lines are drawn separately, so the highest single value counts; otherwise the series of a bin
// are summed. Values of 1 and 2 hours in one bin give 2 for lines and 3 for other types.
void StatSeries::ComputeScale(int chartType) {
    TDateTime maxValue = 0;
    for (int32_t bin = FirstBin; bin <= LastBin; ++bin) {
        TDateTime sum = 0;
        for (const SMap& map : Series) {
            auto found = map.find(bin);
            if (found == map.end())
                continue;
            if (chartType == StatLines)
                maxValue = std::max(maxValue, found->second);
            else
                sum += found->second;
        }
        if (chartType != StatLines)
            maxValue = std::max(maxValue, sum);
    }
    Scale = ScaleFor(maxValue);
}

const Category* StatSeries::SeriesCategory(int index) const {
    const int k = static_cast<int>(StackChildren.size());
    if (index < 0 || index >= k)
        return nullptr;
    return StackChildren[static_cast<size_t>(k - 1 - index)];
}

AnsiString StatSeries::SeriesName(int index) const {
    const Category* child = SeriesCategory(index);
    return child ? child->GetName() : AppLanguages.Text("session.Unfiled");
}

// Returns nullptr for a bin without an entry, which differs from a stored zero. The pointer leads
// into Series and must not be kept across another Calculate.
const TDateTime* StatSeries::ValueAt(int index, int32_t bin) const {
    if (index < 0 || index >= SeriesCount())
        return nullptr;
    const SMap& map = Series[static_cast<size_t>(index)];
    auto found = map.find(bin);
    return found == map.end() ? nullptr : &found->second;
}

AnsiString StatSeries::BinText(int32_t bin, bool drawn) const {
    switch (Kind) {
    case StatHoursOfDay:
        return IntToStr(bin) + " - " + IntToStr(bin + 1) + " " +
               LowerFirstLetter(AppLanguages.Text("Hour"));
    case StatDays:
        return DateText(bin, drawn);
    case StatWeeks:
        // The last day is included here, hence + 7 where Distribute has + 8 as an open end.
        return DaySpanText(7.0 * bin + 1, 7.0 * bin + 7, drawn);
    case StatMonths:
        return IntToStr(FloorDiv(bin, 12)) + "-" + IntToStr(FloorMod(bin, 12) + 1);
    default:
        return IntToStr(bin);
    }
}

std::vector<AnsiString> StatSeries::CsvLines() const {
    std::vector<AnsiString> lines;
    // One list serves for every row and is not cleared here, so WriteCsvRow has to leave it empty.
    std::vector<AnsiString> fields;
    fields.push_back(AppLanguages.Text(Kind == StatHoursOfDay ? "Time" : "Date"));
    for (int i = 0; i < SeriesCount(); ++i)
        fields.push_back(StackCategory ? SeriesName(i) : AppLanguages.Text("session.Length"));
    WriteCsvRow(lines, fields);
    // Goes through every bin of the range, so gaps between sessions become rows of zero lengths.
    for (int32_t bin = FirstBin; bin <= LastBin; ++bin) {
        fields.push_back(BinText(bin, false));
        for (int i = 0; i < SeriesCount(); ++i) {
            const TDateTime* value = ValueAt(i, bin);
            fields.push_back(DurationHM(value ? *value : 0));
        }
        WriteCsvRow(lines, fields);
    }
    return lines;
}
