#include "app/TEditSessionForm.h"

#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/TDateTimeChoice.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Only a damaged file holds a time outside the calendar. The pickers cannot show one, so the
// dialog offers the session's other time (or now) in its place: the session can then be set
// right here instead of failing to open.
bool InCalendar(TDateTime value) {
    try {
        int year, month, day;
        DecodeDate(value, year, month, day);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

} // namespace

TEditSessionForm::TEditSessionForm(QWidget* owner, Period* session, HalvaneFile* document)
    : TSessionForm(owner, document), Session(session) {
    setObjectName("EditSessionForm");
    setFixedSize(width(), 248);

    EditB = new QPushButton(this);
    EditB->setObjectName("EditB");
    EditB->setGeometry(128, 216, 97, 25);
    EditB->setDefault(true);
    StopB = new QPushButton(this);
    StopB->setObjectName("StopB");
    StopB->setGeometry(236, 152, 97, 25);
    StopB->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->move(20, 158);
    Label1->hide();
    // Edit, Close, Stop, then the pickers.
    setTabOrder(EditB, CloseB);
    setTabOrder(CloseB, StopB);
    setTabOrder(StopB, FromDate);
    setTabOrder(FromDate, FromTime);
    setTabOrder(FromTime, ToDate);
    setTabOrder(ToDate, ToTime);
    connect(EditB, &QPushButton::clicked, this, Guarded([this] { EditBClick(); }));
    connect(StopB, &QPushButton::clicked, this, Guarded([this] { StopBClick(); }));

    setWindowTitle(ToQt(AppLanguages.Text("session.Edit")));
    EditB->setText(ToQt(AppLanguages.Text("session.EditSet")));
    StopB->setText(ToQt(AppLanguages.Text("session.Stop")));

    const TDateTime start = Session->Start;
    const TDateTime stop = Session->GetStopTime();
    const TDateTime shownStart = InCalendar(start) ? start : InCalendar(stop) ? stop : Now();
    SetFrom(shownStart);
    SetTo(InCalendar(stop) ? stop : shownStart);
    if (!Session->Stopped)
        ShowRunningMode();
    ShowCategoryPath(Session->Categories, InfoL);
}

void TEditSessionForm::ShowRunningMode() {
    RunningMode = true;
    setWindowTitle(ToQt(AppLanguages.Text("session.running.Edit")));
    Label1->setText(ToQt(AppLanguages.Text("session.running.stoptime")));
    Label1->adjustSize();
    // The note ends where the Stop button begins.
    Label1->move(std::max(4, StopB->x() - Label1->width() - 8), Label1->y());
    Label1->show();
    StopB->show();
    ToDate->hide();
    ToTime->hide();
    ToDL->hide();
    ToTL->hide();
}

bool TEditSessionForm::ApplyEdit() {
    ReadTimes();
    // Nothing to apply to a session deleted while the dialog was open.
    if (Session->IsDeleted())
        return true;
    // The session may have been stopped elsewhere (tray, timer window) while the dialog showed
    // it running: its recorded stop is the real one, not the moment the dialog opened.
    const bool stoppedMeanwhile = RunningMode && Session->Stopped;
    if (stoppedMeanwhile)
        To = Session->StopTime;
    if (From > To) {
        MessageBox(AppLanguages.Text("session.StopBeforeStart"),
                   AppLanguages.Text("session.EditCancelled"), MB_OK | MB_ICONERROR);
        return false;
    }
    if (RunningMode)
        // Only the start was offered for change; the stop stays whatever it is now.
        Session->SetStart(From);
    else
        Session->SetStop(From, To);
    return true;
}

void TEditSessionForm::EditBClick() {
    if (ApplyEdit())
        done(IDOK);
}

void TEditSessionForm::StopBClick() {
    Document->EditSession(Session);
    RunningMode = false;
    setWindowTitle(ToQt(AppLanguages.Text("session.Edit")));
    StopB->hide();
    Label1->hide();
    SetTo(Session->GetStopTime());
    ToDate->show();
    ToTime->show();
    ToDL->show();
    ToTL->show();
}
