// The statistics window: its controls, the calculation behind them, the keys and the export.
// The drawing of the chart and the legend is in TStatFormChart.cpp.
#include "reports/gui/TStatForm.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TextMeasure.h"
#include "reports/gui/ReportKeys.h"
#include "reports/gui/ScrollPainter.h"
#include "services/core/CsvRow.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"
#include "views/CsvExportDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int BottomPanelHeight = 87;
constexpr int PlainLegendWidth = 50;
// The first size, and the least width the window opens at.
constexpr int FirstWidth = 640;
constexpr int FirstHeight = 488;
// The value under the pointer stands right of the stacking choice, its texts a little right of
// the wider of their captions, and ends this far from the window's right edge.
constexpr int PointerLeft = 464;
constexpr int PointerGap = 4;
constexpr int PointerRightMargin = 8;

QLabel* NewLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A radio group of `items` at `area`, one per row.
QGroupBox* NewRadioGroup(QWidget* parent, const char* name, const QRect& area,
                         QButtonGroup*& buttons, std::initializer_list<const char*> items) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    group->setGeometry(area);
    buttons = new QButtonGroup(group);
    int index = 0;
    for (const char* key : items) {
        auto* button = new QRadioButton(Tx(key), group);
        button->setObjectName(QString(name) + QString::number(index));
        button->setGeometry(8, 16 + 16 * index, area.width() - 12, 17);
        buttons->addButton(button, index++);
    }
    return group;
}

} // namespace

TStatForm::TStatForm(QWidget* owner, HalvaneFile* document) : QDialog(owner), Document(document) {
    setObjectName("StatForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setProperty("HelpContext", 2);

    Painter = new ScrollPainter(this);
    Painter->setObjectName("Painter");
    Painter->OnPaint = [this](QPainter& painter) { PaintBox1Paint(painter); };
    Painter->OnMouseMove = [this](int x, int y) { PaintBox1MouseMove(x, y); };

    PaintBox2 = new QWidget(this);
    PaintBox2->setObjectName("PaintBox2");
    PaintBox2->resize(PlainLegendWidth, PaintBox2->height());
    PaintBox2->installEventFilter(this);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    TimeChoice = NewRadioGroup(Panel2, "TimeChoice", QRect(8, 2, 150, 83), TimeButtons,
                               {"HoursOfDay", "Days", "Weeks", "Months"});
    TimeButtons->button(StatDays)->setChecked(true);
    TypeChoice = NewRadioGroup(Panel2, "TypeChoice", QRect(164, 2, 100, 83), TypeButtons,
                               {"stats.Bars", "stats.Lines"});
    TypeButtons->button(StatBars)->setChecked(true);
    StackL = NewLabel(Panel2, "StackL");
    StackL->setGeometry(274, 6, 180, 17);
    StackCB = new QComboBox(Panel2);
    StackCB->setObjectName("StackCB");
    StackCB->setGeometry(274, 24, 180, 24);
    SaveB = new QPushButton(Panel2);
    SaveB->setObjectName("SaveB");
    SaveB->setGeometry(274, 55, 100, 27);
    OnMouseL = NewLabel(Panel2, "OnMouseL");
    ObjL = NewLabel(Panel2, "ObjL");
    DateCL = NewLabel(Panel2, "DateCL");
    DateL = NewLabel(Panel2, "DateL");
    // A date of a right-to-left locale would otherwise turn the line and push it to the right.
    DateL->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    ValueCL = NewLabel(Panel2, "ValueCL");
    ValueL = NewLabel(Panel2, "ValueL");

    Today = DatePart(Now());
    Calculate();
    // The chart opens at its right end, the latest bins; the first paint clamps the position.
    Painter->Position = Painter->TotalWidth;
    StackCategory = nullptr;

    AnsiString caption = AppLanguages.Text("stats.caption");
    const AnsiString filter = Document->GetFilterText(true);
    if (!filter.empty())
        caption += " (" + AppLanguages.Text("filter.Filter") + ": " + filter + ")";
    setWindowTitle(ToQt(caption));
    OnMouseL->setText(Tx("stats.AtMouse") + ":");
    ValueCL->setText(Tx("session.Length") + ":");
    StackL->setText(Tx("stats.DoStacked"));
    DontStackText = AppLanguages.Text("stats.DontStack");
    TimeChoice->setTitle(Tx("stats.CalcStats"));
    TypeChoice->setTitle(Tx("stats.GraphType"));
    SaveB->setText(Tx("file.Export"));
    DateCL->setText(Tx("Date") + ":");

    StackCB->addItem(ToQt(DontStackText));
    for (CatSys* system : Document->CatSystems)
        StackCB->addItem(
            ToQt(system->CurrentCategory ? system->CurrentCategory->GetName() : AnsiString()));
    StackCB->setCurrentIndex(0);

    connect(StackCB, &QComboBox::currentIndexChanged, this, Guarded([this] { StackCBChange(); }));
    connect(TimeButtons, &QButtonGroup::idClicked, this, Guarded([this] { TimeChoiceClick(); }));
    connect(TypeButtons, &QButtonGroup::idClicked, this, Guarded([this] { TypeChoiceClick(); }));
    connect(SaveB, &QPushButton::clicked, this, Guarded([this] { SaveBClick(); }));

    // Keys of every control of the window reach FormKeyDown first.
    new ReportKeyPreview(this, [this](int key, Qt::KeyboardModifiers modifiers) {
        return FormKeyDown(key, modifiers);
    });
    // Wide enough for the period under the pointer of every kind, beside its caption, as far as
    // the screen has the room; the chart and its value axis take the width above.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int usableWidth = screen ? screen->availableGeometry().width() : FirstWidth;
    const int wanted = PointerLeft + PointerCaptionsWidth() + PointerGap + WidestPointerPeriod() +
                       PointerRightMargin;
    resize(std::max(FirstWidth, std::min(wanted, usableWidth)), FirstHeight);
    PlaceControls();
}

int TStatForm::PointerCaptionsWidth() const {
    const QFontMetrics metrics(DateCL->font());
    int widest = 0;
    for (const QString& caption : {Tx("Date") + ":", Tx("Time") + ":", ValueCL->text()})
        widest = std::max(widest, metrics.horizontalAdvance(caption));
    return widest;
}

int TStatForm::WidestPointerPeriod() const {
    // Late December: two-digit days and months, and a week within one year; the last hour.
    int year = 0, month = 0, day = 0;
    DecodeDate(Today, year, month, day);
    TDateTime sunday = EncodeDate(year, 12, 20);
    while (DayOfWeek(sunday) != 1)
        sunday += 1;
    StatSeries sample;
    const TextMeasure& measure = CurrentTextMeasure();
    int widest = 0;
    for (int kind : {StatHoursOfDay, StatDays, StatWeeks, StatMonths}) {
        sample.Kind = kind;
        const int32_t bin = kind == StatHoursOfDay ? 23
                            : kind == StatDays     ? static_cast<int32_t>(sunday)
                            : kind == StatWeeks    ? WeekIndex(sunday)
                                                   : MonthIndex(sunday);
        widest = std::max(widest, measure.TextWidth(DateL->font(), sample.BinText(bin, true)));
    }
    return widest;
}

TStatForm::~TStatForm() = default;

int TStatForm::Kind() const {
    return std::max(0, TimeButtons->checkedId());
}

int TStatForm::ChartType() const {
    return std::max(0, TypeButtons->checkedId());
}

void TStatForm::Calculate() {
    Stats.Calculate(*Document, Kind(), StackCategory, Now());
    ComputeScale();
    Painter->TotalWidth = std::max(0, Stats.BinCount()) * BarWidth + 80;
    Painter->UpdateScrollBar();
}

void TStatForm::ComputeScale() {
    Stats.ComputeScale(ChartType());
}

int TStatForm::ToPixels(TDateTime duration) const {
    return static_cast<int>(std::trunc(duration * Scale));
}

void TStatForm::ExportCsv(const AnsiString& fileName) {
    SaveCsvFile(fileName, Stats.CsvLines());
}

void TStatForm::StackCBChange() {
    const int item = StackCB->currentIndex();
    if (item <= 0 || static_cast<size_t>(item) > Document->CatSystems.size()) {
        StackCategory = nullptr;
        StackCatSys = nullptr;
    } else {
        StackCatSys = Document->CatSystems[static_cast<size_t>(item - 1)];
        StackCategory = StackCatSys->CurrentCategory;
    }
    // The legend's width depends on the scale's numbers: laid out after the calculation.
    Calculate();
    LayoutLegend();
    Painter->update();
    PaintBox2->update();
}

void TStatForm::TimeChoiceClick() {
    DateCL->setText(Tx(Kind() == StatHoursOfDay ? "Time" : "Date") + ":");
    Calculate();
    LayoutLegend();
    Painter->update();
    PaintBox2->update();
}

void TStatForm::TypeChoiceClick() {
    // The series do not depend on the chart type; only the scale does.
    ComputeScale();
    LayoutLegend();
    Painter->update();
    PaintBox2->update();
}

void TStatForm::SaveBClick() {
    ExportCsvWithDialog(this, CsvFileFilter(), "",
                        [this](const AnsiString& file) { ExportCsv(file); });
}

bool TStatForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsDefaultSizeKey(key, modifiers)) {
        resize(FirstWidth, 480);
        return true;
    }
    int step = 0;
    switch (key) {
    case Qt::Key_Left:
        step = -30;
        break;
    case Qt::Key_Right:
        step = 30;
        break;
    case Qt::Key_PageUp:
        step = -Painter->ClientWidth();
        break;
    case Qt::Key_PageDown:
        step = Painter->ClientWidth();
        break;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
    Painter->Position += step;
    Painter->ClampPosition();
    Painter->UpdateScrollBar();
    Painter->update();
    return true;
}

bool TStatForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PaintBox2 && event->type() == QEvent::Paint) {
        QPainter painter(PaintBox2);
        PaintBox2Paint(painter);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TStatForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceControls();
    LayoutLegend();
}

void TStatForm::PlaceControls() {
    const int w = width();
    const int chartHeight = std::max(0, height() - BottomPanelHeight);
    const int legendWidth = std::min(PaintBox2->width(), w);
    Panel2->setGeometry(0, chartHeight, w, BottomPanelHeight);
    PaintBox2->setGeometry(w - legendWidth, 0, legendWidth, chartHeight);
    Painter->setGeometry(0, 0, w - legendWidth, chartHeight);
    // The value under the pointer takes the room right of the stacking choice.
    const int left = PointerLeft;
    const int right = std::max(left + 40, w - PointerRightMargin);
    OnMouseL->setGeometry(left, 6, right - left, 17);
    ObjL->setGeometry(left, 24, right - left, 17);
    // The date and the length stand a little right of the widest of their captions.
    const int values = std::min(left + PointerCaptionsWidth() + PointerGap, right);
    DateCL->setGeometry(left, 42, values - left, 17);
    DateL->setGeometry(values, 42, right - values, 17);
    ValueCL->setGeometry(left, 60, values - left, 17);
    ValueL->setGeometry(values, 60, right - values, 17);
    ShowPointerPeriod();
}

void TStatForm::ShowPointerPeriod() {
    // Cut at whole words: the front of a right-to-left date, cut, would read as another date.
    DateL->setText(
        ToQt(EllipsizedWords(CurrentTextMeasure(), DateL->font(), PointerPeriod, DateL->width())));
}
