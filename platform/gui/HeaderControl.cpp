/*
 * Lays out, paints and drags a row of header sections whose positions are not stored: a left edge
 * is the sum of the widths before it, so a change of width or order moves what follows by itself.
 * A left press either starts tracking a divider or marks a section as pressed, and the release
 * ends whichever is set. During a drag Track hands the proposed width to OnSectionTrack, or
 * applies it through SetWidth when there is no handler. Sections keep a pointer back to their
 * control to find their neighbours and request repaints.
 */
#include "platform/gui/HeaderControl.h"

#include "platform/gui/Colors.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TextMeasure.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// How far from a divider a press still grabs it.
constexpr int DividerGrip = 3;
// The usual height, which holds a caption in the header's own font between the lines.
constexpr int PlainHeight = 16;
} // namespace

void THeaderSection::SetWidth(int width) {
    width = std::min(width, Max);
    // The minimum is applied last, so it wins when the limits cross: with Min 60 and Max 40 the
    // width becomes 60.
    width = std::max(width, Min);
    if (width == SectionWidth)
        return;
    SectionWidth = width;
    Owner->update();
}

int THeaderSection::Index() const {
    const auto& items = Owner->Sections.Items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this)
            return int(i);
    return -1;
}

void THeaderSection::SetIndex(int index) {
    auto& items = Owner->Sections.Items;
    int from = Index();
    index = std::clamp(index, 0, int(items.size()) - 1);
    if (from < 0 || from == index)
        return;
    // The local owner keeps this section alive between erase and insert, and pointers to it stay
    // valid. The index is the final position: moving A to 2 in A B C gives B C A.
    auto moved = std::move(items[size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + index, std::move(moved));
    Owner->update();
}

int THeaderSection::Left() const {
    int left = 0;
    for (const auto& item : Owner->Sections.Items) {
        if (item.get() == this)
            return left;
        left += item->SectionWidth;
    }
    return left;
}

THeaderSection* THeaderSections::Add() {
    Items.push_back(std::unique_ptr<THeaderSection>(new THeaderSection(Owner)));
    Owner->update();
    return Items.back().get();
}

void THeaderSections::Delete(int index) {
    if (index < 0 || index >= Count())
        return;
    // Destroys the section, so pointers to it obtained from Add or operator[] dangle afterwards.
    Items.erase(Items.begin() + index);
    Owner->update();
}

void THeaderSections::Clear() {
    Items.clear();
    Owner->update();
}

THeaderControl::THeaderControl(QWidget* parent) : QWidget(parent), Sections(this) {
    // Without tracking, Qt reports moves only while a button is down, and the cursor could not
    // change over a divider.
    setMouseTracking(true);
    setFixedHeight(PlainHeight);
}

THeaderControl::~THeaderControl() = default;

QSize THeaderControl::sizeHint() const {
    int width = 0;
    for (int i = 0; i < Sections.Count(); ++i)
        width += Sections[i]->Width();
    return QSize(width, height());
}

void THeaderControl::FitHeight() {
    const TextMeasure& measure = CurrentTextMeasure();
    const int plain = measure.TextHeight(font());
    int needed = PlainHeight;
    for (int i = 0; i < Sections.Count(); ++i)
        needed =
            std::max(needed, PlainHeight + measure.TextHeight(font(), Sections[i]->Text) - plain);
    if (needed > height())
        setFixedHeight(needed);
}

void THeaderControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitHeight();
}

AnsiString THeaderControl::ShownCaption(int index) const {
    if (index < 0 || index >= Sections.Count())
        return "";
    const THeaderSection* s = Sections[index];
    return EllipsizedText(CurrentTextMeasure(), font(), s->Text,
                          std::max(0, s->Width() - CaptionPadding));
}

// A divider at 50 answers for 47 to 53. Where the reach of two dividers overlaps, the lower index
// wins.
int THeaderControl::DividerAt(int x) const {
    for (int i = 0; i < Sections.Count(); ++i) {
        int right = Sections[i]->Right();
        if (x >= right - DividerGrip && x <= right + DividerGrip)
            return i;
    }
    return -1;
}

int THeaderControl::SectionAt(int x) const {
    // The right edge belongs to the next section, and a section of width 0 covers no point.
    for (int i = 0; i < Sections.Count(); ++i)
        if (x >= Sections[i]->Left() && x < Sections[i]->Right())
            return i;
    return -1;
}

void THeaderControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(clBtnFace, palette()));
    QColor light = ColorToQColor(clBtnHighlight, palette());
    QColor shadow = ColorToQColor(clBtnShadow, palette());
    painter.setFont(font());
    int h = height();
    for (int i = 0; i < Sections.Count(); ++i) {
        const THeaderSection* s = Sections[i];
        int left = s->Left(), w = s->Width();
        if (w <= 0)
            continue;
        bool pressed = i == PressedSection;
        // A pressed section has dark top and left edges and its caption moves one pixel right and
        // down, so it looks sunken.
        painter.fillRect(QRect(left, 0, w, 1), pressed ? shadow : light);
        painter.fillRect(QRect(left, 0, 1, h), pressed ? shadow : light);
        painter.fillRect(QRect(left + w - 1, 0, 1, h), shadow);
        painter.fillRect(QRect(left, h - 1, w, 1), shadow);
        painter.setPen(ColorToQColor(clBtnText, palette()));
        QRect text(left + CaptionPadding / 2 + (pressed ? 1 : 0), pressed ? 1 : 0,
                   std::max(0, w - CaptionPadding), h);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         ToQt(ShownCaption(i)));
    }
}

void THeaderControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    int x = event->position().toPoint().x();
    // Dividers are tested before sections because their grip reaches into the sections on both
    // sides.
    int divider = DividerAt(x);
    if (divider >= 0) {
        TrackedSection = divider;
        // The divider may be grabbed a few pixels beside it; it moves only as far as the pointer
        // moves from there.
        GripOffset = x - Sections[divider]->Right();
        Track(x, TrackState::Begin);
        return;
    }
    int section = SectionAt(x);
    if (section >= 0 && Sections[section]->AllowClick) {
        PressedSection = section;
        update();
    }
}

void THeaderControl::mouseMoveEvent(QMouseEvent* event) {
    int x = event->position().toPoint().x();
    if (TrackedSection >= 0) {
        Track(x, TrackState::Moving);
        return;
    }
    setCursor(DividerAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void THeaderControl::mouseReleaseEvent(QMouseEvent* event) {
    int x = event->position().toPoint().x();
    if (TrackedSection >= 0) {
        Track(x, TrackState::End);
        // Looked up only after the End call, since a tracking handler may have removed sections.
        THeaderSection* section =
            TrackedSection < Sections.Count() ? Sections[TrackedSection] : nullptr;
        TrackedSection = -1;
        if (section && OnSectionResize)
            OnSectionResize(this, section);
        return;
    }
    int pressed = PressedSection;
    // Cleared before the click handler runs, so the section is already drawn as released whatever
    // the handler does. The click counts only when the pointer is still over the section that was
    // pressed.
    PressedSection = -1;
    update();
    if (pressed >= 0 && pressed < Sections.Count() && SectionAt(x) == pressed &&
        Sections[pressed]->AllowClick && OnSectionClick)
        OnSectionClick(this, Sections[pressed]);
}

void THeaderControl::Track(int x, TrackState state) {
    if (TrackedSection < 0 || TrackedSection >= Sections.Count())
        return;
    THeaderSection* section = Sections[TrackedSection];
    // With the section's left at 100 and its divider at 150, a press at 152 sets GripOffset to 2;
    // moving to 172 gives 172 - 2 - 100 = 70. A handler receives this width before the section's
    // limits are applied.
    int width = std::max(0, x - GripOffset - section->Left());
    if (OnSectionTrack)
        OnSectionTrack(this, section, width, state);
    else
        section->SetWidth(width);
}
