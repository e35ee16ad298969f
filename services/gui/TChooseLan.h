#pragma once
// The language choice dialog: one row per loaded language, by its display name.
#include "platform/core/AnsiString.h"

#include <QDialog>

class Languages;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TChooseLan : public QDialog {
    Q_OBJECT
public:
    // Lists the "meta.Language" text of every loaded pack in load order, then selects again the
    // abbreviation that was current. Throws Exception "Requested language not available" when
    // that abbreviation belongs to no pack (then no pack is current).
    explicit TChooseLan(QWidget* owner = nullptr, Languages* languages = nullptr);

    // Selects the row of the last pack whose abbreviation is exactly `abbreviation`.
    void SelectAbbreviation(const AnsiString& abbreviation);

    // With a row selected: takes its abbreviation and closes with result 1. Otherwise nothing.
    void OkButClick();
    void ListBox1DblClick();

    // Empty until the user chooses a row.
    AnsiString ChosenAbbreviation;

    QListWidget* ListBox1;
    QPushButton* OkBut;

    // The dialog has no close box and no Cancel: it ends only with a choice, since the caller
    // selects whatever it returns.
    void reject() override {}

private:
    void ChooseSelectedRow();

    Languages& Langs;
};
