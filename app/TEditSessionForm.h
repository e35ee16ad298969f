#pragma once
// Changes the start and stop of one recorded session, or the start of the running session,
// which it can also stop.
#include "app/TSessionForm.h"

class Period;

class TEditSessionForm : public TSessionForm {
    Q_OBJECT
public:
    TEditSessionForm(QWidget* owner, Period* session, HalvaneFile* document);

    // Only the start can change while the session runs: the stop pickers give way to a note
    // and the Stop button.
    void ShowRunningMode();
    // Applies the pickers to the session; false (after saying why) when the times are refused
    // or the session is gone.
    bool ApplyEdit();
    void EditBClick();
    void StopBClick();
    // True while the dialog shows the running mode.
    bool InRunningMode() const { return RunningMode; }

    QPushButton* EditB;
    QPushButton* StopB;
    QLabel* Label1;

    Period* Session;

private:
    bool RunningMode = false;
};
