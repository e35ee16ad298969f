#pragma once
// The dialog that creates or edits a link of a category: a path or address, typed or chosen with
// a file or folder dialog, and the category, chosen in one tree per category system. OK checks
// that both are given and asks before replacing another link of the chosen category. The path
// is kept as entered; whether it can be opened is checked when it is opened.
#include "platform/core/AnsiString.h"

#include <QDialog>

#include <vector>

class Category;
class HalvaneFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TCatTree;

class TAddLinkF : public QDialog {
    Q_OBJECT
public:
    explicit TAddLinkF(QWidget* owner);

    // One sheet with a chooser tree per category system of `document`.
    void SetupForNew(HalvaneFile* document);
    // The same, opened on `category`'s system with `category` selected and its link in the edit.
    void SetupForEdit(HalvaneFile* document, Category* category);

    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();

    QLabel* Label2;
    QLineEdit* PathE;
    QLabel* Label1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QLabel* Label6;
    QTabWidget* Trees;
    QPushButton* Button1;
    QPushButton* Button2;

    std::vector<TCatTree*> trees;
    HalvaneFile* Document = nullptr;
    Category* EditedCategory = nullptr;
    Category* ResultCategory = nullptr;
    AnsiString ResultPath;
};
