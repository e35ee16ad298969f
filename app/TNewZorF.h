#pragma once
// The category-systems dialog: the systems of a new project, or of the open one, in order, with
// their names and the users system. The list and its rules are CatSysList; the dialog shows it
// and passes the buttons on. The opener fills it before the modal run and reads Descriptors,
// UsersIndex and Changed after OK.
#include "app/CatSysList.h"

#include <QDialog>

class HalvaneFile;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TNewZorF : public QDialog, public CatSysList {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1;

    explicit TNewZorF(QWidget* owner);

    // A new project: the three default systems, the third one the users.
    void ProposeDefaults();
    // The open project's systems, for editing (the edit shape of the form).
    void FillFromDocument(const HalvaneFile& document);

    void ResetAndRefresh();
    // Shows the list's names in the list box and the users choice, keeping the selected row.
    void RefreshLists();
    void SetEditMode();

    void AddBClick();
    void EditBClick();
    void DelBClick();
    void UpBClick();
    void DownBClick();
    void UserCatChoiceClick();
    // The check box switches between the compact shape (defaults only) and the full one.
    void DefCatTreeClick();
    // Refuses an empty list. When editing an open project, an unchanged list ends the dialog
    // as Cancel does, so the project stays as it is.
    void OkBClick();
    // Esc and the window's close button give Cancel (2).
    void reject() override;

    // "[original: old name]" for an existing system, empty for a new one.
    static AnsiString OriginalNameText(const CatSysDescr& entry);

    QCheckBox* DefCatTree;
    QLabel* CatSysL;
    QListWidget* list;
    QPushButton *AddB, *EditB, *DelB, *UpB, *DownB;
    QLabel* Label1;
    QComboBox* UserCatChoice;
    QLabel* InfoL;
    QPushButton* OkB;
    QPushButton* CancelB;

private:
    int SelectedRow() const;
    void SelectRow(int row);
    bool Refreshing = false;
};
