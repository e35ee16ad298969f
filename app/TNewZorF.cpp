/*
 * Presents an editable list of category systems as a modal dialog. The button handlers take the
 * selected row, hand the change to the inherited list and then rebuild the list box and the users
 * choice from Descriptors, so a row number doubles as an index into Descriptors. The form is built
 * in its compact shape, with only the check box, OK and Cancel; unchecking the box, or filling the
 * form from a document, brings out the rest. The run ends through done with IDOK or IDCANCEL, and
 * the edited list stays in the inherited fields.
 */
#include "app/TNewZorF.h"

#include "services/gui/AppText.h"
#include "app/ModalForms.h"
#include "app/TRenameForm.h"
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints a row: the name at the left, and for an existing system its original name at the
// right, unless that would run into the name.
class CatSysRowPainter : public QStyledItemDelegate {
public:
    // The form is the parent too, because a list widget does not take ownership of its delegate;
    // the painter is deleted with the form it reads from.
    explicit CatSysRowPainter(TNewZorF* form) : QStyledItemDelegate(form), Form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = option.palette;
        painter->fillRect(option.rect, selected ? colours.highlight() : colours.base());
        painter->setPen(selected ? colours.highlightedText().color() : colours.text().color());
        const int row = index.row();
        // After a deletion the list box has one row more than Descriptors until RefreshLists runs;
        // a row without an entry gets its background and no text.
        if (row < 0 || row >= static_cast<int>(Form->Descriptors.size()))
            return;
        const CatSysDescr& entry = Form->Descriptors[static_cast<size_t>(row)];
        const QFontMetrics metrics(option.font);
        const QRect r = option.rect;
        const QString name = ToQt(entry.Name);
        painter->drawText(QRect(r.left() + 2, r.top(), r.width() - 2, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        const AnsiString original = TNewZorF::OriginalNameText(entry);
        if (original.empty())
            return;
        const QString text = ToQt(original);
        // Right-aligned, but never starting less than 4 pixels after the name's width. With
        // r.left() 0, r.right() 304 and a text of 100, a name of 50 gives max(202, 54) = 202; a
        // name of 250 gives max(202, 254) = 254, and the text has just the 51 pixels left.
        const int x = std::max(r.right() - metrics.horizontalAdvance(text) - 2,
                               r.left() + metrics.horizontalAdvance(name) + 4);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1; the max with 0
        // covers a name that already fills the row.
        painter->drawText(QRect(x, r.top(), std::max(0, r.right() - x + 1), r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

    // A width of 0 asks for no sideways room, so long names do not make the list scroll
    // horizontally.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {0, std::max(13, QFontMetrics(option.font).height())};
    }

private:
    TNewZorF* Form;
};

QPushButton* NewButton(QWidget* parent, const char* name, int left, int top) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 75, 25);
    return button;
}

} // namespace

TNewZorF::TNewZorF(QWidget* owner) : QDialog(owner) {
    setObjectName("NewZorF");
    setProperty("HelpContext", HelpContext); // F1 opens this dialog's page
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(433, 358);

    DefCatTree = new QCheckBox(this);
    DefCatTree->setObjectName("DefCatTree");
    DefCatTree->setGeometry(8, 8, 417, 17);
    DefCatTree->setChecked(true);
    CatSysL = new QLabel(this);
    CatSysL->setObjectName("CatSysL");
    CatSysL->move(8, 32);
    list = new QListWidget(this);
    list->setObjectName("list");
    list->setGeometry(8, 56, 305, 173);
    list->setItemDelegate(new CatSysRowPainter(this));
    AddB = NewButton(this, "AddB", 336, 60);
    EditB = NewButton(this, "EditB", 336, 88);
    DelB = NewButton(this, "DelB", 336, 116);
    UpB = NewButton(this, "UpB", 336, 144);
    DownB = NewButton(this, "DownB", 336, 172);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->move(12, 240);
    UserCatChoice = new QComboBox(this);
    UserCatChoice->setObjectName("UserCatChoice");
    UserCatChoice->setGeometry(164, 236, 145, 21);
    InfoL = new QLabel(this);
    InfoL->setObjectName("InfoL");
    InfoL->setGeometry(8, 272, 417, 33);
    InfoL->setAlignment(Qt::AlignCenter);
    InfoL->setWordWrap(true);
    OkB = NewButton(this, "OkB", 112, 309);
    CancelB = NewButton(this, "CancelB", 200, 309);

    connect(AddB, &QPushButton::clicked, this, Guarded([this] { AddBClick(); }));
    connect(EditB, &QPushButton::clicked, this, Guarded([this] { EditBClick(); }));
    connect(DelB, &QPushButton::clicked, this, Guarded([this] { DelBClick(); }));
    connect(UpB, &QPushButton::clicked, this, Guarded([this] { UpBClick(); }));
    connect(DownB, &QPushButton::clicked, this, Guarded([this] { DownBClick(); }));
    // activated fires for a choice by the user, not for setCurrentIndex, so filling the box in
    // RefreshLists does not come back as a choice.
    connect(UserCatChoice, &QComboBox::activated, this, Guarded([this] { UserCatChoiceClick(); }));
    // clicked is not sent by setChecked, so code that sets the box itself must call
    // DefCatTreeClick afterwards, as SetEditMode does.
    connect(DefCatTree, &QCheckBox::clicked, this, Guarded([this] { DefCatTreeClick(); }));
    connect(OkB, &QPushButton::clicked, this, Guarded([this] { OkBClick(); }));
    connect(CancelB, &QPushButton::clicked, this, &TNewZorF::reject);

    DefCatTree->setText(Tx("catsystems.UseDefault"));
    DefCatTree->setToolTip(ToQt(AppLanguages.Text("catsystems.TheseAreDefault") + "  " +
                                AppLanguages.Text("catsystems.default1") + ", " +
                                AppLanguages.Text("catsystems.default2") + ", " +
                                AppLanguages.Text("catsystems.default3")));
    CatSysL->setText(Tx("catsystems.list"));
    CatSysL->adjustSize();
    AddB->setText(Tx("Add"));
    EditB->setText(Tx("Rename"));
    DelB->setText(Tx("Delete"));
    UpB->setText(Tx("Up"));
    DownB->setText(Tx("Down"));
    Label1->setText(Tx("main.UserCatTree"));
    Label1->adjustSize();
    OkB->setText(Tx("Ok"));
    CancelB->setText(Tx("Cancel"));
    setWindowTitle(Tx("catsystems.NewFile"));
    RefreshLists();
    // Brings the form into the compact shape that matches the box checked above. It has to follow
    // the creation of all controls, as it hides those that exist at that moment.
    DefCatTreeClick();
    OkB->setFocus();
    // OkBClick reads this flag to tell an edited list from an untouched one, so it has to start
    // out false.
    Changed = false;
}

void TNewZorF::ProposeDefaults() {
    std::vector<CatSysDescr> defaults(3);
    defaults[0].Name = AppLanguages.Text("catsystems.default1");
    defaults[1].Name = AppLanguages.Text("catsystems.default2");
    defaults[2].Name = AppLanguages.Text("catsystems.default3");
    // The 2 counts from zero and names the third entry as the users system.
    ProposeNew(std::move(defaults), 2);
    RefreshLists();
}

void TNewZorF::FillFromDocument(const HalvaneFile& document) {
    std::vector<CatSysDescr> existing;
    for (size_t i = 0; i < document.CatSystems.size(); ++i) {
        CatSysDescr entry;
        // Both names start out equal; OldName is what the row painter shows as the original name.
        entry.OldName = entry.Name = document.CatSystems[i]->GetName();
        // The position in the document marks the entry as an existing system; OriginalNameText
        // takes -1 for a new one.
        entry.Index = static_cast<int32_t>(i);
        existing.push_back(entry);
    }
    StartEditing(std::move(existing), document.GetUsersCatSysIndex());
    RefreshLists();
    SetEditMode();
}

void TNewZorF::ResetAndRefresh() {
    ResetToStart();
    RefreshLists();
}

int TNewZorF::SelectedRow() const {
    return list->currentRow();
}

// A row past the end becomes -1, which selects nothing; this happens when the list got shorter
// than the remembered row.
void TNewZorF::SelectRow(int row) {
    list->setCurrentRow(row < list->count() ? row : -1);
}

void TNewZorF::RefreshLists() {
    Refreshing = true;
    // Read before clear(), which drops the selection.
    const int selected = SelectedRow();
    list->clear();
    for (const CatSysDescr& entry : Descriptors)
        list->addItem(ToQt(entry.Name));
    MarkUsers();
    SelectRow(selected);
    UserCatChoice->clear();
    UserCatChoice->addItem(Tx("newzor.none"));
    for (const CatSysDescr& entry : Descriptors)
        UserCatChoice->addItem(ToQt(entry.Name));
    // Entry 0 is "none", so the systems are shifted by one: UsersIndex -1 selects entry 0, and 2
    // selects entry 3.
    UserCatChoice->setCurrentIndex(UsersIndex + 1);
    Refreshing = false;
}

void TNewZorF::SetEditMode() {
    setWindowTitle(Tx("catsystems.Edit"));
    InfoL->setText(Tx("catsystems.ToNewFile"));
    DefCatTree->setVisible(false);
    // Unchecking matters beyond the look: with the box checked, OkBClick would reset the list
    // instead of keeping the edits.
    DefCatTree->setChecked(false);
    DefCatTreeClick();
}

void TNewZorF::DefCatTreeClick() {
    const bool visible = !DefCatTree->isChecked();
    // Works on whatever direct children the form has, so a control added later is shown and hidden
    // with the others unless it is excepted here.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control != OkB && control != CancelB && control != DefCatTree)
            control->setVisible(visible);
    // Both shapes keep 49 pixels from the top of the buttons to the bottom edge: 358 - 309 in the
    // full one, 88 - 39 in the compact one.
    const int top = visible ? 309 : 39;
    OkB->move(OkB->x(), top);
    CancelB->move(CancelB->x(), top);
    setFixedSize(width(), visible ? 358 : 88);
    // Centred again for its new height, over the main window.
    CentreOverOwner(*this);
}

void TNewZorF::AddBClick() {
    TRenameForm ask(this, AppLanguages.Text("newzor.Add"), AppLanguages.Text("newzor.EnterName"),
                    "");
    if (ShowModal(ask) == IDCANCEL)
        return;
    Add(ask.Text());
    RefreshLists();
}

void TNewZorF::EditBClick() {
    const int row = SelectedRow();
    // The entry is read right here for its present name, so the row is checked at both ends.
    if (row < 0 || row >= static_cast<int>(Descriptors.size()))
        return;
    TRenameForm ask(this, AppLanguages.Text("newzor.Edit"),
                    AppLanguages.Text("newzor.EnterNewName"),
                    Descriptors[static_cast<size_t>(row)].Name);
    if (ShowModal(ask) == IDCANCEL)
        return;
    Rename(row, ask.Text());
    RefreshLists();
}

void TNewZorF::DelBClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int next = Delete(row);
    RefreshLists();
    // Has to come after RefreshLists, which restores the old row number; after a deletion or a
    // move that number would stand for a different entry.
    SelectRow(next);
}

void TNewZorF::UpBClick() {
    const int row = SelectedRow();
    // One test covers both the top row, which cannot go higher, and -1 for no selection.
    if (row <= 0)
        return;
    const int next = MoveUp(row);
    RefreshLists();
    SelectRow(next);
}

void TNewZorF::DownBClick() {
    const int row = SelectedRow();
    // Stops only a missing selection; the last row is passed on, and MoveDown decides what becomes
    // of it.
    if (row < 0)
        return;
    const int next = MoveDown(row);
    RefreshLists();
    SelectRow(next);
}

void TNewZorF::UserCatChoiceClick() {
    // The index goes on as the combo box counts it: 0 for "none", 1 for Descriptors[0].
    if (!Refreshing)
        ChooseUsers(UserCatChoice->currentIndex());
}

void TNewZorF::OkBClick() {
    // The box can be checked again after edits were made in the full shape; those hidden edits are
    // dropped here, before the list is confirmed.
    if (DefCatTree->isChecked())
        ResetToStart();
    Confirm();
    if (Descriptors.empty()) {
        MessageBox(AppLanguages.TextCStr("catsystems.ZeroError.message"),
                   AppLanguages.TextCStr("catsystems.ZeroError.caption"), MB_OK | MB_ICONERROR);
        // Returning without done keeps the dialog open, so the user can still add a system.
        return;
    }
    // Rebuilding the open project makes it an unnamed copy: an untouched list is no reason.
    if (Editing() && !Changed) {
        done(IDCANCEL);
        return;
    }
    done(IDOK);
}

// QDialog's own reject would end with 0, but the dialog's result for cancelling is IDCANCEL.
void TNewZorF::reject() {
    done(IDCANCEL);
}

AnsiString TNewZorF::OriginalNameText(const CatSysDescr& entry) {
    // Only Index decides, not a comparison of names, so an existing system shows its original name
    // even while it has not been renamed.
    if (entry.Index == -1)
        return "";
    return "[" + AppLanguages.Text("newzor.original") + ": " + entry.OldName + "]";
}
