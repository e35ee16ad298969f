/*
 * Asks the user for one line of text. The constructor builds the controls and fills them, both
 * buttons and Esc end the dialog through done with a result code, and AskRenameText runs it and
 * turns that code into a text or nothing.
 */
#include "app/TRenameForm.h"

#include "app/ModalForms.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TRenameForm::TRenameForm(QWidget* owner, const AnsiString& caption, const AnsiString& label,
                         const AnsiString& oldText)
    : QDialog(owner) {
    setObjectName("RenameForm");
    setProperty("HelpContext", HelpContext); // F1 opens this dialog's page
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(479, 90);

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->move(14, 10);
    // Names are shown as typed: an "&" is no accelerator here.
    Label2->setTextFormat(Qt::PlainText);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName("NameEdit");
    NameEdit->setGeometry(12, 28, 453, 21);
    OkBut = new QPushButton(this);
    OkBut->setObjectName("OkBut");
    OkBut->setGeometry(312, 58, 75, 25);
    OkBut->setDefault(true);
    CancelBut = new QPushButton(this);
    CancelBut->setObjectName("CancelBut");
    CancelBut->setGeometry(392, 58, 75, 25);
    // The result must be the code that AskRenameText compares with.
    connect(OkBut, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(CancelBut, &QPushButton::clicked, this, &TRenameForm::reject);

    setWindowTitle(ToQt(caption));
    Label2->setText(ToQt(label + ":"));
    // The label was only given a position, so it takes its size from the text once that is set.
    Label2->adjustSize();
    OkBut->setText(ToQt(AppLanguages.Text("Ok")));
    CancelBut->setText(ToQt(AppLanguages.Text("Cancel")));
    NameEdit->setText(ToQt(oldText));
    // Selecting has to follow setText, which drops any selection.
    NameEdit->selectAll();
    NameEdit->setFocus();
}

AnsiString TRenameForm::Text() const {
    return FromQt(NameEdit->text());
}

void TRenameForm::reject() {
    // QDialog's own reject would end with 0, not with IDCANCEL.
    done(IDCANCEL);
}

std::optional<AnsiString> AskRenameText(QWidget* owner, const AnsiString& caption,
                                        const AnsiString& label, const AnsiString& initial) {
    TRenameForm form(owner, caption, label, initial);
    // The form is still alive when its text is read below.
    if (ShowModal(form) != IDOK)
        return std::nullopt;
    return form.Text();
}
