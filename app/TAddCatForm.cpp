/*
 * Asks for a subcategory's name in a modal dialog and returns the answers as a NewCategoryChoice.
 * AskSubcategoryName builds the form on the stack, runs it and reads the controls only after IDOK.
 * The constructor places the controls, connects them, fills in the texts and ends with
 * ArrangeControls, which hides the task controls and shrinks the form. The hidden controls are
 * still read, so they deliver their starting values: unchecked, no extra text and priority row 5.
 */
#include "app/TAddCatForm.h"

#include "services/gui/AppText.h"
#include "app/ModalForms.h"
#include "document/Category.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TAddCatForm::TAddCatForm(QWidget* owner, HalvaneFile* document, Category* parentCategory,
                         const AnsiString& defaultName)
    : QDialog(owner), Document(document), ParentCategory(parentCategory) {
    setObjectName("AddCatForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(393, 219);

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(16, 12, 49, 13);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName("NameEdit");
    NameEdit->setGeometry(72, 8, 313, 21);

    AddTask = new QCheckBox(this);
    AddTask->setObjectName("AddTask");
    AddTask->setGeometry(72, 40, 313, 17);
    AddTask->setText("Also add as task");
    TaskGroup = new QGroupBox(this);
    TaskGroup->setObjectName("TaskGroup");
    TaskGroup->setGeometry(8, 64, 377, 105);
    ExtraText = new QLabel(TaskGroup);
    ExtraText->setObjectName("ExtraText");
    ExtraText->move(12, 24);
    ExtraEdit = new QLineEdit(TaskGroup);
    ExtraEdit->setObjectName("ExtraEdit");
    ExtraEdit->setGeometry(12, 40, 353, 21);
    PriorL = new QLabel(TaskGroup);
    PriorL->setObjectName("PriorL");
    PriorL->move(12, 72);
    Prior = new QComboBox(TaskGroup);
    Prior->setObjectName("Prior");
    Prior->setGeometry(100, 68, 57, 21);
    // Row i holds priority 9 - i, so the order of this list gives PriorIndex its meaning.
    for (const char* item : {"9", "8", "7", "6", "5", "4", "3", "2", "1"})
        Prior->addItem(item);

    OkBut = new QPushButton(this);
    OkBut->setObjectName("OkBut");
    OkBut->setDefault(true);
    CancelBut = new QPushButton(this);
    CancelBut->setObjectName("CancelBut");
    connect(OkBut, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(CancelBut, &QPushButton::clicked, this, &TAddCatForm::reject);
    // Connected before the default name is set below, so a name that is not empty already runs
    // NameEditChange during construction. The controls that ArrangeControls touches must exist by
    // then.
    connect(NameEdit, &QLineEdit::textChanged, this, Guarded([this] { NameEditChange(); }));
    connect(AddTask, &QCheckBox::clicked, this, Guarded([this] { AddTaskClick(); }));

    NameEdit->setText(ToQt(defaultName));
    Label2->setText(Tx("Name") + ":");
    // Without a parent category the title ends after the fixed text and a space.
    const AnsiString parentName = ParentCategory ? ParentCategory->GetName() : AnsiString();
    setWindowTitle(ToQt(AppLanguages.Text("category.AddSubOf") + " " + parentName));
    ExtraText->setText(Tx("task.Add.ExtraText"));
    ExtraText->adjustSize();
    ExtraEdit->clear();
    OkBut->setText(Tx("Ok"));
    CancelBut->setText(Tx("Cancel"));
    TaskGroup->setTitle(Tx("task.Task"));
    PriorL->setText(Tx("task.Add.Priority"));
    PriorL->adjustSize();
    // Row 5 is priority 4 (9 - 5).
    Prior->setCurrentIndex(5);
    // With the whole default name selected, the first key typed replaces it.
    NameEdit->selectAll();
    NameEdit->setFocus();
    ArrangeControls();
}

// Can run any number of times with the same result: the width stays at the 393 set in the
// constructor, and the height becomes 100 instead of 219.
void TAddCatForm::ArrangeControls() {
    AddTask->setVisible(false);
    TaskGroup->setVisible(false);
    setFixedSize(width(), 100);
    OkBut->setGeometry(112, 40, 75, 25);
    CancelBut->setGeometry(200, 40, 75, 25);
}

void TAddCatForm::NameEditChange() {
    ArrangeControls();
}

void TAddCatForm::AddTaskClick() {
    ArrangeControls();
}

// QDialog's own reject would end with 0, not with the IDCANCEL that callers of these forms compare
// against.
void TAddCatForm::reject() {
    done(IDCANCEL);
}

std::optional<NewCategoryChoice> AskSubcategoryName(QWidget* owner, HalvaneFile* document,
                                                    const AnsiString& defaultName,
                                                    Category* parent) {
    TAddCatForm form(owner, document, parent, defaultName);
    if (ShowModal(form) != IDOK)
        return std::nullopt;
    NewCategoryChoice choice;
    choice.Name = FromQt(form.NameEdit->text());
    choice.AddTask = form.AddTask->isChecked();
    choice.ExtraText = FromQt(form.ExtraEdit->text());
    // This is the row in the list, not the priority itself: 5 stands for priority 4.
    choice.PriorIndex = form.Prior->currentIndex();
    return choice;
}
