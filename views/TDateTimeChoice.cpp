/*
 * Keeps a stored date and time in step with a Qt editor, in two directions. A setter writes to the
 * editor while Updating is above 0, which mutes the editor's signals, and stores the value once
 * the editor has taken it. What the user does in the editor, the check box or the popup becomes a
 * notification, and CNNotify turns it into SetDate or SetTime calls and callbacks. A style change
 * is written to its field first and then goes through RecreateWnd, which sets the widgets up again
 * from the fields.
 */
#include "views/TDateTimeChoice.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TextMeasure.h"
#include "views/QtDates.h"
#include "views/TMonthCal.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <type_traits>

namespace {

// Marks a change the program makes to the editor or the box, which the control does not report.
class UpdatingScope {
public:
    // A count and not a flag, so that the end of an inner scope does not unmute an outer one.
    explicit UpdatingScope(int& counter) : Counter(counter) { ++Counter; }
    ~UpdatingScope() { --Counter; }
    // A copy would count down a second time without having counted up.
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    int& Counter;
};

// Qt's editor writes the digits of its locale; the field shows the ASCII digits that every other
// date and time of the program has. A digit typed in the locale's form is taken as its ASCII one.
class LatinDigitsEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    QString textFromDateTime(const QDateTime& value) const override {
        return WithLatinDigits(QDateTimeEdit::textFromDateTime(value));
    }
    void keyPressEvent(QKeyEvent* event) override {
        const QString typed = WithLatinDigits(event->text());
        if (typed == event->text()) {
            QDateTimeEdit::keyPressEvent(event);
            return;
        }
        // The text of a key event is fixed when it is built, so the converted digit travels in a
        // new event that is otherwise the same.
        QKeyEvent latin(event->type(), event->key(), event->modifiers(), typed,
                        event->isAutoRepeat(), ushort(event->count()));
        QDateTimeEdit::keyPressEvent(&latin);
        // Qt looks at the original event to decide whether the key goes on to the parent widget,
        // so the answer is copied back.
        event->setAccepted(latin.isAccepted());
    }
};

TSystemTime ToSystemTime(const QDateTime& value) {
    return DateTimeToSystemTime(FromQDateTime(value));
}

const char* const CheckboxModeError = "You must be in ShowCheckbox mode to set to this date";
const char* const ExceedsMaximumError = "Date exceeds maximum of %s";
const char* const BelowMinimumError = "Date is less than minimum of %s";

} // namespace

// A default-built TSystemTime is blank, which is how FLastSystemTime says that no day has been
// chosen yet. A real date at midnight is not blank, since its year, month and day are set.
bool IsBlankSystemTime(const TSystemTime& time) {
    return time.wYear == 0 && time.wMonth == 0 && time.wDayOfWeek == 0 && time.wDay == 0 &&
           time.wHour == 0 && time.wMinute == 0 && time.wSecond == 0 && time.wMilliseconds == 0;
}

TSystemTime DateTimeToSystemTime(TDateTime value) {
    int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
    TSystemTime time;
    time.wYear = uint16_t(year);
    time.wMonth = uint16_t(month);
    // The field counts from 0 = Sunday and DayOfWeek from 1, so a Wednesday goes from 4 to 3.
    time.wDayOfWeek = uint16_t(DayOfWeek(value) - 1);
    time.wDay = uint16_t(day);
    time.wHour = uint16_t(hour);
    time.wMinute = uint16_t(min);
    time.wSecond = uint16_t(sec);
    time.wMilliseconds = uint16_t(msec);
    return time;
}

// The day of the week is not read: year, month and day already fix the date.
TDateTime SystemTimeToDateTime(const TSystemTime& time) {
    return CombineDateTime(EncodeDate(time.wYear, time.wMonth, time.wDay),
                           EncodeTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds));
}

TDateTimeChoice::TDateTimeChoice(QWidget* parent)
    : QWidget(parent), FCalColors(std::make_unique<TDTChoiceCols>(this)), FDateTime(Now()) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Box = new QCheckBox(this);
    // Ticked to match FChecked's starting value, before the signal is connected. It stays hidden
    // until ApplyStyles finds FShowCheckbox set.
    Box->setChecked(true);
    Box->hide();
    layout->addWidget(Box);
    Edit = new LatinDigitsEdit(this);
    layout->addWidget(Edit, 1);
    // Giving the field the focus puts the cursor into the editor.
    setFocusProxy(Edit);
    setFocusPolicy(Qt::StrongFocus);

    // The calendar that drops down is ours, so its weeks and colours follow the program.
    Edit->setCalendarPopup(true);
    Calendar = new TMonthCal;
    // Qt takes a calendar widget only while calendarPopup is on, hence the call above; ApplyStyles
    // later switches it by kind and mode.
    Edit->setCalendarWidget(Calendar);
    // The calendar now sits in the editor's popup window, whose showing and hiding are the
    // calendar's dropping down and closing.
    Popup = Calendar->window();
    Popup->installEventFilter(this);
    Edit->installEventFilter(this);

    connect(Edit, &QDateTimeEdit::dateTimeChanged, this,
            Guarded([this](const QDateTime& value) { EditorChanged(value); }));
    connect(Box, &QCheckBox::toggled, this, Guarded([this](bool on) { BoxToggled(on); }));

    SetColor(clWindow);
    // Needs the editor, the box and the calendar to exist, since it fills all three from the
    // fields.
    RecreateWnd();
    // Only the width matters here; AdjustHeight then fixes the height.
    resize(186, height());
    AdjustHeight();
}

TDateTimeChoice::~TDateTimeChoice() {
    // The popup may still report its hiding while the children go; nobody listens any more.
    if (Popup)
        Popup->removeEventFilter(this);
    // The editor is still alive at this point: QWidget's destructor deletes the children after
    // this class's members are gone, when a filter call would reach destroyed fields.
    Edit->removeEventFilter(this);
}

// No widget is destroyed here. The styles go first, so that whatever a new display format does to
// the editor's value is overwritten when CreateWnd writes FDateTime again.
void TDateTimeChoice::RecreateWnd() {
    ApplyStyles();
    CreateWnd();
}

void TDateTimeChoice::ApplyStyles() {
    UpdatingScope updating(Updating);
    // The kind is asked first, so dtkTime with dfLong still gives the time format; FDateFormat
    // counts only for dates.
    const AnsiString& format = FKind == dtkTime        ? FormatSettings.LongTimeFormat
                               : FDateFormat == dfLong ? FormatSettings.LongDateFormat
                                                       : FormatSettings.ShortDateFormat;
    Edit->setDisplayFormat(QtDisplayFormat(format));
    // A time field has no calendar even in dmComboBox. The key handling in eventFilter asks the
    // editor for this same setting.
    Edit->setCalendarPopup(FKind == dtkDate && FDateMode == dmComboBox);
    Box->setVisible(FShowCheckbox);
    SyncEditorEnabled();
}

void TDateTimeChoice::CreateWnd() {
    SetDateTime(FDateTime);
    FCalColors->SetAllColors();
    SetChecked(FChecked);
}

// The limits are tested beforehand because the editor would itself move an outside value to its
// nearest limit, and the stored value would then differ from the one shown.
bool TDateTimeChoice::ControlSetTime(TDateTime value) {
    const QDateTime shown = ToQDateTime(value);
    if (shown < Edit->minimumDateTime() || shown > Edit->maximumDateTime())
        return false;
    UpdatingScope updating(Updating);
    Edit->setDateTime(shown);
    return true;
}

void TDateTimeChoice::ControlSetNone() {
    // Only a field with a box can show no date.
    if (FShowCheckbox)
        ControlShowChecked(false);
}

// The editor has to be enabled or disabled explicitly here, because BoxToggled returns early while
// Updating is above 0.
void TDateTimeChoice::ControlShowChecked(bool on) {
    UpdatingScope updating(Updating);
    Box->setChecked(on);
    SyncEditorEnabled();
}

// New limits can move the editor's value. The scope keeps that move from coming back as a change
// by the user; SetRange brings the stored value into line afterwards.
void TDateTimeChoice::ControlSetRange(TDateTime min, TDateTime max) {
    UpdatingScope updating(Updating);
    if (min != 0)
        Edit->setMinimumDate(ToQDate(min));
    else
        Edit->clearMinimumDate();
    if (max != 0)
        Edit->setMaximumDate(ToQDate(max));
    else
        Edit->clearMaximumDate();
}

// Reads the box and not FChecked, because BoxToggled calls this before its notification has
// updated FChecked.
void TDateTimeChoice::SyncEditorEnabled() {
    Edit->setEnabled(!FShowCheckbox || Box->isChecked());
}

void TDateTimeChoice::SetDateTime(TDateTime value) {
    if (ControlSetTime(value))
        FDateTime = value;
}

// FDateTime keeps its old value when the box is cleared, so SetChecked(true) can show that value
// again.
bool TDateTimeChoice::UncheckForBlank(TDateTime value) {
    if (value != 0)
        return false;
    if (!FShowCheckbox)
        throw EDateTimeError(CheckboxModeError);
    // The box shows what the field now holds.
    FChecked = false;
    ControlSetNone();
    update();
    return true;
}

// A value on the stored day returns at once, before the limits are looked at and without touching
// the check box.
void TDateTimeChoice::SetDate(TDateTime value) {
    if (DateOf(value) == DateOf(FDateTime))
        return;
    const TDateTime v = CombineDateTime(DateOf(value), TimeOf(FDateTime));
    // Day 0 with a stored time of 09:00 is not blank, so it goes on to the limit checks.
    if (UncheckForBlank(v))
        return;
    // SetDateTime drops an outside value silently; these two checks turn it into an error, before
    // this call has written anything.
    if (FMaxDate != 0 && DateOf(value) > FMaxDate)
        throw EDateTimeError(Format(ExceedsMaximumError, {DateToStr(FMaxDate)}));
    if (FMinDate != 0 && DateOf(value) < FMinDate)
        throw EDateTimeError(Format(BelowMinimumError, {DateToStr(FMinDate)}));
    const TDateTime previous = FDateTime;
    try {
        SetDateTime(v);
    } catch (...) {
        // FDateTime changes only after the editor has taken the value, so on a throw the old value
        // is put back into the editor before the error goes on.
        SetDateTime(previous);
        throw;
    }
}

// A time of 14:30 given to a stored 3 May 09:00 makes 3 May 14:30; the day in the argument is
// ignored.
void TDateTimeChoice::SetTime(TDateTime value) {
    if (TimeOf(value) == TimeOf(FDateTime))
        return;
    const TDateTime v = CombineDateTime(DateOf(FDateTime), TimeOf(value));
    if (UncheckForBlank(v))
        return;
    SetDateTime(v);
}

// Only a change rebuilds the control.
template <typename T> void TDateTimeChoice::SetStyle(T& field, std::type_identity_t<T> value) {
    if (field == value)
        return;
    // The field comes first because RecreateWnd reads the styles from the fields.
    field = value;
    RecreateWnd();
}

// Without a check box only the flag is kept; it takes effect when SetShowCheckbox rebuilds the
// control and CreateWnd passes it in again. OnChange does not fire.
void TDateTimeChoice::SetChecked(bool value) {
    FChecked = value;
    if (FShowCheckbox) {
        if (value) {
            SetDateTime(FDateTime);
            ControlShowChecked(true);
        } else {
            ControlSetNone();
        }
    }
    update();
}

void TDateTimeChoice::SetShowCheckbox(bool value) {
    SetStyle(FShowCheckbox, value);
}

void TDateTimeChoice::SetCalAlignment(TDTCalAlignment value) {
    SetStyle(FCalAlignment, value);
}

void TDateTimeChoice::SetCalColors(const TDTChoiceCols& colors) {
    FCalColors->Assign(&colors);
}

void TDateTimeChoice::SetColor(TColor value) {
    FColor = value;
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, ColorToQColor(value, palette));
    Edit->setPalette(palette);
    update();
}

void TDateTimeChoice::SetDateFormat(TDTDateFormat value) {
    SetStyle(FDateFormat, value);
}

void TDateTimeChoice::SetDateMode(TDTDateMode value) {
    SetStyle(FDateMode, value);
}

void TDateTimeChoice::SetKind(TDateTimeKind value) {
    SetStyle(FKind, value);
}

void TDateTimeChoice::SetParseInput(bool value) {
    SetStyle(FParseInput, value);
}

// With a minimum of 10 June, a maximum of 5 June raises the error, while 0 skips the comparison
// and clears the limit. The field is written last, so a throw from SetRange leaves FMaxDate as it
// was.
void TDateTimeChoice::SetMaxDate(TDateTime value) {
    if (value != 0 && FMinDate != 0 && value < FMinDate)
        throw EDateTimeError(Format(BelowMinimumError, {DateToStr(FMinDate)}));
    if (value != FMaxDate) {
        SetRange(FMinDate, value);
        FMaxDate = value;
    }
}

void TDateTimeChoice::SetMinDate(TDateTime value) {
    if (value != 0 && FMaxDate != 0 && value > FMaxDate)
        throw EDateTimeError(Format(ExceedsMaximumError, {DateToStr(FMaxDate)}));
    if (value != FMinDate) {
        SetRange(value, FMaxDate);
        FMinDate = value;
    }
}

// Works on the editor and FDateTime only; SetMinDate and SetMaxDate store their limit after this
// returns.
void TDateTimeChoice::SetRange(TDateTime min, TDateTime max) {
    ControlSetRange(min, max);
    // The editor now shows a value inside the limits; the field holds the same.
    TDateTime day = DateOf(FDateTime);
    if (min != 0 && day < DateOf(min))
        day = DateOf(min);
    if (max != 0 && day > DateOf(max))
        day = DateOf(max);
    // A stored 3 May 14:30 with a minimum of 10 May becomes 10 May 14:30, and SetDateTime writes
    // that time into the editor too.
    if (day != DateOf(FDateTime))
        SetDateTime(CombineDateTime(day, TimeOf(FDateTime)));
}

void TDateTimeChoice::Change() {
    if (OnChange)
        OnChange(this);
}

// The height is fixed, so a layout cannot stretch it; a new font needs another call, which
// changeEvent makes.
void TDateTimeChoice::AdjustHeight() {
    // The line height and four border widths above and below.
    setFixedHeight(CurrentTextMeasure().TextHeight(font()) + 8 * 1);
}

TMonthCal* TDateTimeChoice::MonthCal() const {
    return Calendar;
}

// Calendar is a QPointer and turns null once the calendar is deleted, so a late colour is dropped.
void TDateTimeChoice::SetMonthCalColor(int index, TColor rgb) {
    if (Calendar)
        Calendar->SetColor(index, rgb);
}

// Takes the notification by reference because DTN_USERSTRING answers through it: UserString reads
// Flags and Time after the call.
void TDateTimeChoice::CNNotify(TDTNotification& n) {
    switch (n.Code) {
    case TDTNotification::DTN_DATETIMECHANGE:
        // While the calendar is open the last day is only remembered; it is applied on closing.
        if (FDroppedDown && n.Flags == GDT_VALID) {
            FLastSystemTime = n.Time;
            return;
        }
        // Clearing the box arrives as an all-zero time with GDT_NONE. FChecked goes false, the
        // stored value stays, and Change still runs.
        if (FShowCheckbox && IsBlankSystemTime(n.Time))
            FChecked = false;
        if ((!IsBlankSystemTime(n.Time) || !FShowCheckbox) && n.Flags == GDT_VALID) {
            FLastSystemTime = n.Time;
            const TDateTime value = SystemTimeToDateTime(n.Time);
            // Only one half of the reported time is taken: the day for a date field, the time of
            // day for a time field. The write back into the editor is muted, so it starts no
            // second notification.
            if (FKind == dtkTime)
                SetTime(value);
            else
                SetDate(value);
            // Not reached when SetDate or SetTime throws; FChecked then stays as it was and Change
            // is skipped.
            if (FShowCheckbox)
                FChecked = true;
        }
        Change();
        break;
    case TDTNotification::DTN_USERSTRING:
        // Refused unless a handler says otherwise, so a text is turned down when OnUserInput is
        // not set.
        n.Flags = GDT_NONE;
        if (OnUserInput) {
            TDateTime value = 0;
            bool allow = true;
            OnUserInput(this, n.UserString, value, allow);
            n.Time = DateTimeToSystemTime(value);
            n.Flags = allow ? GDT_VALID : GDT_NONE;
        }
        break;
    case TDTNotification::DTN_DROPDOWN:
        if (Calendar)
            Calendar->setFirstDayOfWeek(Qt::Sunday);
        FDroppedDown = true;
        // Only a day chosen in this opening counts at its close, not one from before, which a
        // later SetDate may have replaced.
        FLastSystemTime = TSystemTime{};
        if (OnDropDown)
            OnDropDown(this);
        break;
    case TDTNotification::DTN_CLOSEUP:
        // Cleared before anything else, so a change made from the callbacks below is applied at
        // once and not just remembered.
        FDroppedDown = false;
        // Closing without a choice leaves the remembered time blank: the date stays, but OnCloseUp
        // and OnChange still fire.
        if (!IsBlankSystemTime(FLastSystemTime))
            SetDate(SystemTimeToDateTime(FLastSystemTime));
        if (OnCloseUp)
            OnCloseUp(this);
        Change();
        break;
    }
}

// The notification is local, so an answer written into it is lost; UserString builds its own for
// that reason.
void TDateTimeChoice::Notify(TDTNotification::TCode code, unsigned flags, TSystemTime time) {
    TDTNotification n;
    n.Code = code;
    n.Flags = flags;
    n.Time = time;
    CNNotify(n);
}

// Asks OnUserInput first, then shows the accepted value, ticks the box and reports an ordinary
// date change, so the value is stored and OnChange fires by the same path as an edit. A refused
// text clears the box if there is one, and otherwise changes nothing.
void TDateTimeChoice::UserString(const AnsiString& text) {
    TDTNotification n;
    n.Code = TDTNotification::DTN_USERSTRING;
    n.UserString = text;
    CNNotify(n);
    if (n.Flags == GDT_VALID) {
        const QDateTime shown = ToQDateTime(SystemTimeToDateTime(n.Time));
        // A parsed value outside the limits is refused like a typed one.
        if (shown < Edit->minimumDateTime() || shown > Edit->maximumDateTime())
            return;
        {
            // Muted because the Notify call further down reports this change, which would
            // otherwise arrive twice.
            UpdatingScope updating(Updating);
            Edit->setDateTime(shown);
        }
        ControlShowChecked(true);
        Notify(TDTNotification::DTN_DATETIMECHANGE, GDT_VALID, n.Time);
    } else if (FShowCheckbox) {
        ControlShowChecked(false);
        Notify(TDTNotification::DTN_DATETIMECHANGE, GDT_NONE);
    }
}

void TDateTimeChoice::EditorChanged(const QDateTime& value) {
    if (Updating)
        return;
    Notify(TDTNotification::DTN_DATETIMECHANGE, GDT_VALID, ToSystemTime(value));
}

// Ticking reports the value the editor kept. If that is still the stored one, SetDate or SetTime
// returns at once, and CNNotify just sets FChecked and calls Change.
void TDateTimeChoice::BoxToggled(bool on) {
    if (Updating)
        return;
    SyncEditorEnabled();
    if (on)
        Notify(TDTNotification::DTN_DATETIMECHANGE, GDT_VALID, ToSystemTime(Edit->dateTime()));
    else
        Notify(TDTNotification::DTN_DATETIMECHANGE, GDT_NONE);
}

// Lays a plain line edit over the editor, built at the first use and kept for later ones.
void TDateTimeChoice::ShowUserInput() {
    if (!UserInput) {
        UserInput = new QLineEdit(this);
        UserInput->installEventFilter(this);
        // The text is read and the editor is back in front before UserString runs, so a handler
        // that throws does not leave the line open.
        connect(UserInput, &QLineEdit::returnPressed, this, Guarded([this] {
                    const AnsiString text = FromQt(UserInput->text());
                    UserInput->hide();
                    Edit->setFocus();
                    UserString(text);
                }));
    }
    // Taken afresh each time, as the field may have been resized since the last use.
    UserInput->setGeometry(Edit->geometry());
    UserInput->setText(Edit->text());
    UserInput->selectAll();
    UserInput->show();
    UserInput->raise();
    UserInput->setFocus();
}

void TDateTimeChoice::PlaceCalendar() {
    // Under the field, its left or right edge on the field's; above it when there is no room
    // below, and never off the screen sideways.
    const QRect screen = Edit->screen()->availableGeometry();
    const QSize size = Popup->size();
    // For a right-aligned calendar 250 wide under an editor 186 wide, x is -64, which brings the
    // two right edges together.
    const int x = FCalAlignment == dtaRight ? Edit->width() - size.width() : 0;
    QPoint at = Edit->mapToGlobal(QPoint(x, Edit->height()));
    // QRect's bottom is its last row, hence the + 1: on a screen ending at row 1079, a calendar
    // 200 high fits at 880 and moves above the field at 881.
    if (at.y() + size.height() > screen.bottom() + 1)
        at.setY(Edit->mapToGlobal(QPoint(0, 0)).y() - size.height());
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a calendar wider than the screen starts at its left edge.
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - size.width())));
    Popup->move(at);
}

void TDateTimeChoice::DropDownCalendar() {
    // The editor opens its calendar only from a click on its arrow; the keys that open it
    // elsewhere (F4, Alt+Down) press that arrow.
    const bool rightToLeft = Edit->layoutDirection() == Qt::RightToLeft;
    // Six pixels in from the arrow's edge: x is 180 in an editor 186 wide, or 6 when the layout
    // runs right to left.
    const QPointF arrow(rightToLeft ? 6 : Edit->width() - 6, Edit->height() / 2);
    QMouseEvent click(QEvent::MouseButtonPress, arrow, Edit->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take the event over, so the event can live
    // on the stack.
    QCoreApplication::sendEvent(Edit, &click);
}

void TDateTimeChoice::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        AdjustHeight();
        update();
    }
}

// Show and Hide of the popup are only watched and still go on to it; the keys handled here return
// true and stop.
bool TDateTimeChoice::eventFilter(QObject* watched, QEvent* event) {
    try {
        if (watched == Popup && event->type() == QEvent::Show) {
            PlaceCalendar();
            Notify(TDTNotification::DTN_DROPDOWN);
        } else if (watched == Popup && event->type() == QEvent::Hide) {
            // Keeps the pair matched: a hiding without a reported opening sends nothing.
            if (FDroppedDown)
                Notify(TDTNotification::DTN_CLOSEUP);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* press = static_cast<QKeyEvent*>(event);
            const int key = press->key();
            const bool altArrow = (key == Qt::Key_Down || key == Qt::Key_Up) &&
                                  (press->modifiers() & Qt::AltModifier);
            // In a time field or dmUpDown calendarPopup is off, so these keys pass on to the
            // editor.
            if (watched == Edit && (key == Qt::Key_F4 || altArrow) && Edit->calendarPopup()) {
                DropDownCalendar();
                return true;
            }
            if (watched == Edit && key == Qt::Key_F2 && FParseInput) {
                ShowUserInput();
                return true;
            }
            // Drops the typed text. Returning true also keeps Escape from a surrounding dialog,
            // which would close on it.
            if (watched == UserInput && key == Qt::Key_Escape) {
                UserInput->hide();
                Edit->setFocus();
                return true;
            }
        } else if (watched == UserInput && event->type() == QEvent::FocusOut) {
            UserInput->hide();
        }
    } catch (const std::exception& error) {
        // Qt's event code is not written for exceptions: stop here and show the failure.
        ShowFailure(error);
    }
    return QWidget::eventFilter(watched, event);
}
