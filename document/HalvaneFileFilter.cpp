// The document's filter: the day range of the date mode, the session, selection and task tests,
// and the texts that describe the filter.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"

namespace {

int DayNumber(TDateTime value) {
    return DayNumberOf(value);
}

// Month and year ends are found as the day before a later first of the month, so no code here
// needs month lengths or leap years.
int FirstOfMonth(int year, int month) {
    return DayNumber(EncodeDate(year, month, 1));
}

// The reference at `index`, null when the item has none there.
Category* ReferenceAt(const Booked* item, size_t index) {
    return index < item->Categories.size() ? item->Categories[index] : nullptr;
}

} // namespace

// Both bounds are inclusive day numbers, and -1 means no bound. The results are stored, not
// recomputed on use, so the filter tests see a changed mode or a new day only after this has run
// again.
void HalvaneFile::CalcFilterDays() {
    // One reading of the clock for both bounds, so a range taken at midnight cannot straddle
    // two days.
    const TDateTime now = Now();
    const int today = DayNumber(now);
    int first = -1;
    int last = -1;
    int year = 0, month = 0, day = 0;
    switch (FilterMode) {
    case 1:
        first = DayNumber(FilterFrom);
        last = DayNumber(FilterTo);
        break;
    case 2:
        first = last = today;
        break;
    case 3:
        first = last = today - 1;
        break;
    case 4:
        // With today = 100 and DayOfWeek = 4, this week is 97 to 103 and last week, below, is 90
        // to 96.
        first = today - DayOfWeek(now) + 1;
        last = today - DayOfWeek(now) + 7;
        break;
    case 5:
        first = today - DayOfWeek(now) - 6;
        last = today - DayOfWeek(now);
        break;
    case 6:
    case 7:
        DecodeDate(now, year, month, day);
        // The month is stepped back only in mode 7. From January it reaches 0, which becomes
        // December of the year before.
        if (FilterMode == 7 && --month == 0) {
            month = 12;
            --year;
        }
        first = FirstOfMonth(year, month);
        // December has no month 13 to ask for, so its end is taken from the first of January of
        // the next year.
        last = month == 12 ? FirstOfMonth(year + 1, 1) - 1 : FirstOfMonth(year, month + 1) - 1;
        break;
    case 8:
    case 9:
        DecodeDate(now, year, month, day);
        if (FilterMode == 9)
            --year;
        first = FirstOfMonth(year, 1);
        last = FirstOfMonth(year + 1, 1) - 1;
        break;
    case 10:
        // The last day stays -1: this mode picks the tasks due on one single day.
        first = DayNumber(FilterFrom);
        break;
    default:
        break;
    }
    FilterFirstDay = first;
    FilterLastDay = last;
    // Mode 10 concerns tasks only, so sessions keep the range that the previous mode left them.
    if (FilterMode != 10) {
        SessionFirstDay = first;
        SessionLastDay = last;
    }
}

bool HalvaneFile::SessionPassesFilter(const Period* session) const {
    return PassesFilterAt(session, Now());
}

// The caller supplies the time, so that a walk over many sessions judges the running ones by one
// and the same moment.
bool HalvaneFile::PassesFilterAt(const Period* session, TDateTime now) const {
    if (SessionFirstDay != -1) {
        const int a = DayNumber(session->Start);
        const int b = DayNumber(session->Stopped ? session->StopTime : now);
        // A session passes when it touches the range at all. For days 10 to 12, a session over 9
        // to 10 passes and so does one over 9 to 13, while 8 to 9 fails.
        if (a < SessionFirstDay && b < SessionFirstDay)
            return false;
        if (a > SessionLastDay && b > SessionLastDay)
            return false;
    }
    // References are matched to systems by position, so the loop below may index them only when
    // the counts agree.
    if (session->Categories.size() != CatSystems.size())
        throw Exception();
    for (size_t i = 0; i < CatSystems.size(); ++i) {
        const Category* reference = session->Categories[i];
        const Category* current = CatSystems[i]->CurrentCategory;
        // A missing reference fails even where no current category narrows the system.
        if (!reference || (current && !reference->IsDescendantOf(current)))
            return false;
    }
    return true;
}

bool HalvaneFile::SessionInSelection(const Period* session) const {
    return InSelection(session);
}

bool HalvaneFile::BookedInSelection(const Booked* item) const {
    return InSelection(item);
}

// Measured against each system's StartCategory, not its CurrentCategory. A system without a start
// category lets nothing through, whereas a missing current category restricts nothing in the
// filter tests.
bool HalvaneFile::InSelection(const Booked* item) const {
    for (size_t i = 0; i < CatSystems.size(); ++i) {
        const Category* start = CatSystems[i]->StartCategory;
        const Category* reference = ReferenceAt(item, i);
        if (!start || !reference || !reference->IsDescendantOf(start))
            return false;
    }
    return true;
}

bool HalvaneFile::TaskPassesFilter(const Plan* task) const {
    if (task->IsDone() && HideCompletedTasks)
        return false;
    // Only mode 10 limits tasks by date; the day ranges of the other modes do not affect them.
    if (FilterMode == 10 && DayNumber(task->Due) != FilterFirstDay)
        return false;
    for (size_t i = 0; i < CatSystems.size(); ++i) {
        const Category* current = CatSystems[i]->CurrentCategory;
        const Category* reference = ReferenceAt(task, i);
        // Tested before the reference, so a task may lack a category in a system that is not
        // narrowed; a session may not.
        if (!current)
            continue;
        if (!reference)
            return false;
        // A task filed above the current category concerns it as well as one filed below it.
        if (!current->IsDescendantOf(reference) && !reference->IsDescendantOf(current))
            return false;
    }
    return true;
}

AnsiString HalvaneFile::BuildCategoryFilterText() const {
    AnsiString text;
    for (const CatSys* system : CatSystems) {
        const Category* current = system->CurrentCategory;
        // The root as current category is left out of the text, like no choice at all.
        if (!current || current == system->GetRoot())
            continue;
        if (!text.empty())
            text += ", ";
        text += current->GetName();
    }
    return text;
}

AnsiString HalvaneFile::GetDateFilterText(uint8_t mode, TDateTime from, TDateTime to,
                                          bool drawn) const {
    static const char* const Keys[] = {"today",      "yesterday",  "this_week", "last_week",
                                       "this_month", "last_month", "this_year", "last_year"};
    if (mode == 1)
        return AppLanguages.Text("from") + " " + DateText(from, drawn) + " " +
               AppLanguages.Text("to") + " " + DateText(to, drawn);
    // The keys stand in mode order from 2 on: mode 2 reads index 0, "today", and mode 9 reads
    // index 7, "last_year". Any change to the mode numbers must keep the two in step.
    if (mode >= 2 && mode <= 9)
        return AppLanguages.Text(Keys[mode - 2]);
    return "";
}

AnsiString HalvaneFile::GetFilterText(bool drawn) const {
    AnsiString text = BuildCategoryFilterText();
    const AnsiString dates = GetDateFilterText(FilterMode, FilterFrom, FilterTo, drawn);
    // The comma appears only when both parts have text.
    if (!dates.empty())
        text = text.empty() ? dates : text + ", " + dates;
    return text;
}
