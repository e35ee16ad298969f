/*
 * Lets the user pick a category from a tree that is built for one choice and removed afterwards.
 * ChooseCategory finds or makes the shared dialog and calls Choose, which hosts the tree in
 * Panel1, attaches the double-click listener and runs the dialog modally. A double click reaches
 * Listener, which presses OK through PressOk, so both ways of confirming end in OkButClick. The
 * listener is a member of the dialog, so it has to be detached before either the dialog or the
 * tree is given up.
 */
#include "app/TCatSysDialog.h"

#include "app/ModalForms.h"
#include "document/Category.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"
#include "views/MainWindowServices.h"
#include "views/TCatTree.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QPointer<TCatSysDialog> _CatSysDialog;

void TCatSysDialogListener::Update(doc*) {
    Dialog->PressOk();
}

// Nothing to do here: AttachedTree is a QPointer and becomes null by itself when the tree is
// destroyed.
void TCatSysDialogListener::DocDestroyed(doc*) {}

TCatSysDialog::TCatSysDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("CatSysDialog");
    setProperty("HelpContext", HelpContext); // F1 opens this dialog's page
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // Category names are shown as they are: an "&" is no accelerator here.
    Label1->setTextFormat(Qt::PlainText);
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    auto* hostLayout = new QVBoxLayout(Panel1);
    hostLayout->setContentsMargins(1, 1, 1, 1);
    Panel3 = new QFrame(this);
    Panel3->setObjectName("Panel3");
    OkBut = new QPushButton(Panel3);
    OkBut->setObjectName("OkBut");
    OkBut->setDefault(true);
    CancelBut = new QPushButton(Panel3);
    CancelBut->setObjectName("CancelBut");
    // Only the height, width and y count here; FormResize sets x.
    for (QPushButton* button : {OkBut, CancelBut})
        button->setGeometry(0, 8, 75, 25);
    connect(OkBut, &QPushButton::clicked, this, Guarded([this] { OkButClick(); }));
    connect(CancelBut, &QPushButton::clicked, this, &TCatSysDialog::reject);

    OkBut->setText(ToQt(AppLanguages.Text("Ok")));
    CancelBut->setText(ToQt(AppLanguages.Text("Cancel")));
    resize(429, 322);
    FormResize();
}

// Child widgets, a hosted tree among them, are destroyed after this class's members. Detaching
// here keeps such a tree from holding a pointer to a Listener that is gone.
TCatSysDialog::~TCatSysDialog() {
    DetachTree();
}

Category* TCatSysDialog::Choose(HalvaneFile* document, TImageList* images, Category* start,
                                const AnsiString& label, const AnsiString& caption) {
    if (!start || !document)
        return nullptr;
    auto* tree = new TCatTree(nullptr, CatTreeChooser, document, start->GetCatSys(), images);
    // The panel owns the tree; it lives for this choice only. Should the dialog go first (its
    // window closing during the choice), the panel goes with it.
    QPointer<ListPanel> panel = new ListPanel(nullptr, Panel1, tree, nullptr, false);
    // Deletes the panel, and the tree with it, on every way out of Choose, exceptions included. If
    // the panel has already gone, the QPointer is null and the delete does nothing.
    struct RemovePanel {
        QPointer<ListPanel>& Panel;
        ~RemovePanel() { delete Panel.data(); }
    } removePanel{panel};
    LoadColumnLayout(tree);
    Panel1->layout()->addWidget(panel);
    tree->SelectCategory(start);
    setWindowTitle(ToQt(caption));
    Label1->setText(ToQt(label));
    // The dialog outlives a change of language.
    OkBut->setText(ToQt(AppLanguages.Text("Ok")));
    CancelBut->setText(ToQt(AppLanguages.Text("Cancel")));
    AttachTree(tree);
    // The modal run handles events, and the tree can be destroyed during it; this pointer then
    // turns null and the choice counts as none.
    QPointer<TCatTree> alive = tree;
    const int result = ShowModal(*this);
    // The selection has to be read now, because the tree goes when this function returns.
    Category* chosen = result == IDOK && alive ? tree->GetSelectedCategory() : nullptr;
    DetachTree();
    return chosen;
}

void TCatSysDialog::AttachTree(TCatTree* tree) {
    // Takes Listener off an earlier tree first, so that only the current one can accept the
    // dialog.
    DetachTree();
    AttachedTree = tree;
    if (!tree)
        return;
    tree->DoubleClickListeners.AttachView(&Listener);
    tree->setFocus();
}

void TCatSysDialog::DetachTree() {
    if (AttachedTree)
        AttachedTree->DoubleClickListeners.DetachView(&Listener);
    AttachedTree = nullptr;
}

void TCatSysDialog::PressOk() {
    OkBut->click();
}

void TCatSysDialog::OkButClick() {
    done(IDOK);
}

void TCatSysDialog::reject() {
    done(IDCANCEL);
}

// The label comes first, since its wrapped height decides where Panel1 starts. At 429 by 322 with
// a label 13 high, the text panel is 23 high and Panel1 gets 322 - 23 - 41 = 258. The 75-wide
// buttons then stand at 214 - 50 - 37 = 127 and 214 + 50 - 37 = 227.
void TCatSysDialog::FormResize() {
    const int w = width();
    const int labelWidth = std::max(0, w - 10);
    Label1->setGeometry(5, 5, labelWidth, std::max(0, Label1->heightForWidth(labelWidth)));
    const int textHeight = Label1->height() + 10;
    Panel2->setGeometry(0, 0, w, textHeight);
    Panel3->setGeometry(0, height() - 41, w, 41);
    Panel1->setGeometry(0, textHeight, w, std::max(0, height() - textHeight - 41));
    OkBut->move(w / 2 - 50 - OkBut->width() / 2, OkBut->y());
    CancelBut->move(w / 2 + 50 - CancelBut->width() / 2, CancelBut->y());
}

void TCatSysDialog::FormShow() {
    // Choose changes the label text without a resize, so the layout is worked out again here.
    FormResize();
    // A list panel with a header holds the header and the list: the list takes the focus.
    const QList<QWidget*> hosted = Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (hosted.isEmpty())
        return;
    const QList<QWidget*> inner = hosted[0]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // With fewer than two inner widgets the focus stays where it is.
    if (inner.size() >= 2)
        inner[1]->setFocus();
}

void TCatSysDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TCatSysDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

Category* ChooseCategory(Category* start, const AnsiString& label, const AnsiString& caption) {
    MainWindowServices* main = MainWindow();
    if (!start || !main)
        return nullptr;
    // The pointer is null before the first dialog is made and again after its owner has destroyed
    // it; a new one is then made under the active window.
    if (!_CatSysDialog)
        _CatSysDialog = new TCatSysDialog(QApplication::activeWindow());
    return _CatSysDialog->Choose(main->OpenDocument(), main->SharedImages(), start, label, caption);
}
