#pragma once
// The column header above a list: a row of sections with a caption and a width each, laid side
// by side from x = 0. The user clicks a section (when it allows clicks) or drags the divider at
// its right edge; what a drag does is decided by OnSectionTrack when it is set.
#include "platform/core/AnsiString.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class THeaderControl;

class THeaderSection {
public:
    AnsiString Text;
    bool AllowClick = true;

    int Width() const { return SectionWidth; }
    // Stores `width` limited to MinWidth..MaxWidth.
    void SetWidth(int width);
    int MinWidth() const { return Min; }
    int MaxWidth() const { return Max; }
    // The limits only bound later widths; the current width stays as it is.
    void SetMinWidth(int width) { Min = width < 0 ? 0 : width; }
    void SetMaxWidth(int width) { Max = width; }

    int Index() const;
    // Moves the section to position `index` (clamped to the sections that exist).
    void SetIndex(int index);
    int Left() const;
    int Right() const { return Left() + SectionWidth; }

private:
    friend class THeaderSections;
    explicit THeaderSection(THeaderControl* owner) : Owner(owner) {}
    THeaderControl* Owner;
    int SectionWidth = 50;
    int Min = 0;
    int Max = 10000;
};

class THeaderSections {
public:
    int Count() const { return int(Items.size()); }
    THeaderSection* operator[](int index) const { return Items.at(size_t(index)).get(); }
    THeaderSection* Add();
    void Delete(int index);
    void Clear();

private:
    friend class THeaderControl;
    friend class THeaderSection;
    explicit THeaderSections(THeaderControl* owner) : Owner(owner) {}
    THeaderControl* Owner;
    std::vector<std::unique_ptr<THeaderSection>> Items;
};

enum class TrackState { Begin, Moving, End };

class THeaderControl : public QWidget {
    Q_OBJECT
public:
    explicit THeaderControl(QWidget* parent = nullptr);
    ~THeaderControl() override;

    // A caption is written half of this in from the section's left edge and ends in "…" where
    // the section less this does not hold it.
    static constexpr int CaptionPadding = 8;

    THeaderSections Sections;

    std::function<void(THeaderControl*, THeaderSection*)> OnSectionClick;
    std::function<void(THeaderControl*, THeaderSection*)> OnSectionResize;
    std::function<void(THeaderControl*, THeaderSection*, int width, TrackState)> OnSectionTrack;

    // The section whose divider lies within a few pixels of x, or -1.
    int DividerAt(int x) const;
    // The section that covers x, or -1.
    int SectionAt(int x) const;

    QSize sizeHint() const override;
    // The caption of section `index` as the header draws it: whole, or cut to the section less
    // CaptionPadding and ended in "…" (measured with the program's text measurer).
    AnsiString ShownCaption(int index) const;

    // Raises the height to what the captions need: a caption whose script is drawn in a font
    // higher than the header's own needs the difference more. A header made higher by its owner
    // (one with a second row) keeps its height. Called on a change of font; whoever changes
    // captions calls it after.
    void FitHeight();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Track(int x, TrackState state);
    int TrackedSection = -1;
    // Where the press was from the tracked divider.
    int GripOffset = 0;
    int PressedSection = -1;
};
