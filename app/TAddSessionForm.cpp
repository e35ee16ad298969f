/*
 * Extends the session form with two buttons that add a finished session to the document. Both go
 * through AddFromDialog, which reads the pickers into From and To, refuses a read-only document or
 * a stop before the start, and otherwise calls AddManualSession. Its result decides what follows:
 * AddCloseBClick closes the form, while AddNextBClick leaves it open and returns to the start
 * date.
 */
#include "app/TAddSessionForm.h"

#include "document/HalvaneFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/TDateTimeChoice.h"

#include <QFontMetrics>
#include <QPushButton>

#include <algorithm>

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

    // Right to left from Close, 5 pixels apart, each as wide as its caption needs (and its
    // frame, which a caption's width alone does not leave room for).
    const QFontMetrics metrics(font());
    const int height = CloseB->height();
    // Measures the caption, so the button texts must be set before this is called.
    auto neededWidth = [&metrics](QPushButton* button) {
        return std::max(metrics.horizontalAdvance(button->text()) + 5, button->sizeHint().width());
    };
    const int closeWidth = neededWidth(AddCloseB);
    AddCloseB->setGeometry(CloseB->x() - closeWidth - 5, 212, closeWidth, height);
    const int nextWidth = neededWidth(AddNextB);
    AddNextB->setGeometry(AddCloseB->x() - nextWidth - 5, 212, nextWidth, height);
    // Long captions (a translation) widen the form instead of pushing a button off its edge.
    const int shortfall = 8 - AddNextB->x();
    // With widths of 100 and 130, AddCloseB lands at 232 - 100 - 5 = 127 and AddNextB at 127 - 130
    // - 5 = -8. The shortfall is 16: the form grows to 386 and all three buttons move right, which
    // puts AddNextB at 8.
    if (shortfall > 0) {
        setFixedSize(width() + shortfall, this->height());
        for (QPushButton* button : {AddNextB, AddCloseB, CloseB})
            button->move(button->x() + shortfall, button->y());
    }

    const TDateTime today = Date();
    // A TDateTime counts days, so a time of day is added as a fraction: 9:00 is 0.375.
    SetFrom(today + EncodeTime(9, 0, 0, 0));
    SetTo(today + EncodeTime(17, 0, 0, 0));
}

bool TAddSessionForm::AddFromDialog() {
    // Has to come first, since the comparison and the new session use From and To.
    ReadTimes();
    if (Document->IsReadOnly())
        return false;
    // Equal times pass this test.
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
