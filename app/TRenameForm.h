#pragma once
// The small dialog that asks for one line of text: a caption, a label and the old text, all of
// it selected so that typing replaces it. It checks nothing; the opener decides what an empty
// text means.
#include "platform/core/AnsiString.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TRenameForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 99;

    TRenameForm(QWidget* owner, const AnsiString& caption, const AnsiString& label,
                const AnsiString& oldText);

    // The text typed (read after OK).
    AnsiString Text() const;
    // Esc and the window's close button give Cancel (2).
    void reject() override;

    QLabel* Label2;
    QLineEdit* NameEdit;
    QPushButton* OkBut;
    QPushButton* CancelBut;
};

// Runs the dialog: the text after OK (possibly empty), nothing after Cancel.
std::optional<AnsiString> AskRenameText(QWidget* owner, const AnsiString& caption,
                                        const AnsiString& label, const AnsiString& initial);
