#pragma once
// The common part of the two session dialogs: the start and stop as a date and a time picker
// each, the line naming the session's categories and the Close button. The pickers are turned
// into two points in time only when an action needs them, so a change of a time picker alone
// is always seen.
#include "platform/core/DateTime.h"

#include <QDialog>

class HalvaneFile;
class QLabel;
class QPushButton;
class TDateTimeChoice;

class TSessionForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 3;

    TSessionForm(QWidget* owner, HalvaneFile* document);

    // From and To := the date of each date picker with the time of day of its time picker.
    bool ReadTimes();
    // Both pickers of one end show `t`, and the member follows.
    void SetFrom(TDateTime t);
    void SetTo(TDateTime t);
    TDateTime GetFrom() const { return From; }
    TDateTime GetTo() const { return To; }

    // A new start day carries the stop day along while both lay on one day.
    void FromDateChange();
    void ToDateChange();

    // Close and Esc end the dialog with the modal result Cancel (2).
    void reject() override;

    QLabel* CatL;
    QLabel* InfoL;
    QLabel *FromDL, *FromTL, *ToDL, *ToTL;
    TDateTimeChoice *FromDate, *FromTime, *ToDate, *ToTime;
    QPushButton* CloseB;

    TDateTime From = 0;
    TDateTime To = 0;
    HalvaneFile* Document;

protected:
    // Puts the four labels at `labelLeft` and the pickers at `pickerLeft`.
    void PlaceTimeRows(int labelLeft, int pickerLeft);
};

// The day part of `date` plus the time of day of `time`.
TDateTime CombinePickerValues(TDateTime date, TDateTime time);
