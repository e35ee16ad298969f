#pragma once
// The task-properties sheet: a task's categories, the time recorded for it and its own
// properties, as two columns of labels. Built once; it does not follow later changes.
#include "platform/core/AnsiString.h"

#include <QDialog>

#include <utility>
#include <vector>

class HalvaneFile;
class Plan;
class QLabel;
class QPushButton;

class TPlanPropF : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 5;

    TPlanPropF(QWidget* owner, HalvaneFile* document, Plan* task);

    // Appends a line: the caption on the left, the value on the right (italic when the caption
    // is empty, as for the headings), both wrapped; the next line starts 5 pixels below the
    // taller of the two.
    void AddLine(const AnsiString& caption, const AnsiString& value);
    // Close, Enter and Esc all end the dialog with OK (1).
    void reject() override;

    QPushButton* CloseB;
    // The top of the next line.
    int NextTop = 10;
    // The caption and value label of every line, in order.
    std::vector<std::pair<QLabel*, QLabel*>> Lines;
};

// The names from the level below the root down to `category`, joined by " / "; the root's own
// name for the root; empty for none.
AnsiString TaskCategoryPath(const class Category* category);

// Shows the sheet of `task` modally.
void ShowTaskPropertiesSheet(QWidget* owner, HalvaneFile* document, Plan* task);
