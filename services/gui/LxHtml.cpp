#include "services/gui/LxHtml.h"
#include "platform/gui/QtText.h"

#include "platform/gui/Colors.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/PageFileLookup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Backgrounds of search hits: the current one light green, the others white.
const QColor CurrentHitColor(208, 255, 208);
const QColor OtherHitColor(255, 255, 255);

// A bullet's dot starts this far above and left of its piece's place.
constexpr int BulletReach = 2;

// How far below its top a piece can draw: a picture its height and the gap above it, a text at
// most three pixels per point of its size (its line is about 1.6), a bullet its dot.
int PieceReach(const pt& piece) {
    if (piece.Style == StyleImage && piece.Image)
        return piece.Image->height() + 2;
    return std::max(3 * piece.Size, 5);
}
} // namespace

LxHtml::LxHtml(QWidget* parent) : QAbstractScrollArea(parent) {
    MarkupColors::Text = ColorToQColor(clWindowText);
    MarkupColors::Background = ColorToQColor(clWindow);
    MarkupColors::Link = ColorToQColor(clBlue);

    Canvas.Font = QFont("Times New Roman");
    Canvas.Font.setStyleHint(QFont::Serif);
    Canvas.Font.setPointSize(12);
    Canvas.FontColor = MarkupColors::Text;
    PageLayout.Margin = 10;
    PageLayout.Width = width();
    PageLayout.Canvas = &Canvas;
    // Taken once from the page font: the canvas later holds whatever font a piece was drawn in.
    PageLayout.LineStep = 2 + CurrentTextMeasure().TextHeight(Canvas.Font);
    PageLayout.FontSize = 12;

    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every pixel is painted from the page bitmap, so the background is never erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LxHtml::ScrollBarMoved);
}

LxHtml::~LxHtml() = default;

void LxHtml::Load(const AnsiString& fileName, bool withHistory) {
    LoadedFile = fileName;
    PageLayout.BaseFolder = PageFolder(fileName);
    HitIndex = 0;
    Parser.Load(fileName);
    if (withHistory) {
        if (!Offsets.empty())
            Offsets[size_t(HistoryAt)] = Offset; // the page being left keeps its position
        Files.resize(size_t(HistoryAt + 1));
        Offsets.resize(size_t(HistoryAt + 1));
        Files.push_back(fileName);
        Offsets.push_back(Offset);
        ++HistoryAt;
        Offset = 0;
        SetScrollPos(0);
    }
    Relayout();
    if (OnPageChanged)
        OnPageChanged(this);
}

void LxHtml::Relayout() {
    PageLayout.Width = width();
    PageLayout.ResetLayout();
    Parser.Parse(PageLayout);
    viewport()->update();
    if (ControlHeight() != 0) {
        VerticalBar.SetInfo(0, PageLayout.PageY + 50, ControlHeight());
        ShowScrollBar();
    }
}

void LxHtml::SetScrollPos(int pos) {
    VerticalBar.SetPos(pos);
    ShowScrollBar();
}

void LxHtml::ShowScrollBar() {
    SyncScrollBar(verticalScrollBar(), VerticalBar);
    verticalScrollBar()->setSingleStep(3 * PageLayout.LineStep);
    // The sync holds the bar's signals back, so the area would never learn that the range grew
    // or shrank: the bar is shown only while the page is longer than the view.
    const Qt::ScrollBarPolicy policy =
        VerticalBar.Visible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

void LxHtml::UpdateScroll() {
    SetScrollPos(Offset);
    viewport()->update();
    Offset = VerticalBar.Pos();
}

void LxHtml::ScrollBarMoved(int pos) {
    // The user moved the bar (line, page or thumb): the bar's own steps are 3 lines and a page.
    Offset = VerticalBar.SetPos(pos);
    viewport()->update();
}

void LxHtml::scrollContentsBy(int, int) {
    // The page is painted at ScrollOffset from the bitmap; nothing is moved pixel-wise.
    viewport()->update();
}

void LxHtml::Back() {
    if (!CanBack())
        return;
    Offsets[size_t(HistoryAt)] = Offset;
    --HistoryAt;
    Offset = Offsets[size_t(HistoryAt)];
    Load(Files[size_t(HistoryAt)], false);
    SetScrollPos(Offset);
    viewport()->update();
}

void LxHtml::Forward() {
    if (!CanForward())
        return;
    Offsets[size_t(HistoryAt)] = Offset;
    ++HistoryAt;
    Offset = Offsets[size_t(HistoryAt)];
    Load(Files[size_t(HistoryAt)], false);
    SetScrollPos(Offset);
    viewport()->update();
}

void LxHtml::SetHighlightWords(const Sentence& words) {
    PageLayout.HighlightWords = words;
    HitIndex = 0;
    if (!Files.empty())
        Load(Files[size_t(HistoryAt)], false);
}

void LxHtml::NextHit() {
    ++HitIndex;
    if (HitIndex >= HitCount())
        HitIndex = 0;
    ScrollToHit(HitIndex);
}

void LxHtml::PrevHit() {
    --HitIndex;
    if (HitIndex < 0)
        HitIndex = int(PageLayout.HitLines.size()) - 1;
    ScrollToHit(HitIndex);
}

void LxHtml::ScrollToHit(int n) {
    if (n < 0 || n >= int(PageLayout.HitLines.size()))
        return;
    Offset = PageLayout.HitLines[size_t(n)] - ControlHeight() / 2;
    UpdateScroll();
}

void LxHtml::resizeEvent(QResizeEvent*) {
    Relayout();
}

void LxHtml::paintEvent(QPaintEvent*) {
    const QSize client = viewport()->size();
    // The bitmap has the screen's own pixels, so pages stay sharp on high-density screens.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize pixels(int(std::ceil(std::max(client.width(), 5) * ratio)),
                       int(std::ceil(std::max(client.height(), 5) * ratio)));
    if (PageBitmap.size() != pixels || PageBitmap.devicePixelRatio() != ratio) {
        PageBitmap = QPixmap(pixels);
        PageBitmap.setDevicePixelRatio(ratio);
    }
    {
        QPainter painter(&PageBitmap);
        PaintPage(painter, client);
    }
    QPainter(viewport()).drawPixmap(0, 0, PageBitmap);
}

void LxHtml::PaintPage(QPainter& painter, const QSize& client) {
    painter.fillRect(QRect(QPoint(0, 0), client), MarkupColors::Background);
    for (const pt& piece : PageLayout.Pieces) {
        const int top = piece.Y - Offset;
        // Only what reaches into the view is drawn: a long page has pieces by the hundred
        // thousand, and drawing them all made every paint take seconds.
        if (top - BulletReach >= client.height() || top + PieceReach(piece) <= 0)
            continue;
        if (piece.Style == StyleImage && piece.Image) {
            painter.drawImage(QPoint(piece.X, top + 2), *piece.Image);
            continue;
        }
        if (piece.Style == StyleBullet) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(MarkupColors::Text);
            painter.setBrush(MarkupColors::Text);
            painter.drawEllipse(QRectF(piece.X - BulletReach, top - BulletReach, 5, 5));
            painter.setBrush(Qt::NoBrush);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        if (piece.Text.empty())
            continue;
        disphtml::ApplyStyle(piece, Canvas);
        painter.setFont(Canvas.Font);
        if (piece.Hit) {
            const QColor back = piece.HitNumber == HitIndex ? CurrentHitColor : OtherHitColor;
            painter.fillRect(QRect(piece.X, top, piece.Width, painter.fontMetrics().height()),
                             back);
        }
        painter.setPen(Canvas.FontColor);
        // Pieces are placed by their top edge.
        painter.drawText(QPoint(piece.X, top + painter.fontMetrics().ascent()), ToQt(piece.Text));
    }
}

void LxHtml::keyPressEvent(QKeyEvent* event) {
    const int lines = 3 * PageLayout.LineStep;
    switch (event->key()) {
    case Qt::Key_Up:
        Offset -= lines;
        UpdateScroll();
        break;
    case Qt::Key_Down:
        Offset += lines;
        UpdateScroll();
        break;
    case Qt::Key_PageUp:
        Offset -= ControlHeight();
        UpdateScroll();
        break;
    case Qt::Key_PageDown:
        Offset += ControlHeight();
        UpdateScroll();
        break;
    case Qt::Key_F5:
        Load(LoadedFile, false);
        viewport()->update();
        break;
    case Qt::Key_Backspace:
        Back();
        break;
    default:
        // Other keys (Escape, Enter, Tab) belong to the window that hosts the view.
        event->ignore();
        return;
    }
    event->accept();
}

void LxHtml::wheelEvent(QWheelEvent* event) {
    const int steps = Wheel.Steps(event->angleDelta().y());
    if (steps != 0) {
        Offset += steps * PageLayout.LineStep;
        SetScrollPos(Offset);
        viewport()->update();
        Offset = VerticalBar.Pos();
    }
    event->accept();
}

AnsiString LxHtml::LinkAt(const QPoint& at) const {
    const int pageY = at.y() + Offset;
    PageCanvas measureCanvas = Canvas;
    AnsiString found;
    for (const pt& piece : PageLayout.Pieces) {
        if (piece.Style != StyleLink)
            continue;
        disphtml::ApplyStyle(piece, measureCanvas);
        const int height = CurrentTextMeasure().TextHeight(measureCanvas.Font);
        // The stored width is what the layout placed; measuring again could disagree with it.
        if (piece.X <= at.x() && at.x() <= piece.X + piece.Width && piece.Y <= pageY &&
            pageY <= piece.Y + height)
            found = piece.Link;
    }
    return found;
}

void LxHtml::mouseMoveEvent(QMouseEvent* event) {
    const bool hadLink = !HoveredLink.empty();
    HoveredLink = LinkAt(event->position().toPoint());
    if (!HoveredLink.empty() && !hadLink)
        viewport()->setCursor(Qt::PointingHandCursor);
    else if (HoveredLink.empty() && hadLink)
        viewport()->setCursor(Qt::ArrowCursor);
}

void LxHtml::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // Looked up where the press is: the page may have scrolled under a pointer that has not
    // moved since, so the link last hovered need not be the one clicked.
    const AnsiString href = LinkAt(event->position().toPoint());
    if (href.empty())
        return;
    // The page that follows shows no link under the pointer until it moves.
    HoveredLink.clear();
    viewport()->setCursor(Qt::ArrowCursor);
    FollowLink(href);
}

void LxHtml::mouseReleaseEvent(QMouseEvent*) {}

void LxHtml::FollowLink(const AnsiString& href) {
    switch (ClassifyLink(href)) {
    case LinkTarget::Page:
        Load(ResolvePageFile(PageFolder(LoadedFile), href), true);
        break;
    case LinkTarget::Shell:
        ShellOpen(href);
        break;
    case LinkTarget::Ignored:
        // Other schemes and files outside the page's folder are not pages of this help set.
        break;
    }
}
