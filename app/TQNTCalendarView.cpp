// View 6, the calendar: a panel of options on top (only my data, recorded time or to-dos, a month
// back or forward) above a month-style calendar of the project. The choice "Only show my data" is
// shared with the to-do list view.
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "platform/core/DateTime.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/ZorCalendar.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

// Places the controls left to right at `y`, each sized to its text.
void PlaceRow(std::initializer_list<QWidget*> controls, int y, int gap) {
    int x = 8;
    for (QWidget* control : controls) {
        control->adjustSize();
        control->move(x, y);
        x += control->width() + gap;
    }
}

} // namespace

void TQNT::SetUpCalendarView() {
    CalendarPanel->setFixedHeight(52);
    OnlyMe->setChecked(true);
    // The calendar starts in to-do mode.
    ShowTasks->setChecked(true);
    connect(OnlyMe, &QCheckBox::clicked, this, Guarded([this] { OnlyMeClick(); }));
    connect(ShowTimeSp, &QRadioButton::clicked, this, Guarded([this] { ShowTimeSpClick(); }));
    connect(ShowTasks, &QRadioButton::clicked, this, Guarded([this] { ShowTasksClick(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Guarded([this] { PrevMonthClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, Guarded([this] { NextMonthClick(); }));
}

void TQNT::ShowCalendarView() {
    ViewPanel->show();
    ViewCap->setText(ToQt(AppLanguages.Text("views.Calendar")));
    ViewCap->adjustSize();
    // Laid out at every build: the texts follow the language chosen.
    PlaceRow({OnlyMe, ShowTimeSp, ShowTasks}, 4, 16);
    PlaceRow({SpeedButton2, SpeedButton1, Label7}, 26, 6);
    Label7->move(Label7->x() + 10, Label7->y() + (SpeedButton1->height() - Label7->height()) / 2);
    CalendarPanel->show();

    auto* calendar = new ZorCalendar(ViewArea, &Document, 8, Images);
    calendar->setObjectName("CalendarCtrl");
    calendar->ShowHours = false;
    calendar->setGeometry(0, 2000, ViewArea->width(), std::max(ViewArea->height(), 200));
    AlignLayout::Of(ViewArea)->AddControl(calendar, alClient);
    calendar->show();
    CalendarCtrl = calendar;
    calendar->OnSelectCell = [this](ZorCalendar*, int column, int row, bool&) {
        CalendarSelectCell(column, row);
    };
    calendar->OnFirstDayChanged = [this](ZorCalendar*) { CalendarDateChanged(); };
    AlignLayout::Of(ViewArea)->Realign();

    if (CalendarDate != 0) {
        calendar->SetDate(CalendarDate);
        CalendarDate = 0;
    } else {
        // Today is the day the month buttons start from.
        calendar->ShowDateInLastRow(Now());
    }
    // A changed state counts as a click, as the user's own does.
    if (OnlyMe->isChecked() != OnlyMyData) {
        OnlyMe->setChecked(OnlyMyData);
        OnlyMeClick();
    }
    if (ShowTasks->isChecked())
        ShowTasksClick();
    if (ShowTimeSp->isChecked())
        ShowTimeSpClick();
    calendar->setFocus();
}

void TQNT::HideCalendarView() {
    delete CalendarCtrl;
    CalendarCtrl = nullptr;
    CalendarPanel->hide();
    ViewPanel->hide();
}

void TQNT::ShowTimeSpClick() {
    if (!CalendarCtrl)
        return;
    CalendarCtrl->SetShowTasks(false);
    CalendarCtrl->SetShowTimeSpent(true);
    CalendarCtrl->setFocus();
}

void TQNT::ShowTasksClick() {
    if (!CalendarCtrl)
        return;
    CalendarCtrl->SetShowTimeSpent(false);
    CalendarCtrl->SetShowTasks(true);
    CalendarCtrl->setFocus();
}

void TQNT::OnlyMeClick() {
    SetOnlyMyData(OnlyMe->isChecked());
    if (CalendarCtrl)
        CalendarCtrl->setFocus();
}

void TQNT::SetOnlyMyData(bool on) {
    OnlyMyData = on;
    if (ChosenUser) {
        CatSys* users = ChosenUser->GetCatSys();
        // Off: the users' root lets the data of every user through.
        users->SelectCategory(on ? ChosenUser : users->GetRoot());
    }
    // Also when nothing was selected anew: every view rebuilds from the same state.
    Document.fullCalc();
    Document.Views.NotifyViews();
}

void TQNT::PrevMonthClick() {
    StepCalendarMonths(-1);
}

void TQNT::NextMonthClick() {
    StepCalendarMonths(1);
}

void TQNT::StepCalendarMonths(int months) {
    if (!CalendarCtrl)
        return;
    const TDateTime day = CalendarCtrl->GetSelectedDate();
    if (day == 0)
        return;
    // The same day of the month, or the month's last day when it is shorter: a step always
    // lands in the neighbouring month.
    CalendarCtrl->SetDate(IncMonth(day, months));
    CalendarCtrl->setFocus();
}
