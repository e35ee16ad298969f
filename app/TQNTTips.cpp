// The main window's side of the tips of the day, the start-up form and the about box: when a
// tip is shown, the Help menu's Show tip and About items.
#include "app/AppTips.h"
#include "app/ModalForms.h"
#include "app/TAbout.h"
#include "app/TQNT.h"
#include "app/TTipForm.h"
#include "platform/gui/TApplication.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

void TQNT::SetUpTipCommands() {
    Help1->addSeparator();
    Showtip1 = Help1->addAction("Show tip");
    Showtip1->setObjectName("Showtip1");
    Help1->addSeparator();
    About = Help1->addAction("About Zorvik");
    About->setObjectName("About");
    connect(Showtip1, &QAction::triggered, this, Guarded([this] { Showtip1Click(); }));
    connect(About, &QAction::triggered, this, Guarded([this] { AboutClick(); }));

    // Shows the tip a moment after the window, so the tip comes up above it.
    TipTimer = new QTimer(this);
    TipTimer->setObjectName("TipTimer");
    TipTimer->setInterval(200);
    TipTimer->setSingleShot(true);
    connect(TipTimer, &QTimer::timeout, this, Guarded([this] { TipTimerTimer(); }));
}

void TQNT::FirstShowing() {
    if (FirstShowingDone)
        return;
    FirstShowingDone = true;
    // The start-up view explains itself; a tip would only hide it.
    if (GlobalTips.ShouldShow() && CurrentView != 30) {
        GlobalTips.Next();
        TipTimer->start();
    }
}

void TQNT::TipTimerTimer() {
    TipTimer->stop();
    Showtip1Click();
}

void TQNT::Showtip1Click() {
    if (!TipForm)
        TipForm = new TTipForm(this);
    TipForm->ShowTip();
    TipForm->show();
    TipForm->raise();
    TipForm->activateWindow();
}

void TQNT::AboutClick() {
    TAbout about(this);
    ShowModal(about);
}
