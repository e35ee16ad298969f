#pragma once
// The date dialog: one month calendar and OK / Cancel. The to-do list sets a task's due date
// with it.
#include "platform/core/DateTime.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class TMonthCal;

class TDateChoser : public QDialog {
    Q_OBJECT
public:
    explicit TDateChoser(QWidget* owner);

    // Selects the day of `date` on the calendar.
    void SetDate(TDateTime date);
    // Places the buttons below the calendar, whose size depends on the font, and fits the
    // dialog around them.
    void FormShow();
    void OkBClick();
    // Esc and the window's close button give Cancel (2).
    void reject() override;

    QLabel* TitleL;
    QPushButton* OkB;
    QPushButton* CancelB;
    TMonthCal* Calendar;
    // The chosen day; 0 until OK.
    TDateTime Date = 0;

protected:
    void showEvent(QShowEvent* event) override;
};

// The instance made with the main window (null before).
extern QPointer<TDateChoser> _DateChoser;

// Runs a new date dialog preset with `date` (0: today): the day chosen after OK, nothing after
// Cancel.
std::optional<TDateTime> ChooseDay(QWidget* owner, TDateTime date);
