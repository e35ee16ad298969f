#include "views/RTStat.h"

#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Fonts.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr TDateTime Hour = 1.0 / 24;

// Today and the current week (Sunday 00:00 to the next Sunday 00:00) around `now`.
struct Bounds {
    explicit Bounds(TDateTime now) {
        const TDateTime today = DatePart(now);
        const int weekday = DayOfWeek(now);
        DayStart = today;
        DayEnd = today + 1;
        WeekStart = today - weekday + 1;
        WeekEnd = today - weekday + 8;
    }
    TDateTime DayStart;
    TDateTime DayEnd;
    TDateTime WeekStart;
    TDateTime WeekEnd;
};

// The stop of a session as of `now`: a running session runs until now.
TDateTime StopAt(const Period* session, TDateTime now) {
    return session->Stopped ? session->StopTime : now;
}

// Whether a session counts for the span [from, to). A running session counts from the moment
// it starts, also while it is still shorter than a tick of the clock: now lies inside both
// spans, so it belongs to them once it has begun before their end.
bool Touches(const Period* session, TDateTime now, TDateTime from, TDateTime to) {
    if (!session->Stopped && session->Start < to)
        return true;
    return OverlapSpan(from, to, session->Start, StopAt(session, now)) != 0;
}

} // namespace

RTStatView::RTStatView(RTStat* owner, HalvaneFile* document)
    : DocumentObserver(document), Owner(owner) {}

void RTStatView::Update(doc*) {
    Owner->CollectSessions();
}

void RTStatView::DocumentGone() {
    Owner->Document = nullptr;
    Owner->CollectSessions();
}

RTStat::RTStat(QWidget* owner, HalvaneFile* document)
    : QWidget(owner), Document(document), View(this, document) {
    // Paint fills the whole panel itself, so the background is never erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

RTStat::~RTStat() = default;

void RTStat::CollectSessions() {
    std::vector<Period*>().swap(TodaySessions);
    std::vector<Period*>().swap(WeekSessions);
    const TDateTime now = Now();
    const Bounds bounds(now);
    if (!Document) {
        ComputeTotals();
        return;
    }
    for (Period* session : Document->FilteredSessions) {
        if (Touches(session, now, bounds.DayStart, bounds.DayEnd))
            TodaySessions.push_back(session);
        if (Touches(session, now, bounds.WeekStart, bounds.WeekEnd))
            WeekSessions.push_back(session);
    }
    ComputeTotals();
}

void RTStat::ComputeTotals() {
    // The bounds are taken again on every call, so after midnight a session still in the lists
    // counts only its part in the new day or week.
    const TDateTime now = Now();
    const Bounds bounds(now);
    TimeToday = 0;
    TimeThisWeek = 0;
    int running = 0;
    for (const Period* session : TodaySessions) {
        TimeToday +=
            OverlapSpan(bounds.DayStart, bounds.DayEnd, session->Start, StopAt(session, now));
        if (!session->Stopped)
            ++running;
    }
    for (const Period* session : WeekSessions)
        TimeThisWeek +=
            OverlapSpan(bounds.WeekStart, bounds.WeekEnd, session->Start, StopAt(session, now));

    if (running == 0) {
        Reach4h = Reach8h = Reach36h = Reach40h = 0;
    } else {
        // Every running session adds its time, so the totals grow n times as fast as the clock.
        Reach4h = now + (4 * Hour - TimeToday) / running;
        Reach8h = now + (8 * Hour - TimeToday) / running;
        Reach36h = now + (36 * Hour - TimeThisWeek) / running;
        Reach40h = now + (40 * Hour - TimeThisWeek) / running;
    }
    update();
}

AnsiString RTStat::FormatReachTime(TDateTime t) const {
    const TDateTime now = Now();
    if (t < now)
        return "";
    if (DatePart(t) == DatePart(now))
        return AppLanguages.Text("at~") + " " + TimeText(t, true);
    return AppLanguages.Text("stats.nottoday");
}

std::vector<std::pair<AnsiString, AnsiString>> RTStat::Rows() const {
    const AnsiString reach = AppLanguages.Text("stats.ReachXHours");
    return {
        {AppLanguages.Text("stats.TimeSpentToday") + ":", DurationHM(TimeToday)},
        {ReplaceAll(reach, "%1", "4") + ":", FormatReachTime(Reach4h)},
        {ReplaceAll(reach, "%1", "8") + ":", FormatReachTime(Reach8h)},
        {"", ""},
        {AppLanguages.Text("stats.TimeSpentThisWeek") + ":", DurationHM(TimeThisWeek)},
        {ReplaceAll(reach, "%1", "36") + ":", FormatReachTime(Reach36h)},
        {ReplaceAll(reach, "%1", "40") + ":", FormatReachTime(Reach40h)},
        {"", ""},
        {AppLanguages.Text("currenttime") + ":", TimeText(Now(), true)},
    };
}

void RTStat::PaintTo(Canvas& canvas) {
    canvas.SetBrushColor(clWindow);
    canvas.FillRect(Rect(0, 0, canvas.Width(), canvas.Height()));
    canvas.FontColor = clWindowText;
    // Lines of about 16 pixels.
    canvas.Font = MakeFont("Arial", 10);

    const auto rows = Rows();
    int labelWidth = 0;
    int valueWidth = 0;
    for (const auto& [label, value] : rows) {
        labelWidth = std::max(labelWidth, canvas.TextWidth(label));
        valueWidth = std::max(valueWidth, canvas.TextWidth(value));
    }
    const int blockWidth = labelWidth + valueWidth + 10;
    const int lineHeight = int(std::trunc(canvas.TextHeight("X") * 1.2));
    const int blockHeight = int(rows.size()) * lineHeight;
    // A panel too small for the block shows it from its top-left corner.
    const int x = std::max(0, canvas.Width() / 2 - blockWidth / 2);
    int y = std::max(0, canvas.Height() / 2 - blockHeight / 2);
    for (const auto& [label, value] : rows) {
        canvas.TextOut(x, y, label);
        canvas.TextOut(x + blockWidth - canvas.TextWidth(value), y, value);
        y += lineHeight;
    }
}

void RTStat::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PainterCanvas canvas(painter, width(), height());
    PaintTo(canvas);
}
