/*
 * Builds the about box from the language texts and opens its web and mail addresses on a click.
 * The constructor styles an address label as a link if IsOpenable accepts its address, and
 * installs the dialog as event filter on both labels. A left button release then travels through
 * eventFilter to SiteUrlClick or EmailClick, which check the address again before ShellOpen. A
 * label left as plain text therefore still gets its clicks but opens nothing.
 */
#include "app/TAbout.h"

#include "app/ProductNames.h"
#include "platform/core/Text.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TApplication.h"
#include "services/core/PageFileLookup.h"
#include "services/gui/AppText.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The version the about box names.
const char* const ProgramVersion = "1.9.1";

// Only web and mail addresses are handed to the desktop; anything else in the language file is
// shown as plain text.
bool IsOpenable(const AnsiString& address) {
    return !address.empty() && ClassifyLink(address) == LinkTarget::Shell;
}

// Shows `label` as a link (blue, underlined, a hand) when `address` can be opened.
void ShowAsLink(QLabel* label, bool link) {
    QFont font = label->font();
    font.setUnderline(link);
    label->setFont(font);
    QPalette colours = label->palette();
    // Without a link the palette goes back unchanged, so a call with false does not take the blue
    // off a label that already has it.
    if (link)
        colours.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(colours);
    label->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace

TAbout::TAbout(QWidget* owner) : QDialog(owner) {
    setObjectName("About");
    setWindowTitle(ToQt(ProductName));
    setProperty("HelpContext", 99);
    setFont(MakeFont("Arial", 9));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(
        QPixmap(QDir(QCoreApplication::applicationDirPath()).filePath("images/about-clock.png")));
    Label1 = new QLabel(ToQt(ProductName), this);
    Label1->setObjectName("Label1");
    QFont big("Arial");
    // The style hint picks another sans serif face where Arial is not installed; the pixel size
    // keeps the title's height independent of the font's point scaling.
    big.setStyleHint(QFont::SansSerif);
    big.setPixelSize(40);
    Label1->setFont(big);
    VersionL = new QLabel(this);
    VersionL->setObjectName("VersionL");
    VersionL->setText(ToQt(Format(AppLanguages.Text("program.version"), {ProgramVersion})));
    Label2 = new QLabel(Tx("about.Rights"), this);
    Label2->setObjectName("Label2");
    Label4 = new QLabel(Tx("about.Maker"), this);
    Label4->setObjectName("Label4");
    WebsiteL = new QLabel(Tx("Website") + ":", this);
    WebsiteL->setObjectName("WebsiteL");
    SiteUrl = new QLabel(Tx("SiteUrl"), this);
    SiteUrl->setObjectName("SiteUrl");
    EmailL = new QLabel(Tx("Email") + ":", this);
    EmailL->setObjectName("EmailL");
    MailtoL = new QLabel(Tx("about.Mail"), this);
    MailtoL->setObjectName("MailtoL");
    // These texts come from the language file. QLabel's default format would render anything that
    // looks like markup as rich text.
    for (QLabel* label : {Label2, Label4, SiteUrl, MailtoL})
        label->setTextFormat(Qt::PlainText);
    ShowAsLink(SiteUrl, IsOpenable(AppLanguages.Text("SiteUrl")));
    // The text needs its own empty test: with "mailto:" in front the address is never empty, so
    // the one inside IsOpenable cannot catch a missing mail text.
    ShowAsLink(MailtoL, !AppLanguages.Text("about.Mail").empty() &&
                            IsOpenable("mailto:" + AppLanguages.Text("about.Mail")));
    // A QLabel has no clicked signal, so the dialog watches the mouse events of both labels
    // itself.
    SiteUrl->installEventFilter(this);
    MailtoL->installEventFilter(this);

    OkB = new QPushButton(Tx("Ok"), this);
    OkB->setObjectName("OkB");
    OkB->setDefault(true);
    connect(OkB, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    auto* head = new QHBoxLayout;
    head->addWidget(Image1);
    head->addSpacing(12);
    auto* names = new QVBoxLayout;
    names->addWidget(Label1);
    names->addWidget(VersionL);
    // Stretch 1 gives the name column the width the picture leaves over.
    head->addLayout(names, 1);
    column->addLayout(head);
    column->addSpacing(8);
    column->addWidget(Label2);
    column->addWidget(Label4);
    column->addSpacing(8);
    auto* addresses = new QGridLayout;
    addresses->addWidget(WebsiteL, 0, 0);
    addresses->addWidget(SiteUrl, 0, 1);
    addresses->addWidget(EmailL, 1, 0);
    addresses->addWidget(MailtoL, 1, 1);
    addresses->setColumnStretch(1, 1);
    column->addLayout(addresses);
    column->addSpacing(8);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OkB);
    column->addLayout(bottom);
}

// Takes the address from the label, so what opens is what the user sees.
void TAbout::EmailClick() {
    const AnsiString address = "mailto:" + FromQt(MailtoL->text());
    if (!MailtoL->text().isEmpty() && IsOpenable(address))
        ShellOpen(address);
}

void TAbout::SiteUrlClick() {
    const AnsiString address = FromQt(SiteUrl->text());
    if (IsOpenable(address))
        ShellOpen(address);
}

bool TAbout::eventFilter(QObject* target, QEvent* event) {
    // The type test must come first: only for a mouse event is the cast to QMouseEvent valid.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (target == SiteUrl)
            SiteUrlClick();
        else if (target == MailtoL)
            EmailClick();
    }
    // The event is passed on even after a click was handled, so the labels keep their normal mouse
    // handling.
    return QDialog::eventFilter(target, event);
}
