#pragma once
// A date or time field with an optional check box and a calendar that drops down. The session
// dialogs' from/to fields, the manual entry's start date and the new task's due date are of this
// kind.
//
// The value is kept here and shown by a Qt date-time editor, which plays the part of the
// platform's date control: the program sets the editor without hearing back from it, and what
// the user does in it arrives as notifications (CNNotify). A date picked in the drop-down
// calendar arrives once, when the calendar closes, followed by OnCloseUp and OnChange.
// Limits (MinDate, MaxDate) are whole days, 0 meaning none; either can be set back to none.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/gui/Colors.h"
#include "views/TDTChoiceCols.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class TMonthCal;

// A date refused by the field's rules (outside its limits, or the blank date without a box).
class EDateTimeError : public Exception {
public:
    using Exception::Exception;
};

enum TDTCalAlignment { dtaLeft, dtaRight };
enum TDTDateFormat { dfShort, dfLong };
enum TDTDateMode { dmComboBox, dmUpDown };
enum TDateTimeKind { dtkDate, dtkTime };

// A point in time as the date control reports it: eight 16-bit fields, all 0 for "no date".
struct TSystemTime {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0; // 0 = Sunday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
bool IsBlankSystemTime(const TSystemTime& time);
// EConvertError for a value outside years 1..9999.
TSystemTime DateTimeToSystemTime(TDateTime value);
// EConvertError for fields that make no date or time.
TDateTime SystemTimeToDateTime(const TSystemTime& time);

// The flag of a notification's time: a date, or none (the box cleared, a text refused).
constexpr unsigned GDT_VALID = 0;
constexpr unsigned GDT_NONE = 1;

// What the date control tells its owner.
struct TDTNotification {
    enum TCode { DTN_DATETIMECHANGE, DTN_USERSTRING, DTN_DROPDOWN, DTN_CLOSEUP };
    TCode Code = DTN_DATETIMECHANGE;
    unsigned Flags = GDT_VALID;
    TSystemTime Time;
    // DTN_USERSTRING: the text the user typed.
    AnsiString UserString;
};

class TDateTimeChoice : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    // Parses `userString` into `dateAndTime`; clearing `allowChange` refuses the text.
    using TDTParseInputEvent = std::function<void(QObject* sender, const AnsiString& userString,
                                                  TDateTime& dateAndTime, bool& allowChange)>;

    // Shows Now(), 186 pixels wide, as high as its font needs.
    explicit TDateTimeChoice(QWidget* parent = nullptr);
    ~TDateTimeChoice() override;

    // Date and Time read the same value. SetDate changes only the day (keeping the time of day),
    // SetTime only the time of day (keeping the day); neither fires OnChange.
    TDateTime GetDate() const { return FDateTime; }
    TDateTime GetTime() const { return FDateTime; }
    // EDateTimeError for a day outside the limits, or for the blank date (day 0 at 00:00)
    // without a check box; with one the blank date unchecks it.
    void SetDate(TDateTime value);
    // No limits apply to the time; the blank date is treated as by SetDate.
    void SetTime(TDateTime value);
    // The whole value; a value the control refuses (outside its limits) changes nothing.
    void SetDateTime(TDateTime value);

    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool value);
    TDTCalAlignment CalAlignment() const { return FCalAlignment; }
    void SetCalAlignment(TDTCalAlignment value);
    TDTChoiceCols& CalColors() { return *FCalColors; }
    void SetCalColors(const TDTChoiceCols& colors);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat value);
    TDTDateMode DateMode() const { return FDateMode; }
    void SetDateMode(TDTDateMode value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind value);
    bool ParseInput() const { return FParseInput; }
    void SetParseInput(bool value);

    TDateTime MaxDate() const { return FMaxDate; }
    TDateTime MinDate() const { return FMinDate; }
    // EDateTimeError when the new limit would lie on the wrong side of the other one; 0 clears
    // the limit.
    void SetMaxDate(TDateTime value);
    void SetMinDate(TDateTime value);
    // Gives the control both limits (0 = none). A value outside the new limits moves to the
    // nearest allowed day, keeping its time of day, as the control shows it.
    void SetRange(TDateTime min, TDateTime max);

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;
    TDTParseInputEvent OnUserInput;

    // The control's notifications arrive here (and may be replayed by tests).
    void CNNotify(TDTNotification& notification);
    // Hands a text the user typed (F2 with ParseInput on) to OnUserInput and applies the result.
    void UserString(const AnsiString& text);
    // Sets a colour of the drop-down calendar (an RGB value, by TMonthCal::ColorIndex).
    void SetMonthCalColor(int index, TColor rgb);
    // The drop-down calendar.
    TMonthCal* MonthCal() const;
    bool DroppedDown() const { return FDroppedDown; }
    // Height := the font's line height + 8.
    void AdjustHeight();

    // The parts of the field, for tests and screenshots.
    QDateTimeEdit* Editor() const { return Edit; }
    QCheckBox* CheckBox() const { return Box; }

protected:
    virtual void Change();
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores a style in its field and rebuilds the control for it.
    template <typename T> void SetStyle(T& field, std::type_identity_t<T> value);
    // The blank date (day 0 at 00:00) clears the check box and answers true; without a box it
    // raises EDateTimeError. Any other value answers false.
    bool UncheckForBlank(TDateTime value);
    void RecreateWnd();
    void ApplyStyles();
    void CreateWnd();
    // The control's side: set a value (false when refused), clear it, show the box ticked or
    // not, set the limits. Setting a value leaves the box as it is, so that the box always
    // shows Checked.
    bool ControlSetTime(TDateTime value);
    void ControlSetNone();
    void ControlShowChecked(bool on);
    void ControlSetRange(TDateTime min, TDateTime max);
    void SyncEditorEnabled();
    void EditorChanged(const QDateTime& value);
    void BoxToggled(bool on);
    void ShowUserInput();
    void DropDownCalendar();
    void PlaceCalendar();
    void Notify(TDTNotification::TCode code, unsigned flags = GDT_VALID, TSystemTime time = {});

    TDTCalAlignment FCalAlignment = dtaLeft;
    std::unique_ptr<TDTChoiceCols> FCalColors;
    bool FChecked = true;
    TDateTime FDateTime = 0;
    TDTDateFormat FDateFormat = dfShort;
    TDTDateMode FDateMode = dmComboBox;
    bool FDroppedDown = false;
    TDateTimeKind FKind = dtkDate;
    TSystemTime FLastSystemTime;
    bool FParseInput = false;
    TDateTime FMaxDate = 0;
    TDateTime FMinDate = 0;
    bool FShowCheckbox = false;
    TColor FColor = clWindow;

    QCheckBox* Box = nullptr;
    QDateTimeEdit* Edit = nullptr;
    QPointer<TMonthCal> Calendar;
    QPointer<QWidget> Popup;
    QLineEdit* UserInput = nullptr;
    // Above 0 while the program itself changes the editor or the box: no notifications then.
    int Updating = 0;
};
