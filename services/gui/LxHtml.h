#pragma once
// The mark-up page view: shows one page file at a time, scrolls it vertically, follows links to
// other pages of the same folder and keeps a back history with the scroll position of each page.
// The tips window of the main program and the help viewer each host one.
#include "platform/core/AnsiString.h"
#include "platform/gui/ScrollBarState.h"
#include "services/core/Sentence.h"
#include "services/core/xml_parser.h"
#include "services/gui/disphtml.h"

#include <QAbstractScrollArea>
#include <QPixmap>

#include <functional>
#include <vector>

class QPainter;

class LxHtml : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LxHtml(QWidget* parent = nullptr);
    ~LxHtml() override;

    // Shows `fileName`. With history the page becomes a new history entry shown from the top;
    // without, the scroll position stays (a reload). A file that cannot be read shows an empty
    // page. Calls OnPageChanged afterwards.
    void Load(const AnsiString& fileName, bool withHistory);
    // Lays the loaded page out again for the current width.
    void Relayout();
    bool CanBack() const { return HistoryAt > 0; }
    // Returns to the previous history entry at the position it was left at.
    void Back();
    bool CanForward() const { return Files.size() >= 2 && HistoryAt <= int(Files.size()) - 2; }
    // Goes to the entry that Back left, at the position it was left at.
    void Forward();
    // Moves the scroll bar to ScrollOffset and takes the bar's clamped position back.
    void UpdateScroll();

    // Search hits: every occurrence of these words in the page body is marked, on this page and
    // on every page loaded later. The page shown is laid out again at once.
    void SetHighlightWords(const Sentence& words);
    int HitCount() const { return PageLayout.HitCounter; }
    // The hit drawn green; each load starts at hit 0.
    int CurrentHit() const { return HitIndex; }
    // Makes the next (previous) hit the current one, wrapping round, and scrolls to it.
    void NextHit();
    void PrevHit();
    // Scrolls so that the line of hit `n` sits half a view height below the top; nothing for a
    // hit that does not exist.
    void ScrollToHit(int n);

    // Paints the part of the page in a view of `client` size at the scroll offset: the background
    // and the pieces that reach into it.
    void PaintPage(QPainter& painter, const QSize& client);

    // Called after every load with this view as sender.
    std::function<void(QObject* sender)> OnPageChanged;

    const disphtml& Layout() const { return PageLayout; }
    const AnsiString& CurrentFile() const { return LoadedFile; }
    const AnsiString& Title() const { return PageLayout.Title; }
    int ScrollOffset() const { return Offset; }
    int LineStep() const { return PageLayout.LineStep; }
    const AnsiString& LinkUnderMouse() const { return HoveredLink; }
    const std::vector<AnsiString>& HistoryFiles() const { return Files; }
    int HistoryIndex() const { return HistoryAt; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetScrollPos(int pos);
    void ShowScrollBar();
    void ScrollBarMoved(int pos);
    void FollowLink(const AnsiString& href);
    // The link of the piece at `at` (view coordinates); empty when none.
    AnsiString LinkAt(const QPoint& at) const;
    int ControlHeight() const { return height(); }

    xml_parser Parser;
    disphtml PageLayout;
    PageCanvas Canvas;
    QPixmap PageBitmap;
    ScrollBarState VerticalBar;
    WheelAccumulator Wheel{25};
    AnsiString HoveredLink;
    std::vector<AnsiString> Files;
    std::vector<int> Offsets;
    int HistoryAt = -1;
    int Offset = 0;
    AnsiString LoadedFile;
    int HitIndex = 0;
};
