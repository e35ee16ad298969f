#pragma once
// The category dialog: it hosts one category tree of one category system and returns the
// category the user picks, by OK or by a double click on a row. One dialog serves every choice
// of the run; each choice brings its own tree and removes it afterwards.
#include "document/Doc.h"
#include "platform/core/AnsiString.h"

#include <QDialog>
#include <QPointer>

class Category;
class HalvaneFile;
class QFrame;
class QLabel;
class QPushButton;
class TCatSysDialog;
class TCatTree;
class TImageList;

// Accepts the dialog when its tree reports a double click.
class TCatSysDialogListener : public view {
public:
    explicit TCatSysDialogListener(TCatSysDialog* dialog) : Dialog(dialog) {}
    void Update(doc* source) override;
    void DocDestroyed(doc* source) override;

private:
    TCatSysDialog* Dialog;
};

class TCatSysDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 99;

    explicit TCatSysDialog(QWidget* owner);
    ~TCatSysDialog() override;

    // Runs the dialog with a chooser tree of `start`'s system, `start` selected: the category
    // selected when the user confirms, null after Cancel, with no selected row, or without a
    // start category (there is then no system to choose from, and nothing is shown).
    Category* Choose(HalvaneFile* document, TImageList* images, Category* start,
                     const AnsiString& label, const AnsiString& caption);

    // For callers that build their own tree in Panel1: a double click on the tree accepts the
    // dialog, and the tree takes the focus. The caller sets the caption and Label1, runs the
    // dialog and destroys its tree; DetachTree undoes the first part.
    void AttachTree(TCatTree* tree);
    void DetachTree();
    // Presses OK as the user would.
    void PressOk();

    void OkButClick();
    // Keeps the text panel as high as the wrapped text plus 10 and the buttons centred.
    void FormResize();
    void FormShow();
    // Esc and the window's close button give Cancel (2).
    void reject() override;

    QFrame* Panel2;
    QLabel* Label1;
    QFrame* Panel1;
    QFrame* Panel3;
    QPushButton* OkBut;
    QPushButton* CancelBut;
    TCatSysDialogListener Listener{this};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<TCatTree> AttachedTree;
};

// The one dialog of the run, made with the main window (null before).
extern QPointer<TCatSysDialog> _CatSysDialog;

// The category choice of the main window: the dialog above on the main window's document, with
// `start` selected. Null when the user cancels, selects nothing, or `start` is null.
Category* ChooseCategory(Category* start, const AnsiString& label, const AnsiString& caption);
