#include "app/TAddSessionForm.h"

#include "document/HalvaneFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/TDateTimeChoice.h"

#include <QFontMetrics>
#include <QPushButton>

TAddSessionForm::TAddSessionForm(QWidget* owner, HalvaneFile* document)
    : TSessionForm(owner, document) {
    setObjectName("AddSessionForm");
    setFixedSize(370, 244);
    PlaceTimeRows(36, 140);
    CloseB->move(232, 212);

    AddCloseB = new QPushButton(this);
    AddCloseB->setObjectName("AddCloseB");
    AddCloseB->setDefault(true);
    AddNextB = new QPushButton(this);
    AddNextB->setObjectName("AddNextB");
    connect(AddCloseB, &QPushButton::clicked, this, Guarded([this] { AddCloseBClick(); }));
    connect(AddNextB, &QPushButton::clicked, this, Guarded([this] { AddNextBClick(); }));

    setWindowTitle(ToQt(AppLanguages.Text("session.Add")));
    AddCloseB->setText(ToQt(AppLanguages.Text("session.AddAndClose")));
    AddNextB->setText(ToQt(AppLanguages.Text("session.AddAndNext")));

    // Right to left from Close, 5 pixels apart, each as wide as its caption needs.
    const QFontMetrics metrics(font());
    const int height = CloseB->height();
    const int closeWidth = metrics.horizontalAdvance(AddCloseB->text()) + 5;
    AddCloseB->setGeometry(CloseB->x() - closeWidth - 5, 212, closeWidth, height);
    const int nextWidth = metrics.horizontalAdvance(AddNextB->text()) + 5;
    AddNextB->setGeometry(AddCloseB->x() - nextWidth - 5, 212, nextWidth, height);

    const TDateTime today = Date();
    SetFrom(today + EncodeTime(9, 0, 0, 0));
    SetTo(today + EncodeTime(17, 0, 0, 0));
}

bool TAddSessionForm::AddFromDialog() {
    ReadTimes();
    if (Document->IsReadOnly())
        return false;
    if (From > To) {
        MessageBox(AppLanguages.Text("session.StopBeforeStart"),
                   AppLanguages.Text("session.AddCancelled"), MB_OK | MB_ICONERROR);
        return false;
    }
    Document->AddManualSession(From, To);
    return true;
}

void TAddSessionForm::AddCloseBClick() {
    if (AddFromDialog())
        done(IDOK);
}

void TAddSessionForm::AddNextBClick() {
    if (AddFromDialog())
        FromDate->setFocus();
}
