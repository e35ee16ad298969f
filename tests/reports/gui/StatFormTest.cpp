// The statistics window: its controls on screen, the chart's bars and lines at known bins, the
// legend's width, the value under the pointer, the keys wherever the focus is, scrolling, and the
// CSV export through the dialog.
#include "reports/gui/TStatForm.h"

#include "document/CatSys.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/QtText.h"
#include "reports/gui/ScrollPainter.h"
#include "tests/reports/TimesheetFixture.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/GuiVisualText.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The colours of series 0 and series 1. Pixels are compared exactly, so a blended edge pixel
// counts as neither.
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// A project with time on Monday 14 (1 h on Work/A, 2 h on Work/B) and Wednesday 16 December
// (3 h on Work/A), seen on Thursday 17 December; the Clients filter on Work.
struct StatWindow : TimesheetProject {
    // `wide`: also a session two years earlier, so the chart is far wider than the window.
    explicit StatWindow(bool wide = false) {
        // Dates count in days, so 730 back is 1 December 2024. The chart then spans 746 day bins,
        // about 14900 pixels at 20 each.
        if (wide)
            Add(Dec(1, 9) - 730, 60, Client("Work/A"), Activity("Build"));
        Add(Dec(14, 9), 60, Client("Work/A"), Activity("Build"));
        Add(Dec(14, 10), 120, Client("Work/B"), Activity("Build"));
        Add(Dec(16, 9), 180, Client("Work/A"), Activity("Build"));
        // The filter and the sessions are in place before the form is made, so the first chart
        // already shows them.
        Project.System(0)->SelectCategory(Client("Work"));
        Form = std::make_unique<TStatForm>(nullptr, &Project.Document);
        Form->show();
        // Lets the layout settle, since the tests read sizes and positions right after this.
        QApplication::processEvents();
    }
    TStatForm& F() { return *Form; }
    // The centre of bin `bin` on the surface and the baseline.
    int CentreOf(int bin) {
        // A bin is 20 pixels wide and the first one starts at 40. Unscrolled, with the first bin
        // on the 14th, the 14th is centred at 50 and the 16th at 2 * 20 + 10 + 40 = 90. Scrolling
        // moves both left by Position.
        return (bin - F().Stats.FirstBin) * 20 + 10 + 40 - F().Painter->Position;
    }
    // Bars grow upwards from here, so a height is subtracted from it.
    int Baseline() { return F().Painter->ClientHeight() - 30; }
    QImage Chart(const QString& name) { return SaveScreenshot(*F().Painter, name); }

    // A member, so it is set before the constructor's body makes the form, and it outlives the
    // form.
    FrozenClock Clock{Dec(17, 12)};
    std::unique_ptr<TStatForm> Form;
};

// Counts the pure blue pixels in the part of the area that lies on the picture; an area reaching
// past an edge is allowed.
int BluePixels(const QImage& picture, const QRect& area) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(picture.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(picture.width() - 1, area.right());
             ++x)
            count += QColor(picture.pixel(x, y)) == Blue;
    return count;
}

// The bin number of a day in December while the chart counts by days.
int Day(int december) {
    return static_cast<int>(Dec(december, 0));
}

TEST(StatWindow, ShowsItsControlsWithTheirTexts) {
    StatWindow window;
    TStatForm& f = window.F();
    EXPECT_EQ(f.windowTitle(), "Statistics (Filter: Work)");
    for (QWidget* control :
         std::initializer_list<QWidget*>{f.Painter, f.PaintBox2, f.TimeChoice, f.TypeChoice,
                                         f.StackCB, f.SaveB, f.OnMouseL, f.DateCL, f.ValueCL}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        EXPECT_FALSE(control->geometry().isEmpty());
        // The corner is mapped to the form first, as a control may sit inside another one.
        EXPECT_TRUE(f.rect().contains(control->mapTo(&f, control->rect().bottomRight())));
    }
    for (QAbstractButton* item : f.TimeButtons->buttons()) {
        EXPECT_TRUE(item->isVisible());
        // A button's geometry is relative to its parent, so it is compared with the group's own
        // rectangle.
        EXPECT_TRUE(f.TimeChoice->rect().contains(item->geometry()));
    }
    EXPECT_EQ(f.TimeButtons->checkedId(), StatDays);
    // Entry 0 is the chart without a split; other tests pick entry 1 to split by Work.
    EXPECT_EQ(f.StackCB->count(), 3);
    EXPECT_EQ(f.StackCB->itemText(1), "Work") << "the system's current category, not its name";
    EXPECT_EQ(f.StackCB->itemText(2), "Activities");
    EXPECT_EQ(f.SaveB->text(), "Export...");
}

TEST(StatWindow, BarsStandAtTheirBinsAndStackInSeriesOrder) {
    StatWindow window;
    TStatForm& f = window.F();
    // Three bins from 14 to 16 December; the chart is narrower than the surface.
    ASSERT_EQ(f.Stats.FirstBin, Day(14));
    ASSERT_EQ(f.Stats.LastBin, Day(16));
    QImage chart = window.Chart("reports/stats-bars");
    const int base = window.Baseline();
    EXPECT_EQ(f.Painter->Position, 0);
    // Three pixels above the baseline is inside a bar of any real height and clear of the axis.
    EXPECT_EQ(QColor(chart.pixel(window.CentreOf(Day(14)), base - 3)), Blue);
    EXPECT_EQ(QColor(chart.pixel(window.CentreOf(Day(16)), base - 3)), Blue);
    EXPECT_NE(QColor(chart.pixel(window.CentreOf(Day(15)), base - 3)), Blue) << "no time that day";
    // The 3-hour bar ends at its height on the scale.
    const int top = base - f.ToPixels(3.0 / 24);
    EXPECT_EQ(QColor(chart.pixel(window.CentreOf(Day(16)), top + 2)), Blue);
    EXPECT_NE(QColor(chart.pixel(window.CentreOf(Day(16)), top - 2)), Blue);

    // Split by Work: A (series 0) at the bottom in blue, B above it in red.
    f.StackCB->setCurrentIndex(1);
    // The earlier picture is a copy and does not follow the change, so a new one is taken. The
    // hour's height is measured after the change too.
    chart = window.Chart("reports/stats-stacked");
    const int x = window.CentreOf(Day(14));
    const int oneHour = f.ToPixels(1.0 / 24);
    // On the 14th A fills 0 to 1 hour and B 1 to 3 hours: half an hour up is in A, two hours up is
    // in the middle of B, and just above three hours there is no more red.
    EXPECT_EQ(QColor(chart.pixel(x, base - oneHour / 2)), Blue);
    EXPECT_EQ(QColor(chart.pixel(x, base - oneHour - oneHour)), Red);
    EXPECT_NE(QColor(chart.pixel(x, base - f.ToPixels(3.0 / 24) - 3)), Red);
}

TEST(StatWindow, LinesRunThroughTheValuesAndBackToTheBaseline) {
    StatWindow window;
    TStatForm& f = window.F();
    f.TypeButtons->button(StatLines)->click();
    const QImage chart = window.Chart("reports/stats-lines");
    const int base = window.Baseline();
    // On the 16th the line stands at 3 hours; on the 15th it dips to the baseline.
    const int x16 = window.CentreOf(Day(16));
    const int y16 = base - f.ToPixels(3.0 / 24);
    // A 5 by 5 square around the point allows for how the line is rastered there.
    EXPECT_GT(BluePixels(chart, QRect(x16 - 2, y16 - 2, 5, 5)), 0);
    // Rows from 40 to 11 pixels above the point: nothing may rise over the value.
    EXPECT_EQ(BluePixels(chart, QRect(x16 - 2, y16 - 40, 5, 30)), 0);
    // The 14th and the 16th both total three hours, so a line that skipped the empty day would run
    // level and leave no blue down here.
    EXPECT_GT(BluePixels(chart, QRect(window.CentreOf(Day(15)) - 2, base - 4, 5, 4)), 0);
    EXPECT_EQ(BluePixels(chart, QRect(window.CentreOf(Day(15)), base - 150, 1, 100)), 0);
}

TEST(StatWindow, AShortWindowDrawsNoBarBelowTheBaseline) {
    StatWindow window;
    TStatForm& f = window.F();
    // 132 pixels high, which leaves the chart very little room above its baseline.
    f.resize(640, 87 + 45);
    QApplication::processEvents();
    const QImage chart = window.Chart("reports/stats-short");
    const int base = window.Baseline();
    // Without rows under the baseline the count below would be zero whatever was drawn.
    ASSERT_GT(chart.height(), base + 2);
    EXPECT_EQ(BluePixels(chart, QRect(0, base + 2, chart.width(), chart.height())), 0);
}

TEST(StatWindow, TheLegendFitsEveryEntryAfterEachChange) {
    StatWindow window;
    TStatForm& f = window.F();
    // The width without a split, to which the legend must return at the end.
    EXPECT_EQ(f.PaintBox2->width(), 50);
    f.StackCB->setCurrentIndex(1);
    const QFontMetrics metrics(f.font());
    // The widest of the six numbers on the scale, from zero to five steps.
    int numbers = 0;
    for (int i = 0; i <= 5; ++i)
        numbers = std::max(numbers,
                           metrics.horizontalAdvance(QString::number(f.Stats.Scale.ScaleStep * i)));
    // The rest's entry ("Not in a subcategory") is the widest and must fit like the others.
    const int needed = numbers + 10 + 25 + metrics.horizontalAdvance("Not in a subcategory");
    EXPECT_GE(f.PaintBox2->width(), needed);
    const int bars = f.PaintBox2->width();
    f.TypeButtons->button(StatLines)->click();
    // Changing from bars to lines keeps the entries, so the width must not move.
    EXPECT_EQ(f.PaintBox2->width(), bars);
    // The legend never takes more than half the window, and the chart keeps the rest.
    f.resize(200, 300);
    QApplication::processEvents();
    EXPECT_LE(f.PaintBox2->width(), 100);
    // The two parts share the 200 pixels without a gap or an overlap.
    EXPECT_EQ(f.Painter->width() + f.PaintBox2->width(), 200);
    f.StackCB->setCurrentIndex(0);
    EXPECT_EQ(f.PaintBox2->width(), 50);
}

TEST(StatWindow, ThePointerShowsTheSegmentOrTheBinTotal) {
    StatWindow window;
    TStatForm& f = window.F();
    f.StackCB->setCurrentIndex(1);
    const int x = window.CentreOf(Day(14));
    const int base = window.Baseline();
    const int oneHour = f.ToPixels(1.0 / 24);
    // X and Y are positions on the chart's surface; the three texts are what the labels must show
    // there.
    struct Case {
        const char* Name;
        int X, Y;
        const char* Object;
        const char* Date;
        const char* Value;
    };
    // On the 14th A lasts one hour and B two, so 1.5 hours up is in B, and the free space above
    // the bar gives 3:00 for no object. The empty 15th still has a date and 0:00. X = 25 is left
    // of the first bin's start at 40 yet reads as the 14th, while 40 pixels past the centre of the
    // 16th all three texts are empty.
    const Case cases[] = {
        {"on A's segment", x, base - oneHour / 2, "A", "2026-12-14", "1:00"},
        {"on B's segment", x, base - oneHour - oneHour / 2, "B", "2026-12-14", "2:00"},
        {"above the bar: the total", x, 5, "", "2026-12-14", "3:00"},
        {"a day without time", window.CentreOf(Day(15)), base - 5, "", "2026-12-15", "0:00"},
        {"left of the first bin, within the bar width", 25, base - 5, "A", "2026-12-14", "1:00"},
        {"past the last bin", window.CentreOf(Day(16)) + 40, base - 5, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The handler is called directly with surface coordinates, so no real pointer is needed.
        f.PaintBox1MouseMove(c.X, c.Y);
        EXPECT_EQ(f.ObjL->text(), c.Object);
        EXPECT_EQ(f.DateL->text(), c.Date);
        EXPECT_EQ(f.ValueL->text(), c.Value);
    }
}

TEST(StatWindow, ThePeriodUnderThePointerReadsWholeBesideItsLabelOrEndsInAnEllipsis) {
    DefaultFormats formats;
    struct Case {
        const char* Label;
        const char* Locale;
        int Kind;
        int Width;
        // The window is wide enough for the whole period.
        bool Whole;
    };
    const Case cases[] = {
        {"weeks, wide window", "en_US", StatWeeks, 1000, true},
        {"right-to-left dates of a week", "ar_EG", StatWeeks, 1000, true},
        {"a right-to-left day", "ar_EG", StatDays, 1000, true},
        {"a week in the first width", "de_DE", StatWeeks, 640, false},
        {"right-to-left week in the first width", "ar_EG", StatWeeks, 640, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Set before the window is made, so all its texts use the locale of the case.
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(c.Locale)));
        StatWindow window;
        TStatForm& f = window.F();
        f.resize(c.Width, 488);
        f.TimeButtons->button(c.Kind)->click();
        QApplication::processEvents();
        const int bin = f.Stats.FirstBin;
        // Five pixels from the top is enough: the date depends on the bin, not on the height.
        f.PaintBox1MouseMove(window.CentreOf(bin), 5);
        const AnsiString shown = FromQt(f.DateL->text());
        const QFontMetrics metrics(f.DateL->font());
        // Week bin n starts at day 7 * n + 1: bin 10 covers the days 71 to 77. A day bin is the
        // date itself.
        const TDateTime first = c.Kind == StatWeeks ? 7.0 * bin + 1 : bin;
        const AnsiString whole = c.Kind == StatWeeks ? DaySpanText(first, first + 6, true)
                                                     : IsolatedRun(DateToStr(first));
        if (c.Whole) {
            EXPECT_EQ(whole, shown);
            EXPECT_TRUE(ShowsAsWritten(shown, DateToStr(first)));
            if (c.Kind == StatWeeks) {
                EXPECT_TRUE(ShowsAsWritten(shown, DateToStr(first + 6)));
            }
        } else {
            // The whole period must really be too wide here, or the checks of the cut would prove
            // nothing.
            ASSERT_GT(metrics.horizontalAdvance(ToQt(whole)), f.DateL->width());
            // Cut after whole words: the first date reads as it is, and no part of the second
            // one stands for another date.
            const AnsiString cut = " \u2026";
            ASSERT_TRUE(shown.ends_with(cut)) << shown;
            const AnsiString kept = shown.substr(0, shown.size() - cut.size());
            // The added blank makes sure the cut fell between words; a text that ended inside the
            // second date would be followed by a digit or a separator instead.
            EXPECT_TRUE(whole.starts_with(kept + " ")) << shown;
            EXPECT_TRUE(ShowsAsWritten(kept, DateToStr(first))) << shown;
        }
        // Holds for whole and shortened texts alike: nothing runs out of the label.
        EXPECT_LE(metrics.horizontalAdvance(f.DateL->text()), f.DateL->width());
        // Beside its label, and written from the label's side.
        EXPECT_LE(f.DateL->x() - f.DateCL->x() -
                      QFontMetrics(f.DateCL->font()).horizontalAdvance(f.DateCL->text()),
                  8);
        const QImage label = f.DateL->grab().toImage();
        // Finds the leftmost column with a pixel unlike the top right corner, which serves as
        // background. An empty label keeps the full width and so fails the check below.
        int ink = label.width();
        for (int x = 0; x < label.width() && ink == label.width(); ++x)
            for (int y = 0; y < label.height(); ++y)
                if (label.pixel(x, y) != label.pixel(label.width() - 1, 0))
                    ink = std::min(ink, x);
        EXPECT_LE(ink, 4);
    }
}

TEST(StatWindow, OpensWideEnoughForThePeriodUnderThePointerOfEveryKind) {
    DefaultFormats formats;
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    for (const char* locale : {"en_US", "de_DE", "ar_EG", "ja_JP"}) {
        SCOPED_TRACE(locale);
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(locale)));
        // Not resized here: the width the form chooses for itself is what is tested.
        StatWindow window;
        TStatForm& f = window.F();
        EXPECT_LE(f.width(), screenWidth);
        for (int kind : {StatHoursOfDay, StatDays, StatWeeks, StatMonths}) {
            SCOPED_TRACE(kind);
            f.TimeButtons->button(kind)->click();
            QApplication::processEvents();
            // Both ends are read because texts differ in length from bin to bin. For weeks they
            // are the same bin, as the 14th to the 16th lie in one week.
            for (int bin : {f.Stats.FirstBin, f.Stats.LastBin}) {
                f.PaintBox1MouseMove(window.CentreOf(bin), 5);
                // Equal to the full text, so nothing was shortened.
                EXPECT_EQ(f.Stats.BinText(bin, true), FromQt(f.DateL->text()));
            }
        }
    }
}

TEST(StatWindow, KeysWorkWhereverTheFocusIs) {
    StatWindow window(true);
    TStatForm& f = window.F();
    // Two years of days: wider than the surface, opened at the right end.
    window.Chart("reports/stats-wide");
    // The furthest the chart can scroll: its whole width less the part in view.
    const int end = f.Painter->TotalWidth - f.Painter->ClientWidth();
    EXPECT_EQ(f.Painter->Position, end);
    // Days are already chosen; the click computes the chart again with the same bins.
    f.TimeButtons->button(StatDays)->click();
    EXPECT_EQ(f.Painter->Position, end) << "recalculating keeps the position";
    // A focused list would normally take the arrow for itself and change its entry.
    f.StackCB->setFocus();
    QTest::keyClick(f.StackCB, Qt::Key_Left);
    EXPECT_EQ(f.Painter->Position, end - 30);
    EXPECT_EQ(f.StackCB->currentIndex(), 0) << "the arrow scrolled the chart, not the list";
    // Only 30 pixels are left to the right, so the page step has to stop at the end.
    QTest::keyClick(f.StackCB, Qt::Key_PageDown);
    EXPECT_EQ(f.Painter->Position, end) << "clamped at the right end";
    // The scroll bar: the thumb to its start, then one line right.
    f.Painter->Bar->setSliderPosition(0);
    f.Painter->ScrollBy(QAbstractSlider::SliderMove);
    EXPECT_EQ(f.Painter->Position, 0);
    f.Painter->ScrollBy(QAbstractSlider::SliderSingleStepAdd);
    // One line is 20 pixels, the width of a bin, unlike the 30 of the arrow key.
    EXPECT_EQ(f.Painter->Position, 20);

    QTest::keyClick(f.StackCB, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(f.size(), QSize(640, 480));
    // Another size than 640 by 480, so that a wrong reaction to the next keys would show.
    f.resize(700, 500);
    QTest::keyClick(f.StackCB, Qt::Key_Y,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(f.size(), QSize(700, 500)) << "only exactly Ctrl+Alt";
    // The focus moves to another kind of control, so Escape is tried away from the list as well.
    f.TimeButtons->button(StatWeeks)->setFocus();
    QTest::keyClick(f.TimeButtons->button(StatWeeks), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST(StatWindow, ExportsTheTableThroughTheSaveDialog) {
    StatWindow window;
    TStatForm& f = window.F();
    TempFolder folder;
    const std::string path = (folder.Path() / "stats.csv").string();
    GuiAnswers answers;
    // Queued before the click, since the dialogs open and are answered while it runs: first the
    // file name, then No to the message box.
    answers.Choose(path).Box(IDNO);
    f.SaveB->click();
    // Binary, so the CR LF line ends arrive unchanged for the comparison.
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Without a split there is one value column. The 14th adds up to 3:00 from one and two hours,
    // and the empty 15th keeps its row.
    EXPECT_EQ(bytes.str(), "\"Date\",\"Time\"\r\n"
                           "\"2026-12-14\",\"3:00\"\r\n"
                           "\"2026-12-15\",\"0:00\"\r\n"
                           "\"2026-12-16\",\"3:00\"\r\n");
    // Both answers were used, so the save dialog and the message box did appear.
    EXPECT_EQ(answers.Waiting(), 0u);
}

} // namespace
