#pragma once
// A form that is made at start and never shown: it carries the handlers of the related-files
// view's two buttons, which add a link and edit the selected one through TAddLinkF. Both work on
// the main window's document and its related-files list.
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TAddLinkF;

class TExtraForm : public QWidget {
    Q_OBJECT
public:
    explicit TExtraForm(QWidget* owner = nullptr);

    void AddLinkClick();
    void EditLinkClick();

    // Shows the link dialog modally and returns its result (QDialog::Accepted after OK). Tests
    // replace it to play the user's part.
    static std::function<int(TAddLinkF&)> ShowDialog;

    QLabel* Label1;
    QPushButton* LinkUrlBut;
    QPushButton* AddLinkBut;
    QPushButton* EditLinkBut;
};
