#pragma once
// Widths of list columns that hold their caption and their usual content: what a column needs,
// measured with the fonts in use, and fitting columns to a list's width without squeezing those
// needs. Shared by the owner-drawn lists and the session-list frame.
#include "platform/core/AnsiString.h"
#include "platform/gui/HeaderControl.h"

#include <QFont>

#include <vector>

// The pixels a column keeps beside its texts: the header's padding around a caption, a cell's
// margin on each side of its text, and the column line on a section's last pixel.
constexpr int ColumnLineRoom = 1;
constexpr int HeaderRoom = THeaderControl::CaptionPadding + ColumnLineRoom;
// A cell's room with `margin` pixels on each side of its text and `extra` beside it (an icon).
constexpr int CellRoom(int margin, int extra = 0) {
    return 2 * margin + extra + ColumnLineRoom;
}

// The pixels a column needs: its caption in `headerFont` plus `headerRoom`, or the widest of
// `contents` in `cellFont` plus `cellRoom`, whichever is more.
int NeededColumnWidth(const QFont& headerFont, const AnsiString& caption, int headerRoom,
                      const QFont& cellFont, const std::vector<AnsiString>& contents, int cellRoom);

// The least pixels of a column whose caption is `caption`: the caption's first character and "…"
// in `headerFont` (the whole caption where that is narrower) plus `headerRoom`, so that a column
// squeezed to it still says what it is; 0 for an empty caption.
int CaptionFloor(const QFont& headerFont, const AnsiString& caption, int headerRoom);

// Raises each width below its need (0: none) to that need, the smallest needs first and as far
// as the other columns can give the pixels, each in proportion to what it can give: a column
// down to its need once that is met, one without a need or with a larger need down to its
// floor. A column whose need cannot be met keeps what is left of its width. The sum stays the
// same. True when it changed a width.
bool KeepNeededWidths(std::vector<int>& widths, const std::vector<int>& needs,
                      const std::vector<int>& floors);

// Moves room from columns whose content (its widest text with the room beside it; -1: not
// known) and need are narrower than their width to columns whose content is wider than theirs:
// the givers in proportion to what they can spare, the takers up to their content, in
// proportion to what they lack. The sum stays the same. True when it changed a width.
bool ShareSpareRoom(std::vector<int>& widths, const std::vector<int>& needs,
                    const std::vector<int>& contents);

// Fits columns already scaled to a list's `total` width, for every list: first each width
// below its floor is raised to it, the columns at the right giving down to theirs (a list
// narrower than its floors is left wider than `total`); then the needs are kept
// (KeepNeededWidths) and the spare room goes to cut texts (ShareSpareRoom). True when it
// changed a width.
bool FitColumnWidths(std::vector<int>& widths, long long total, const std::vector<int>& needs,
                     const std::vector<int>& floors, const std::vector<int>& contents);

// What a list's last fit started from and what it made of it. While the list still shows what
// that fit made, the next fit starts again from the same widths: the needs one fit raised and
// its rounding never carry into the next, so the widths at a list width come back whatever
// widths came between. Widths set from outside (the user, a stored layout) are a new start.
class FitStart {
public:
    // The widths a fit of the list that shows `shown` starts from.
    std::vector<int> From(const std::vector<int>& shown) const;
    void Remember(const std::vector<int>& start, const std::vector<int>& fitted);
    void Forget();
    // The list shows what the last fit made.
    bool Shows(const std::vector<int>& shown) const;
    const std::vector<int>& Start() const { return Started; }

private:
    std::vector<int> Started;
    std::vector<int> Fitted;
};
