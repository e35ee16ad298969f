#pragma once
// The statistics window: the time of the sessions that pass the document's filter per hour of the
// day, day, week or month, as a scrolling bar or line chart, optionally split into the
// subcategories of one system's current category, with the legend and value axis at the right,
// the value under the pointer below the chart, and the table of bins saved as CSV. It reads the
// document and changes nothing in it; it is shown modally and follows no later change.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"
#include "reports/core/StatSeries.h"

#include <QColor>
#include <QDialog>
#include <QImage>

class CatSys;
class Category;
class HalvaneFile;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class ScrollPainter;

class TStatForm : public QDialog {
public:
    TStatForm(QWidget* owner, HalvaneFile* document);
    ~TStatForm() override;

    // Rebuilds the series for the chosen kind and stacking, the scale and the chart's width. The
    // clock is read once.
    void Calculate();
    void ComputeScale();
    // The height in pixels of a duration at the present scale.
    int ToPixels(TDateTime duration) const;
    // Writes the table of bins.
    void ExportCsv(const AnsiString& fileName);
    // The legend box's width for the stacking and the box's height.
    void LayoutLegend();

    // Handlers.
    void StackCBChange();
    void TimeChoiceClick();
    void TypeChoiceClick();
    void SaveBClick();
    // Ctrl+Alt+Y, the arrow and page keys (scrolling the chart) and Escape; true when the key
    // was used. Seen first for every control of the window.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Drawing (TStatFormChart.cpp).
    void PaintBox1Paint(QPainter& onSurface);
    void PaintBox2Paint(QPainter& painter);
    void PaintBox1MouseMove(int x, int y);
    // The chart drawn into Bitmap at the surface's size.
    void RenderChart();
    static QColor SeriesColor(int index, int seriesCount);
    static Qt::PenStyle SeriesPenStyle(int index, int seriesCount);
    static Qt::BrushStyle SeriesBrushStyle(int index, int seriesCount);

    int Kind() const;
    int ChartType() const;

    HalvaneFile* Document;
    StatSeries Stats;
    int BarWidth = 20;
    TDateTime Today = 0;
    double Scale = 1;
    const Category* StackCategory = nullptr;
    CatSys* StackCatSys = nullptr;
    AnsiString DontStackText;
    ScrollPainter* Painter;
    QImage Bitmap;

    QWidget* PaintBox2;
    QWidget* Panel2;
    QGroupBox* TimeChoice;
    QButtonGroup* TimeButtons;
    QGroupBox* TypeChoice;
    QButtonGroup* TypeButtons;
    QLabel* StackL;
    QComboBox* StackCB;
    QLabel* OnMouseL;
    QLabel* ObjL;
    QLabel* DateCL;
    QLabel* DateL;
    QLabel* ValueCL;
    QLabel* ValueL;
    QPushButton* SaveB;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceControls();
    // The pixels of the widest caption beside the value under the pointer.
    int PointerCaptionsWidth() const;
    // The pixels of the widest period the pointer can show, of any kind.
    int WidestPointerPeriod() const;
    // Shows PointerPeriod in DateL; where the label is too narrow for it, its first words whole
    // and "…".
    void ShowPointerPeriod();
    // The period under the pointer as drawn, whole.
    AnsiString PointerPeriod;
};
