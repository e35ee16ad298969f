/*
 * Shows the start and stop of a session in four pickers and keeps both moments in From and To.
 * SetFrom and SetTo fill pickers and stored values together, a change of date updates the stored
 * values at once, and the times of day are picked up when ReadTimes joins each date with its time.
 */
#include "app/TSessionForm.h"

#include "services/gui/AppText.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "views/TDateTimeChoice.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel* NewLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// The pickers share one left edge, which PlaceTimeRows can move later without touching their
// heights.
TDateTimeChoice* NewPicker(QWidget* parent, const char* name, TDateTimeKind kind, int top) {
    auto* picker = new TDateTimeChoice(parent);
    picker->setObjectName(name);
    picker->SetKind(kind);
    picker->SetDateFormat(dfShort);
    picker->SetDateMode(dmComboBox);
    picker->SetParseInput(false);
    picker->move(140, top);
    return picker;
}

} // namespace

// Takes the day from one value and the time of day from the other: 45000.75 and 12.25 give
// 45000.25.
TDateTime CombinePickerValues(TDateTime date, TDateTime time) {
    return CombineDateTime(DateOf(date), TimeOf(time));
}

TSessionForm::TSessionForm(QWidget* owner, HalvaneFile* document)
    : QDialog(owner), Document(document) {
    setObjectName("SessionForm");
    setProperty("HelpContext", HelpContext); // F1 opens this dialog's page
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(372, 251);

    CatL = NewLabel(this, "CatL");
    CatL->move(4, 8);
    InfoL = NewLabel(this, "InfoL");
    InfoL->setGeometry(68, 8, 301, 17);
    InfoL->setFont(MakeFont("Arial", 9, true));
    InfoL->setWordWrap(true);
    // Category names are shown as they are: an "&" is no accelerator here.
    InfoL->setTextFormat(Qt::PlainText);

    FromDL = NewLabel(this, "FromDL");
    FromTL = NewLabel(this, "FromTL");
    ToDL = NewLabel(this, "ToDL");
    ToTL = NewLabel(this, "ToTL");
    const std::pair<QLabel*, int> rows[] = {{FromDL, 40}, {FromTL, 80}, {ToDL, 144}, {ToTL, 184}};
    for (const auto& [label, top] : rows) {
        label->setGeometry(64, top, 69, 17);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Created in tab order.
    FromDate = NewPicker(this, "FromDate", dtkDate, 36);
    FromTime = NewPicker(this, "FromTime", dtkTime, 76);
    ToDate = NewPicker(this, "ToDate", dtkDate, 136);
    ToTime = NewPicker(this, "ToTime", dtkTime, 176);
    // Only the dates have handlers; a changed time is not stored until ReadTimes runs.
    FromDate->OnChange = [this](QObject*) { FromDateChange(); };
    ToDate->OnChange = [this](QObject*) { ToDateChange(); };

    CloseB = new QPushButton(this);
    CloseB->setObjectName("CloseB");
    CloseB->setGeometry(232, 216, 75, 25);
    connect(CloseB, &QPushButton::clicked, this, &TSessionForm::reject);

    CatL->setText(Tx("category.Category") + ":");
    CatL->adjustSize();
    FromDL->setText(Tx("StartDate") + ":");
    FromTL->setText(Tx("StartTime") + ":");
    ToDL->setText(Tx("StopDate") + ":");
    ToTL->setText(Tx("StopTime") + ":");
    CloseB->setText(Tx("Close"));
}

void TSessionForm::PlaceTimeRows(int labelLeft, int pickerLeft) {
    for (QLabel* label : {FromDL, FromTL, ToDL, ToTL})
        label->move(labelLeft, label->y());
    for (TDateTimeChoice* picker : {FromDate, FromTime, ToDate, ToTime})
        picker->move(pickerLeft, picker->y());
}

bool TSessionForm::ReadTimes() {
    From = CombinePickerValues(FromDate->GetDate(), FromTime->GetTime());
    To = CombinePickerValues(ToDate->GetDate(), ToTime->GetTime());
    return true;
}

// A time field accepts a new value only on the day it shows, and only its time of day is ever
// read, so it is given the time of day alone.
void TSessionForm::SetFrom(TDateTime t) {
    FromDate->SetDateTime(t);
    FromTime->SetTime(t);
    // Stored last: if setting the picker sets off FromDateChange, that would leave the bare date
    // in From.
    From = t;
}

void TSessionForm::SetTo(TDateTime t) {
    ToDate->SetDateTime(t);
    ToTime->SetTime(t);
    To = t;
}

// A stop on the same day as the start moves along with it: with both on 3 May, a start moved to 5
// May takes the stop there too. A stop on 4 May would stay. From and To take the pickers' dates
// here, and ReadTimes adds the times of day again.
void TSessionForm::FromDateChange() {
    // The stored values, not the pickers: they tell where start and stop lay before this change.
    if (DateOf(From) == DateOf(To)) {
        ToDate->SetDateTime(FromDate->GetDate());
        To = ToDate->GetDate();
    }
    From = FromDate->GetDate();
}

// The start does not follow a changed stop date.
void TSessionForm::ToDateChange() {
    To = ToDate->GetDate();
}

void TSessionForm::reject() {
    // Closing by the button, by Esc or by the window frame gives this one result.
    done(IDCANCEL);
}
