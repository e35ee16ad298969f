/*
 * Shows one list row per language pack and gives the caller the abbreviation of the row picked.
 * The constructor fills the list in pack order, so a row number doubles as the pack's index;
 * SelectAbbreviation and ChooseSelectedRow both rely on that. The button and a double click end in
 * the same ChooseSelectedRow, which stores the choice before it closes the dialog.
 */
#include "services/gui/TChooseLan.h"

#include "platform/gui/QtText.h"
#include "services/core/Languages.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TChooseLan::TChooseLan(QWidget* owner, Languages* languages)
    : QDialog(owner), Langs(languages ? *languages : AppLanguages) {
    setObjectName("ChooseLan");
    setWindowTitle("Language selection");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setMinimumSize(265, 137);
    OkBut = new QPushButton("Ok", this);
    OkBut->setObjectName("OkBut");
    OkBut->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addWidget(OkBut, 0, Qt::AlignHCenter);

    // Each pack's own name is read by making it current in turn.
    AnsiString current = Langs.CurrentAbbreviation();
    for (int i = 0; i < Langs.LanguageCount(); ++i) {
        // This changes the language set the dialog shares with its caller, so the earlier choice
        // has to be put back after the loop.
        Langs.SelectLanguageAt(i);
        ListBox1->addItem(ToQt(Langs.Text("meta.Language")));
    }
    Langs.SelectLanguage(current);

    connect(OkBut, &QPushButton::clicked, this, &TChooseLan::OkButClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TChooseLan::ListBox1DblClick);
}

void TChooseLan::SelectAbbreviation(const AnsiString& abbreviation) {
    // Counting down lets the last of several packs with one abbreviation win; without a match the
    // current row stays.
    for (int i = Langs.LanguageCount() - 1; i >= 0; --i)
        if (Langs.AbbreviationAt(i) == abbreviation) {
            ListBox1->setCurrentRow(i);
            return;
        }
}

void TChooseLan::OkButClick() {
    ChooseSelectedRow();
}

void TChooseLan::ListBox1DblClick() {
    ChooseSelectedRow();
}

void TChooseLan::ChooseSelectedRow() {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    ChosenAbbreviation = Langs.AbbreviationAt(ListBox1->row(selected.first()));
    done(1);
}
