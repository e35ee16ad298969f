/*
 * Builds the welcome panel and keeps its layout fitted to the current texts. The constructor makes
 * the labels and buttons and sets their fonts; ApplyLanguage then fills in the texts and ends in
 * ArrangeControls, which measures them, so a later change of language takes the same path. A click
 * stores a view number in the main window before handing the work on to it through a call or one
 * of its actions.
 */
#include "app/TStartUpF.h"

#include "app/TQNT.h"
#include "platform/gui/Colors.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/TApplication.h"
#include "services/gui/AppText.h"
#include "views/TColorButton.h"

#include <QAction>
#include <QLabel>

#include <algorithm>

namespace {

constexpr int PanelWidth = 437;
constexpr int PanelHeight = 309;
constexpr int Margin = 20;
constexpr int ButtonWidth = 190;
constexpr int ButtonHeight = 30;
constexpr int RowGap = 14;
// 20 + 190 + 12 = 222, which leaves 437 - 222 - 20 = 195 pixels for the explanations.
constexpr int LabelLeft = Margin + ButtonWidth + 12;
// The panel's light grey, which the window around it takes while it is shown.
const QColor PanelColour(224, 224, 224);

// The panel's serif face at `points`.
QFont PanelFont(int points, bool bold = false) {
    QFont font = MakeFont("Times New Roman", points, bold);
    // Where the named face is not installed, the hint makes Qt look for another serif one.
    font.setStyleHint(QFont::Serif);
    return font;
}

QLabel* NewLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Wrapping makes a label's height depend on its width, which ArrangeControls relies on. Plain
    // text keeps Qt from reading a text as markup.
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

TColorButton* NewChoice(QWidget* parent, const char* name) {
    auto* button = new TColorButton(parent);
    button->setObjectName(name);
    button->resize(ButtonWidth, ButtonHeight);
    button->setFont(MakeFont("Arial", 10, true));
    button->SetBackColor(clWhite);
    button->SetForeColor(clBlue);
    button->SetHoverColor(RgbToColor(224, 224, 224));
    return button;
}

} // namespace

TStartUpF::TStartUpF(TQNT* window) : Window(window) {
    setObjectName("StartUpF");
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(PanelWidth, PanelHeight);
    QPalette colours = Panel1->palette();
    colours.setColor(QPalette::Window, PanelColour);
    colours.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(colours);
    Panel1->setAutoFillBackground(true);
    Panel1->setFont(PanelFont(11));

    Label5 = NewLabel(Panel1, "Label5");
    Label5->setFont(PanelFont(18, true));
    Label4 = NewLabel(Panel1, "Label4");
    Label4->setFont(PanelFont(12));

    OpenExample = NewChoice(Panel1, "OpenExample");
    Label3 = NewLabel(Panel1, "Label3");
    SetupNew = NewChoice(Panel1, "SetupNew");
    Label2 = NewLabel(Panel1, "Label2");
    OpenExisting = NewChoice(Panel1, "OpenExisting");
    Label1 = NewLabel(Panel1, "Label1");

    connect(OpenExample, &QPushButton::clicked, this, Guarded([this] { OpenExampleClick(); }));
    connect(SetupNew, &QPushButton::clicked, this, Guarded([this] { SetupNewClick(); }));
    connect(OpenExisting, &QPushButton::clicked, this, Guarded([this] { OpenExistingClick(); }));
    // Has to come last: it writes to all the labels and buttons and measures with the fonts set
    // above.
    ApplyLanguage();
}

QWidget* TStartUpF::FocusControl() {
    return OpenExample;
}

void TStartUpF::ApplyLanguage() {
    Label5->setText(Tx("main.Welcome"));
    Label4->setText(Tx("main.Click1"));
    OpenExample->setText(Tx("main.OpenExample"));
    Label3->setText(Tx("main.OpenExampleExpl"));
    SetupNew->setText(Tx("main.CreateEmpty"));
    Label2->setText(Tx("main.CreateEmptyExpl"));
    OpenExisting->setText(Tx("main.OpenExisting"));
    Label1->setText(Tx("main.OpenExistingExpl"));
    ArrangeControls();
}

void TStartUpF::ArrangeControls() {
    // Top down, each text as high as its wrapped lines need in this language.
    const int fullWidth = PanelWidth - 2 * Margin;
    int top = 16;
    for (QLabel* label : {Label5, Label4}) {
        const int height = label->heightForWidth(fullWidth);
        label->setGeometry(Margin, top, fullWidth, height);
        top += height + 6;
    }
    // The loop already left 6 pixels below Label4, so this makes the gap to the first button a
    // full RowGap.
    top += RowGap - 6;
    const int width = PanelWidth - LabelLeft - Margin;
    const std::pair<QWidget*, QLabel*> rows[] = {
        {OpenExample, Label3}, {SetupNew, Label2}, {OpenExisting, Label1}};
    for (const auto& [button, label] : rows) {
        const int height = label->heightForWidth(width);
        button->move(Margin, top);
        label->setGeometry(LabelLeft, top, width, height);
        // The higher of button and text sets the step: a text of 45 pixels moves the next row down
        // by 45 + 14 = 59, one of 18 pixels by 30 + 14 = 44.
        top += std::max(ButtonHeight, height) + RowGap;
    }
    // Texts that need more lines, or a script drawn in a higher font, make the panel higher.
    Panel1->setFixedSize(PanelWidth, std::max(PanelHeight, top - RowGap + Margin));
}

void TStartUpF::OpenExampleClick() {
    // Stored before the call, so that the value is already in place while the example is being
    // opened.
    Window->AfterStartUpView = 2;
    Window->OpenExampleFile(0);
}

void TStartUpF::SetupNewClick() {
    // A new project starts in the administration view, where its category trees are set up.
    Window->AfterStartUpView = 0;
    // trigger() emits the action's signal at once, so the view number has to be set before it.
    Window->New->trigger();
}

void TStartUpF::OpenExistingClick() {
    Window->AfterStartUpView = 2;
    Window->Open->trigger();
}
