#include "views/TMonthCal.h"

#include "views/QtDates.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

namespace {

// Qt's calendar writes its day numbers in the digits of the view's locale; the program writes
// ASCII digits everywhere on screen. The view keeps Qt's own delegate, which is handed the C
// locale for its numbers; the day names above them are texts of Qt's model and stay as the
// locale writes them.
class AsciiDayNumbers : public QAbstractItemDelegate {
public:
    AsciiDayNumbers(QAbstractItemDelegate* days, QObject* parent)
        : QAbstractItemDelegate(parent), Days(days) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        Days->paint(painter, WithAsciiDigits(option), index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return Days->sizeHint(WithAsciiDigits(option), index);
    }

private:
    static QStyleOptionViewItem WithAsciiDigits(QStyleOptionViewItem option) {
        option.locale = QLocale::c();
        return option;
    }

    QAbstractItemDelegate* Days;
};

// The title bar of Qt's calendar, found by the name Qt gives it.
QWidget* TitleBar(const QCalendarWidget* calendar) {
    return calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
}

void SetRole(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& color,
             QPalette::ColorGroup group = QPalette::All) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles) {
        if (group == QPalette::All) {
            palette.setColor(QPalette::Active, role, color);
            palette.setColor(QPalette::Inactive, role, color);
        } else {
            palette.setColor(group, role, color);
        }
    }
    widget->setPalette(palette);
}

} // namespace

TMonthCal::TMonthCal(QWidget* parent) : QCalendarWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    // The year is typed in ASCII digits too.
    if (auto* yearEdit = findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
        yearEdit->setLocale(QLocale::c());
    if (auto* days = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        days->setItemDelegate(new AsciiDayNumbers(days->itemDelegate(), days));
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { ShowYearInAsciiDigits(); });
    ShowYearInAsciiDigits();
    resize(sizeHint());
}

void TMonthCal::changeEvent(QEvent* event) {
    QCalendarWidget::changeEvent(event);
    // Qt writes the title anew when the locale changes.
    if (event->type() == QEvent::LocaleChange)
        ShowYearInAsciiDigits();
}

void TMonthCal::ShowYearInAsciiDigits() {
    if (auto* year = findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
        year->setText(QString::number(yearShown()));
}

void TMonthCal::SetDate(TDateTime value) {
    setSelectedDate(ToQDate(value));
}

TDateTime TMonthCal::GetDate() const {
    return FromQDate(selectedDate());
}

void TMonthCal::SetColor(int index, TColor color) {
    const QColor c = ColorToQColor(color, palette());
    QWidget* title = TitleBar(this);
    switch (index) {
    case MCSC_BACKGROUND:
        SetRole(this, {QPalette::Window}, c);
        break;
    case MCSC_TEXT:
        SetRole(this, {QPalette::Text}, c);
        break;
    case MCSC_TITLEBK:
        if (title) {
            title->setAutoFillBackground(true);
            SetRole(title, {QPalette::Window, QPalette::Button, QPalette::Highlight}, c);
        }
        break;
    case MCSC_TITLETEXT:
        if (title)
            SetRole(title, {QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText},
                    c);
        break;
    case MCSC_MONTHBK:
        SetRole(this, {QPalette::Base, QPalette::AlternateBase}, c);
        break;
    case MCSC_TRAILINGTEXT:
        // Qt draws the days of the neighbouring months in the disabled text colour.
        SetRole(this, {QPalette::Text}, c, QPalette::Disabled);
        break;
    default:
        break;
    }
}

QColor TMonthCal::GetColor(int index) const {
    const QWidget* title = TitleBar(this);
    switch (index) {
    case MCSC_BACKGROUND:
        return palette().color(QPalette::Active, QPalette::Window);
    case MCSC_TEXT:
        return palette().color(QPalette::Active, QPalette::Text);
    case MCSC_TITLEBK:
        return title ? title->palette().color(QPalette::Active, QPalette::Window) : QColor();
    case MCSC_TITLETEXT:
        return title ? title->palette().color(QPalette::Active, QPalette::WindowText) : QColor();
    case MCSC_MONTHBK:
        return palette().color(QPalette::Active, QPalette::Base);
    case MCSC_TRAILINGTEXT:
        return palette().color(QPalette::Disabled, QPalette::Text);
    default:
        return QColor();
    }
}
