#pragma once
// Asks for the name of a new subcategory. The form also carries the controls for adding the
// new category as a to-do at once, but keeps them hidden: the dialog shows only the name line
// and its two buttons, whatever is typed.
#include "platform/core/AnsiString.h"

#include "views/MainWindowServices.h"

#include <QDialog>

#include <optional>

class Category;
class HalvaneFile;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TAddCatForm : public QDialog {
    Q_OBJECT
public:
    TAddCatForm(QWidget* owner, HalvaneFile* document, Category* parentCategory,
                const AnsiString& defaultName);

    // Hides the task controls and gives the form its one-line shape.
    void ArrangeControls();
    void NameEditChange();
    void AddTaskClick();
    // Esc and the window's close button give Cancel (2).
    void reject() override;

    HalvaneFile* Document;
    Category* ParentCategory;

    QLabel* Label2;
    QLineEdit* NameEdit;
    QCheckBox* AddTask;
    QGroupBox* TaskGroup;
    QLabel* ExtraText;
    QLineEdit* ExtraEdit;
    QLabel* PriorL;
    // Priorities 9 down to 1.
    QComboBox* Prior;
    QPushButton* OkBut;
    QPushButton* CancelBut;
};

// Runs the dialog for a subcategory of `parent`: the answers after OK, nothing after Cancel.
std::optional<NewCategoryChoice> AskSubcategoryName(QWidget* owner, HalvaneFile* document,
                                                    const AnsiString& defaultName,
                                                    Category* parent);
