#pragma once
// The about box: the program's picture, name and version, who makes it, and its web and mail
// addresses as links.
#include <QDialog>

class QLabel;
class QPushButton;

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* owner);

    // Open the mail program for the maker's address, and the maker's web page.
    void EmailClick();
    void SiteUrlClick();

    QLabel *Image1, *Label1, *VersionL, *Label2, *Label4;
    QLabel *WebsiteL, *SiteUrl, *EmailL, *MailtoL;
    QPushButton* OkB;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;
};
