#pragma once
// The live figures of the time-recording view: the time recorded today and this week (Sunday to
// Saturday), the clock times at which the running sessions will make 4 and 8 hours today and 36
// and 40 hours this week, and the current time, as nine label and value rows centred in the
// panel. Only sessions that pass the document's filter count.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "views/DocumentObserver.h"

#include <QWidget>

#include <utility>
#include <vector>

class Canvas;
class HalvaneFile;
class Period;
class RTStat;

// The panel's observer of the document: every change collects the sessions again.
class RTStatView : public DocumentObserver<> {
public:
    RTStatView(RTStat* owner, HalvaneFile* document);

    void Update(doc* source) override;

protected:
    void DocumentGone() override;

private:
    RTStat* Owner;
};

class RTStat : public QWidget {
    Q_OBJECT
public:
    // Neither collects nor computes: the creator calls CollectSessions.
    RTStat(QWidget* owner, HalvaneFile* document);
    ~RTStat() override;

    // Collects the filtered sessions of today and of this week again, then ComputeTotals.
    void CollectSessions();
    // The totals and reach times from the sessions collected, up to now; then a repaint.
    void ComputeTotals();
    // "at 14:30" for a time later today, the not-today text for a later day, "" for a time
    // that has passed (and so for 0, while nothing runs).
    AnsiString FormatReachTime(TDateTime t) const;
    // The nine rows as (label, value), first to last.
    std::vector<std::pair<AnsiString, AnsiString>> Rows() const;
    // Draws the panel.
    void PaintTo(Canvas& canvas);

    // The filtered sessions that overlap today and the current week (a running one is always
    // among them), in the order of the filtered sessions; not owned.
    std::vector<Period*> TodaySessions;
    std::vector<Period*> WeekSessions;
    HalvaneFile* Document;
    TDateTime TimeToday = 0;
    TDateTime TimeThisWeek = 0;
    // When the day's total reaches 4 and 8 hours and the week's 36 and 40; 0 while no session
    // runs.
    TDateTime Reach4h = 0;
    TDateTime Reach8h = 0;
    TDateTime Reach36h = 0;
    TDateTime Reach40h = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RTStatView View;
};
