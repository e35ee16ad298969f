/*
 * Lays out the tip window and connects its controls to the shared GlobalTips, which holds the
 * current tip and the choice to show tips at start. The constructor loads no page; ShowTip does
 * that and refreshes the texts and the check box from the shared state. Next advances GlobalTips
 * first and then loads whatever file it names as current, so the form keeps no position of its
 * own.
 */
#include "app/TTipForm.h"

#include "app/AppTips.h"
#include "platform/gui/TApplication.h"
#include "services/gui/AppText.h"
#include "services/gui/LxHtml.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QWidget* NewPanel(QWidget* parent, const char* name, const QColor& colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, colour);
    panel->setPalette(colours);
    panel->setAutoFillBackground(true);
    return panel;
}

} // namespace

TTipForm::TTipForm(QWidget* owner) : QDialog(owner) {
    setObjectName("TipForm");
    // A title and a close box, nothing more; above the main window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setProperty("HelpContext", 99);
    // With the picture strip of 57 and the lower panel of 63 fixed, the page gets 309 by 243
    // pixels at this size.
    resize(366, 306);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The stretch of 1 gives all extra height to the page row.
    column->addLayout(row, 1);

    Panel1 = NewPanel(this, "Panel1", QColor(0, 128, 192));
    Panel1->setFixedWidth(57);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    const QString picture =
        QDir(QCoreApplication::applicationDirPath()).filePath("images/tip-bulb.png");
    // If the picture can't be loaded, the pixmap is null and the strip just stays empty.
    Image1->setPixmap(QPixmap(picture));
    Image1->move(12, 12);
    Image1->adjustSize();
    row->addWidget(Panel1);

    MainPanel = NewPanel(this, "MainPanel", palette().color(QPalette::Base));
    auto* page = new QVBoxLayout(MainPanel);
    page->setContentsMargins(0, 0, 0, 0);
    Html = new LxHtml(MainPanel);
    Html->setObjectName("Html");
    page->addWidget(Html);
    row->addWidget(MainPanel, 1);

    DownPanel = new QWidget(this);
    DownPanel->setObjectName("DownPanel");
    DownPanel->setFixedHeight(63);
    auto* buttons = new QHBoxLayout(DownPanel);
    buttons->setContentsMargins(12, 8, 12, 8);
    ShowAtStartUp = new QCheckBox(DownPanel);
    ShowAtStartUp->setObjectName("ShowAtStartUp");
    NextTipButton = new QPushButton(DownPanel);
    NextTipButton->setObjectName("NextTipButton");
    CloseButton = new QPushButton(DownPanel);
    CloseButton->setObjectName("CloseButton");
    // Enter and Escape close the form.
    CloseButton->setDefault(true);
    buttons->addWidget(ShowAtStartUp);
    buttons->addStretch(1);
    buttons->addWidget(NextTipButton);
    buttons->addWidget(CloseButton);
    column->addWidget(DownPanel);

    connect(NextTipButton, &QPushButton::clicked, this, Guarded([this] { NextTipButtonClick(); }));
    // clicked and not toggled: setChecked in ShowTip emits only toggled, so filling the box does
    // not write back to the state.
    connect(ShowAtStartUp, &QCheckBox::clicked, this, Guarded([this] { ShowAtStartUpClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, Guarded([this] { CloseButtonClick(); }));
    // Key presses go to the button that has the focus, so they have to be caught there and not in
    // the dialog.
    NextTipButton->installEventFilter(this);
    ApplyTexts();
}

void TTipForm::ApplyTexts() {
    setWindowTitle(Tx("tips.zor"));
    ShowAtStartUp->setText(Tx("tips.ShowAtStartUp"));
    NextTipButton->setText(Tx("tips.Next"));
    CloseButton->setText(Tx("Close"));
}

void TTipForm::ShowTip() {
    // The form lives on between showings, so the texts are set again in case the language has
    // changed since.
    ApplyTexts();
    Html->Load(GlobalTips.CurrentTipFile(), true);
    // Any value but 0 shows as checked, while a click stores just 0 or 1.
    ShowAtStartUp->setChecked(GlobalTips.State.ShowAtStart != 0);
}

void TTipForm::NextTipButtonClick() {
    // Must come before the load, or the same page would appear again.
    GlobalTips.Next();
    Html->Load(GlobalTips.CurrentTipFile(), true);
}

void TTipForm::ShowAtStartUpClick() {
    GlobalTips.State.ShowAtStart = ShowAtStartUp->isChecked() ? 1 : 0;
}

bool TTipForm::NextTipButtonKeyDown(int key, Qt::KeyboardModifiers shift) {
    // Only Ctrl is tested, so Ctrl+Shift+O counts as well. The result tells eventFilter whether to
    // swallow the key.
    if (key != Qt::Key_O || !(shift & Qt::ControlModifier))
        return false;
    GlobalTips.DueAgain();
    return true;
}

void TTipForm::CloseButtonClick() {
    // Without Qt::WA_DeleteOnClose, closing only hides the dialog, and ShowTip can fill it again.
    close();
}

bool TTipForm::eventFilter(QObject* target, QEvent* event) {
    if (target == NextTipButton && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (NextTipButtonKeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(target, event);
}
