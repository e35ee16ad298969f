#pragma once
// The filter dialog: shows the document's filter in words, chooses the date filter (none, a
// custom range or a period relative to today) and can remove the category filter. Nothing
// reaches the document before OK.
#include "platform/core/DateTime.h"

#include <QDialog>

#include <cstdint>
#include <vector>

class HalvaneFile;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TEditFilter : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 7;
    // The date modes the radio group offers, 0 (none) to 9 (last year); item index = mode.
    static constexpr int ModeCount = 10;

    TEditFilter(QWidget* owner, HalvaneFile* document);

    void OkBClick();
    void RemoveBClick();
    void TimeTypeClick();

    // FilterL := the filter the dialog would apply, in words.
    void UpdateFilterText();
    // Every visible edit inside `container` holds an integer; with `showErrors` the first one
    // that does not is focused and named in a message box.
    bool ValidateNumbers(QWidget* container, bool showErrors);
    // Reads the custom range when it is shown; false when an edit or a date is invalid.
    bool ReadDates(bool showErrors);

    // The radio group's checked item, -1 when none is checked; SetTimeTypeIndex(-1) unchecks.
    int TimeTypeIndex() const;
    void SetTimeTypeIndex(int index);
    // The mode OK would store: the checked item, else the document's mode when it is one the
    // document knows, else no date filter.
    uint8_t ChosenMode() const;

    // Cancel and Esc end with the modal result Cancel (2).
    void reject() override;

    QLabel* FilterL;
    QPushButton* RemoveB;
    QGroupBox* GroupBox1;
    QGroupBox* TimeType;
    std::vector<QRadioButton*> TimeTypeItems;
    QGroupBox* CustomBox;
    QLabel *YearL, *MonthL, *DayL, *FromL, *ToL;
    QLineEdit *FromYearE, *FromMonthE, *FromDayE;
    QLineEdit *ToYearE, *ToMonthE, *ToDayE;
    QPushButton* OkB;
    QPushButton* CancelB;
    QLabel* CatFilterInfo;

    HalvaneFile* Document;
    bool ClearCategoryFilter = false;
    TDateTime From = 0;
    TDateTime To = 0;

private:
    QButtonGroup* TimeTypeGroup;
};
