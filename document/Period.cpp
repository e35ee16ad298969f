/*
 * Implements a session's edits, undo state, journal records, XML and display texts. The stop time
 * has a meaning only while the stopped flag is set; otherwise the clock stands in for it, so the
 * length of a running session grows from call to call. An edit goes through a fixed sequence:
 * snapshot, uncount, change the fields, count, replace in the running sessions, append the record.
 */
#include "document/Period.h"

#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "services/core/Block.h"
#include "services/core/DateHelpers.h"

void Period::Stop(TDateTime stop) {
    StopTime = stop;
    Stopped = true;
}

TDateTime Period::GetStopTime() const {
    return Stopped ? StopTime : Now();
}

AnsiString Period::LengthText() const {
    return DurationHM(Length());
}

PeriodState Period::Snapshot() const {
    PeriodState state;
    state.Categories = Categories;
    state.Stopped = Stopped;
    state.Start = Start;
    state.StopTime = StopTime;
    return state;
}

// Assigns the times directly, because SetStart and SetStop would push another snapshot and append
// a record.
void Period::RestoreState(const PeriodState& state) {
    RestoreCategories(state);
    Stopped = state.Stopped;
    Start = state.Start;
    StopTime = state.StopTime;
}

void Period::SetStart(TDateTime start) {
    if (SameToSecond(start, Start))
        return;
    Document->PeriodStates.push_back(Snapshot());
    // Uncounted while Start still holds the old value and counted again after the change, so that
    // the totals lose the same span they gained.
    Document->UncountSession(this);
    Start = start;
    Document->CountSession(this);
    Document->ReplaceRunningSession(this);
    VorMem record(EDIT_PERIOD);
    record.AddInt(Gid, REFGID);
    record.AddDateTime(Start, PERIOD_START);
    Document->AppendRecord(record);
}

void Period::SetStop(TDateTime start, TDateTime stop) {
    // For a running session GetStopTime is the current time, so this catches a dialog confirmed
    // without changes. Without the last test, a stopped session given its own times would return
    // here too.
    if (SameToSecond(start, Start) && SameToSecond(stop, GetStopTime()) && !Stopped)
        return;
    Document->PeriodStates.push_back(Snapshot());
    Document->UncountSession(this);
    Start = start;
    // Sets the flag as well as the time, so it has to come before CountSession, which then meets a
    // stopped session.
    Stop(stop);
    Document->CountSession(this);
    Document->ReplaceRunningSession(this);
    VorMem record(EDIT_PERIOD);
    record.AddInt(Gid, REFGID);
    record.AddDateTime(Start, PERIOD_START);
    record.AddDateTime(StopTime, PERIOD_STOP);
    Document->AppendRecord(record);
}

void Period::WriteRecord(VorMem& store) const {
    VorMem record(ADD_PERIOD);
    record.AddInt(Gid, NEWGID);
    record.AddDateTime(Start, PERIOD_START);
    if (Stopped)
        record.AddDateTime(StopTime, PERIOD_STOP);
    // An empty category slot is written as -1 instead of being skipped, so the later ids keep
    // their position.
    for (const Category* category : Categories)
        record.AddInt(category ? category->Gid : -1, REFGID);
    store.AddRecord(record);
}

void Period::MarkDeleted() {
    GidObj::MarkDeleted();
    Document->RemoveSessionFromLists(this, false);
}

void Period::UnmarkDeleted() {
    GidObj::UnmarkDeleted();
    Document->Sessions.push_back(this);
}

void Period::WriteXml(Block& block) const {
    block.AppendText("<session><start_time>");
    block.AppendDateTime(Start);
    block.AppendText("</start_time>");
    if (Stopped) {
        block.AppendText("<stop_time>");
        block.AppendDateTime(StopTime);
        block.AppendText("</stop_time>");
    } else {
        block.AppendText("<running />");
    }
    for (const Category* category : Categories)
        block.AppendText("<category_ref id=\"" + IntToStr(category ? category->Gid : -1) + "\" />");
    block.AppendLine("</session>");
}

// Only a damaged file holds a time outside the calendar, which the date texts refuse. The lists
// paint these texts on every repaint, so such a session shows a mark instead of failing there
// again and again.
const AnsiString UnshowableTimeSpan = "?";

AnsiString Period::TimeSpanText(bool drawn) const {
    try {
        // Read once: for a running session a second call could fall after midnight, and the date
        // shown would not match the time.
        const TDateTime stop = GetStopTime();
        AnsiString text = DateText(Start, drawn) + " " + TimeText(Start, drawn) + " - ";
        if (DatePart(stop) != DatePart(Start))
            text += DateText(stop, drawn) + " ";
        return text + TimeText(stop, drawn);
    } catch (const EConvertError&) {
        return UnshowableTimeSpan;
    }
}

AnsiString Period::TimeSpanTextOnDay(TDateTime day, bool drawn) const {
    try {
        const TDateTime stop = GetStopTime();
        AnsiString text;
        // A session from Monday 23:00 to Tuesday 01:00 shows only the stop's date in Monday's
        // list, but both dates in Tuesday's.
        if (DatePart(Start) != DatePart(day))
            text += DateText(Start, drawn) + " ";
        text += TimeText(Start, drawn) + " - ";
        if (DatePart(stop) != DatePart(Start))
            text += DateText(stop, drawn) + " ";
        return text + TimeText(stop, drawn);
    } catch (const EConvertError&) {
        return UnshowableTimeSpan;
    }
}
