// The statistics chart: bins of BarWidth pixels in a strip with a 40-pixel margin at each end, the
// baseline 30 pixels above the surface's bottom and five grid lines up to 20 pixels below its
// top; the legend and value axis at the right; the value under the pointer.
#include "document/Category.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/QtText.h"
#include "reports/gui/ScrollPainter.h"
#include "reports/gui/TStatForm.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int Margin = 40;

const std::array<QColor, 12> SeriesColors = {
    QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 255, 255),
    QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 0, 170),   QColor(170, 0, 0),
    QColor(0, 170, 0),   QColor(0, 170, 170), QColor(170, 170, 0), QColor(170, 0, 170)};

// With more than one series, the last one collects the rest and gets its own grey look. A single
// series is never the rest, so an unstacked chart keeps the first colour of the table.
bool IsRest(int index, int seriesCount) {
    return seriesCount > 1 && index == seriesCount - 1;
}

// Text with its top-left corner at (x, y), no background.
void TextAt(QPainter& painter, int x, int y, const AnsiString& text) {
    // QPainter places text by its baseline, so the font's ascent is added to turn a top edge into
    // a baseline.
    painter.drawText(x, y + painter.fontMetrics().ascent(), ToQt(text));
}

// Text centred on x with its top at y.
void TextCentred(QPainter& painter, int x, int y, const AnsiString& text) {
    TextAt(painter, x - painter.fontMetrics().horizontalAdvance(ToQt(text)) / 2, y, text);
}

int TextWidth(const QFontMetrics& metrics, const AnsiString& text) {
    return metrics.horizontalAdvance(ToQt(text));
}

// The pen of a series' line: 2 pixels when solid, 1 otherwise.
QPen SeriesPen(int index, int seriesCount) {
    const Qt::PenStyle style = TStatForm::SeriesPenStyle(index, seriesCount);
    // Flat caps end a segment exactly at its bin's centre; Qt's default square caps would run on
    // by half the pen's width.
    QPen pen(TStatForm::SeriesColor(index, seriesCount), style == Qt::SolidLine ? 2 : 1, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A filled box with a one-pixel frame covering columns left..right-1 and rows top..bottom-1.
void Box(QPainter& painter, int left, int top, int right, int bottom, int series, int count,
         const QColor& background, const QColor& frame) {
    if (right <= left || bottom <= top)
        return;
    const QRect area(left, top, right - left, bottom - top);
    // The background goes first because the hatched brushes paint only their lines and would
    // otherwise let the grid show through.
    painter.fillRect(area, background);
    painter.fillRect(area, QBrush(TStatForm::SeriesColor(series, count),
                                  TStatForm::SeriesBrushStyle(series, count)));
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline drawn by drawRect reaches one pixel past the given width and height,
    // hence the -1 that keeps the frame inside the filled area.
    painter.drawRect(left, top, right - left - 1, bottom - top - 1);
}

} // namespace

// Colours repeat after twelve series and the pen or brush style then changes, which gives 36
// distinct looks. Index 13 has the colour of index 1, but 13 / 12 = 1 selects a dotted line or a
// diagonal hatch; index 36 looks like index 0 again.
QColor TStatForm::SeriesColor(int index, int seriesCount) {
    if (IsRest(index, seriesCount))
        return QColor(160, 160, 160);
    return SeriesColors[static_cast<size_t>(std::abs(index) % 12)];
}

Qt::PenStyle TStatForm::SeriesPenStyle(int index, int seriesCount) {
    if (IsRest(index, seriesCount))
        return Qt::SolidLine;
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine};
    return styles[(std::abs(index) / 12) % 3];
}

Qt::BrushStyle TStatForm::SeriesBrushStyle(int index, int seriesCount) {
    if (IsRest(index, seriesCount))
        return Qt::SolidPattern;
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::DiagCrossPattern,
                                            Qt::CrossPattern};
    return styles[(std::abs(index) / 12) % 3];
}

// The position is clamped before RenderChart reads it to place the bins. The chart is painted into
// Bitmap first and reaches the surface as one finished image.
void TStatForm::PaintBox1Paint(QPainter& onSurface) {
    Painter->ClampPosition();
    Painter->UpdateScrollBar();
    RenderChart();
    onSurface.drawImage(0, 0, Bitmap);
}

void TStatForm::RenderChart() {
    const int w = Painter->ClientWidth();
    const int h = Painter->ClientHeight();
    if (w <= 0 || h <= 0)
        return;
    if (Bitmap.width() != w || Bitmap.height() != h)
        Bitmap = QImage(w, h, QImage::Format_RGB32);
    const QColor window = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);

    QPainter p(&Bitmap);
    p.setFont(font());
    p.fillRect(0, 0, w, h, window);
    const int baseline = h - 30;
    const int labelRow = h - 25;
    // A window too low for the grid draws every bar at the baseline instead of upside down.
    const int chartHeight = std::max(0, h - 50);
    // The scale depends on the surface's height, so each rendering sets it again, before the first
    // ToPixels below. PaintBox1MouseMove measures with the scale left here and therefore matches
    // the bars as last drawn.
    Scale = double(chartHeight) * Stats.Scale.UnitFactor / Stats.Scale.ScaleStep;

    p.setPen(QPen(text, 1));
    for (int i = 1; i <= 5; ++i) {
        // On a surface 350 pixels high the baseline is at 320 and chartHeight is 300, so the lines
        // fall at 260, 200, 140, 80 and 20. PaintBox2Paint repeats this formula for its numbers,
        // and the two must change together.
        const int y = baseline - chartHeight * i / 5;
        p.drawLine(0, y, w - 1, y);
    }

    const int n = Stats.SeriesCount();
    const int first = Stats.FirstBin;
    const int last = Stats.LastBin;
    const bool lines = ChartType() == StatLines;
    const int half = BarWidth / 2;
    auto centreOf = [&](int bin) {
        // With bars of 20 pixels and no scrolling, the first bin is centred at 0 + 10 + 40 = 50.
        // PaintBox1MouseMove inverts this formula, so a change here belongs there too.
        return (bin - first) * BarWidth + half + Margin - Painter->Position;
    };
    // Only the bins within 50 pixels of the surface are drawn: the first one and the line
    // points that lead into it start from the bin before.
    int from = first + (Painter->Position - Margin - half - 50) / BarWidth - 1;
    from = std::max(first, from);
    // Each series starts at the baseline unless the bin before the first one visited has a value.
    // Without that look-back, a scrolled line would seem to rise from zero at the left edge.
    std::vector<int> previousY(static_cast<size_t>(n), baseline);
    if (lines)
        for (int s = 0; s < n; ++s)
            if (const TDateTime* v = Stats.ValueAt(s, from - 1))
                previousY[static_cast<size_t>(s)] = baseline - ToPixels(*v);

    // Labels stand about 100 pixels apart: bars of 20 pixels get one on every fifth bin. BarWidth
    // must stay between 1 and 100, since a larger one makes this 0 and the remainder below divides
    // by it.
    const int labelEvery = 100 / BarWidth;
    // The extra round after the last bin exists for the line chart, where it brings every series
    // that is still up back down to the baseline. It draws no ticks, bars or labels.
    for (int b = from; b <= last + 1; ++b) {
        const int x = centreOf(b);
        if (x - w > 50)
            break;
        if (x < -50)
            continue;
        if (lines) {
            for (int s = 0; s < n; ++s) {
                int& prevY = previousY[static_cast<size_t>(s)];
                const TDateTime* v = Stats.ValueAt(s, b);
                const int y = v ? baseline - ToPixels(*v) : baseline;
                // A series that is at the baseline and stays there draws nothing, which keeps
                // empty stretches free of coloured lines. A single bin with a value still shows as
                // a peak: one segment up to it and one down to the next bin.
                if (!v && prevY == baseline)
                    continue;
                p.setPen(SeriesPen(s, n));
                p.drawLine(x - BarWidth, prevY, x, y);
                prevY = y;
            }
            p.setPen(QPen(text, 1));
        }
        if (b > last)
            continue;
        p.setPen(QPen(text, 1));
        p.drawLine(x - half, baseline, x - half, baseline - 3);
        p.drawLine(x + half, baseline, x + half, baseline - 3);
        if (!lines) {
            TDateTime cumulated = 0;
            int previousHeight = 0;
            for (int s = 0; s < n; ++s) {
                const TDateTime* v = Stats.ValueAt(s, b);
                if (!v)
                    continue;
                // The height is taken from the running sum rather than added up from rounded
                // pieces, so rounding errors do not pile up in a tall stack. The extra pixel at
                // the right and bottom makes neighbouring boxes share a frame line: with heights
                // 30 and then 50, the second box ends on the row where the first begins.
                const int height = ToPixels(cumulated + *v);
                Box(p, x - half, baseline - height, x + half + 1, baseline - previousHeight + 1, s,
                    n, window, text);
                cumulated += *v;
                previousHeight = height;
            }
        }
        p.setPen(QPen(text, 1));
        const bool labelled = (b - first) % labelEvery == 0;
        switch (Stats.Kind) {
        // Hours are written at the edges of the bin, not its centre: bin 9 has 9 at its left and
        // 10 at its right. The next bin writes its 10 at the same spot when BarWidth is even.
        case StatHoursOfDay:
            TextCentred(p, x - half, labelRow, IntToStr(b));
            TextCentred(p, x + half, labelRow, IntToStr(b + 1));
            break;
        case StatDays:
            if (labelled) {
                TextCentred(p, x, labelRow, DateText(b, true));
                p.drawLine(x, baseline + 3, x, baseline);
            }
            // The word sits ten pixels below the date row because the same bin may also carry a
            // date.
            if (b == static_cast<int>(Today))
                TextCentred(p, x, labelRow + 10, AppLanguages.Text("today"));
            if (DayOfWeek(b) == 1)
                p.drawLine(x - half, 0, x - half, baseline);
            break;
        case StatWeeks:
            if (labelled) {
                // A week bin is a week number, turned into a day by 7 * b + 1: bin 5000 is
                // labelled with day 35001. Day bins are day numbers already and need no
                // conversion.
                TextCentred(p, x, labelRow, DateText(7.0 * b + 1, true));
                p.drawLine(x, baseline + 3, x, baseline);
            }
            break;
        case StatMonths:
            if (labelled) {
                TextCentred(p, x, labelRow, Stats.BinText(b));
                p.drawLine(x, baseline + 3, x, baseline);
            }
            break;
        default:
            break;
        }
    }
    // Drawn last so that the baseline lies over the lower frames of the bars and the ends of the
    // lines.
    p.setPen(QPen(text, 1));
    p.drawLine(0, baseline, w, baseline);
}

void TStatForm::PaintBox2Paint(QPainter& p) {
    const QColor window = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    const int boxHeight = PaintBox2->height();
    // Taken from the chart's surface, not from this box, so that the numbers stand level with the
    // grid lines there.
    const int baseline = Painter->ClientHeight() - 30;
    const int chartHeight = std::max(0, baseline - 20);
    p.setFont(font());
    p.fillRect(PaintBox2->rect(), window);
    p.setPen(QPen(text, 1));
    p.drawLine(0, 0, 0, boxHeight);

    static const char* const UnitKeys[] = {"Seconds", "Minutes", "Hours"};
    TextAt(p, 5, 0, LowerFirstLetter(AppLanguages.Text(UnitKeys[Stats.Scale.ScaleUnit % 3])));
    int labelWidth = 0;
    for (int i = 0; i <= 5; ++i) {
        // Widened before the multiplication so that a large step cannot overflow an int. A step of
        // 2 gives 0, 2, 4, 6, 8 and 10 from the baseline upwards.
        const AnsiString number = IntToStr(static_cast<long long>(Stats.Scale.ScaleStep) * i);
        TextAt(p, 5, baseline - chartHeight * i / 5 - 8, number);
        labelWidth = std::max(labelWidth, TextWidth(p.fontMetrics(), number));
    }
    if (!Stats.StackCategory)
        return;
    const bool lines = ChartType() == StatLines;
    const int n = Stats.SeriesCount();
    int x0 = labelWidth + 10;
    int columnWidth = 0;
    int y = 30;
    for (int i = 0; i < n; ++i) {
        // An entry that would not fit in full starts a new column. In a box 100 pixels high the
        // entries stand at 30, 50 and 70; the fourth would end at 110 and moves to the top of the
        // next column.
        if (y + 20 > boxHeight) {
            y = 30;
            x0 += columnWidth;
            columnWidth = 0;
        }
        const AnsiString name = Stats.SeriesName(i);
        if (lines) {
            p.setPen(SeriesPen(i, n));
            p.drawLine(x0 + 30, y + 10, x0, y + 10);
            // Clears the last ten pixels of the sample, leaving 20 pixels of line and a gap before
            // the name at x0 + 25.
            p.fillRect(QRect(x0 + 20, y + 8, 10, 4), window);
        } else {
            // Samples are 21 rows high at a distance of 20, so adjoining ones share a frame line
            // as the bars do.
            Box(p, x0, y, x0 + 20, y + 21, i, n, window, text);
        }
        p.setPen(QPen(text, 1));
        columnWidth = std::max(columnWidth, TextWidth(p.fontMetrics(), name) + 30);
        TextAt(p, x0 + 25, y + 4, name);
        y += 20;
    }
}

// Reads the scale and the series names from Stats, so Stats must be up to date before the call.
// The offsets 10, 20 and 30 are those of PaintBox2Paint; if only one of the two changes, names are
// cut off or space is wasted.
void TStatForm::LayoutLegend() {
    if (!StackCategory) {
        PaintBox2->resize(50, PaintBox2->height());
        PlaceControls();
        return;
    }
    const QFontMetrics metrics(font());
    int labelWidth = 0;
    for (int i = 0; i <= 5; ++i)
        labelWidth = std::max(
            labelWidth,
            TextWidth(metrics, IntToStr(static_cast<long long>(Stats.Scale.ScaleStep) * i)));
    // Measured as PaintBox2Paint places the entries: the numbers, then columns of a sample and
    // a name each; the rest's entry is one of them.
    const int boxHeight = std::max(0, height() - Panel2->height());
    int width = labelWidth + 10;
    int columnWidth = 0;
    int y = 30;
    for (int i = 0; i < Stats.SeriesCount(); ++i) {
        if (y + 20 > boxHeight) {
            y = 30;
            width += columnWidth;
            columnWidth = 0;
        }
        columnWidth = std::max(columnWidth, TextWidth(metrics, Stats.SeriesName(i)) + 30);
        y += 20;
    }
    width += columnWidth + 5;
    // The width stays between 50 pixels and half the window, so long names cannot crowd out the
    // chart. Numbers 20 pixels wide and one column with a 70-pixel name need 30 + 100 + 5 = 135.
    PaintBox2->resize(std::max(50, std::min(width, this->width() / 2)), PaintBox2->height());
    PlaceControls();
}

void TStatForm::PaintBox1MouseMove(int x, int y) {
    // Undoes the placing in RenderChart: unscrolled, with bars of 20 pixels, x = 85 gives (85 -
    // 40) / 20 = 2, the third bin, which is centred at 90.
    const int b = Stats.FirstBin + (Painter->Position + x - Margin) / BarWidth;
    if (Stats.BinCount() <= 0 || b < Stats.FirstBin || b > Stats.LastBin) {
        ObjL->clear();
        PointerPeriod.clear();
        ShowPointerPeriod();
        ValueL->clear();
        return;
    }
    const int baseline = Painter->ClientHeight() - 30;
    const bool lines = ChartType() == StatLines;
    AnsiString name, value;
    bool found = false;
    TDateTime cumulated = 0;
    int best = 100;
    for (int s = 0; s < Stats.SeriesCount(); ++s) {
        const TDateTime* v = Stats.ValueAt(s, b);
        if (!v)
            continue;
        const AnsiString seriesName = Stats.StackCategory ? Stats.SeriesName(s) : AnsiString();
        if (!lines) {
            // Rows count downwards and series are stacked upwards, so the first series whose top
            // lies above the pointer is the one under it. With the baseline at 320 and tops at 290
            // and 270, a pointer at 280 passes the first and hits the second. The value shown is
            // that series' own, not the sum.
            if (baseline - ToPixels(cumulated + *v) < y) {
                value = DurationHM(*v);
                name = seriesName;
                found = true;
                break;
            }
        } else {
            const int d = std::abs(y - (baseline - ToPixels(*v)));
            // Only points less than ten pixels away vertically count, and the nearest wins; at
            // equal distance the earlier series keeps its place.
            if (d < 10 && d < best) {
                best = d;
                value = DurationHM(*v);
                name = seriesName;
                found = true;
            }
        }
        cumulated += *v;
    }
    // Above the whole bar the total of the bin is shown without a name. A line chart with no point
    // near leaves name and value empty, though the period is still shown.
    if (!lines && !found) {
        value = DurationHM(cumulated);
        name.clear();
    }
    ObjL->setText(ToQt(name));
    PointerPeriod = Stats.BinText(b, true);
    ShowPointerPeriod();
    ValueL->setText(ToQt(value));
}
