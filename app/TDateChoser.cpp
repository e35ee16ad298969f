/*
 * Lets the user pick a day from a month calendar. ChooseDay makes its own dialog for each call,
 * presets the calendar through SetDate and runs it modally. OkBClick copies the calendar's day
 * into Date before closing, so Date is read only after IDOK. FormShow fits the buttons and the
 * form to the calendar's size, both at construction and at each showing.
 */
#include "app/TDateChoser.h"

#include "app/ModalForms.h"
#include "platform/core/Exception.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/TMonthCal.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

QPointer<TDateChoser> _DateChoser;

TDateChoser::TDateChoser(QWidget* owner) : QDialog(owner) {
    setObjectName("DateChoser");
    // CustomizeWindowHint drops the default title bar buttons, leaving just the title; Esc still
    // cancels through reject.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    TitleL = new QLabel(this);
    TitleL->setObjectName("TitleL");
    TitleL->move(8, 8);
    OkB = new QPushButton(this);
    OkB->setObjectName("OkB");
    OkB->setDefault(true);
    OkB->setGeometry(32, 0, 75, 25);
    OkB->setText(ToQt(AppLanguages.Text("Ok")));
    CancelB = new QPushButton(this);
    CancelB->setObjectName("CancelB");
    CancelB->setGeometry(120, 0, 75, 25);
    connect(OkB, &QPushButton::clicked, this, Guarded([this] { OkBClick(); }));
    connect(CancelB, &QPushButton::clicked, this, &TDateChoser::reject);

    setWindowTitle(ToQt(AppLanguages.Text("main.DateChoice")));
    TitleL->setText(ToQt(AppLanguages.Text("main.SelectDate")));
    TitleL->adjustSize();
    CancelB->setText(ToQt(AppLanguages.Text("Cancel")));

    Calendar = new TMonthCal(this);
    Calendar->setObjectName("Calendar");
    // Depends on the adjustSize above for the title's real height.
    Calendar->move(30, TitleL->y() + TitleL->height() + 6);
    Calendar->setFocus();
    FormShow();
}

void TDateChoser::SetDate(TDateTime date) {
    Calendar->SetDate(date);
}

void TDateChoser::FormShow() {
    const int top = Calendar->y() + Calendar->height() + 6;
    OkB->move(OkB->x(), top);
    CancelB->move(CancelB->x(), top);
    // The wider of two needs wins: a calendar 150 wide asks for 30 + 150 + 30 = 210, but the
    // buttons need 120 + 75 + 32 = 227.
    const int width = std::max(Calendar->x() + Calendar->width() + 30, CancelB->x() + 75 + 32);
    setFixedSize(width, top + OkB->height() + 6);
}

void TDateChoser::OkBClick() {
    Date = Calendar->GetDate();
    done(IDOK);
}

void TDateChoser::reject() {
    // Leaves Date unset by this run, and ChooseDay answers with nothing.
    done(IDCANCEL);
}

void TDateChoser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

std::optional<TDateTime> ChooseDay(QWidget* owner, TDateTime date) {
    TDateChoser dialog(owner);
    // A task without a due date starts on today, the calendar's own day.
    if (date != 0) {
        try {
            dialog.SetDate(date);
        } catch (const EConvertError&) {
            // A due date out of the calendar's range (a damaged project) is not offered.
        }
    }
    if (ShowModal(dialog) != IDOK)
        return std::nullopt;
    return dialog.Date;
}
