#pragma once
// Adds finished sessions by hand on the categories new sessions get; "add and next" keeps the
// dialog open with the same times for another entry.
#include "app/TSessionForm.h"

class TAddSessionForm : public TSessionForm {
    Q_OBJECT
public:
    // Starts on today from 9:00 to 17:00.
    TAddSessionForm(QWidget* owner, HalvaneFile* document);

    // Adds the session the pickers show; false (after saying why, where the user can act) when
    // nothing was added.
    bool AddFromDialog();
    void AddCloseBClick();
    void AddNextBClick();

    QPushButton* AddCloseB;
    QPushButton* AddNextB;
};
