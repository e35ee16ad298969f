#pragma once
// Widths of list columns that hold their caption and their usual content: what a column needs,
// measured with the fonts in use, and fitting columns to a list's width without squeezing those
// needs. Shared by the owner-drawn lists and the session-list frame.
#include "platform/core/AnsiString.h"

#include <QFont>

#include <vector>

// The pixels a column needs: its caption in `headerFont` plus `headerRoom`, or the widest of
// `contents` in `cellFont` plus `cellRoom`, whichever is more.
int NeededColumnWidth(const QFont& headerFont, const AnsiString& caption, int headerRoom,
                      const QFont& cellFont, const std::vector<AnsiString>& contents, int cellRoom);

// Raises each width below its need (0: none) to that need, the smallest needs first and as far
// as the other columns can give the pixels, each in proportion to what it can give: a column
// down to its need once that is met, one without a need or with a larger need down to
// `minimum`. A column whose need cannot be met keeps what is left of its width. The sum stays
// the same. True when it changed a width.
bool KeepNeededWidths(std::vector<int>& widths, const std::vector<int>& needs, int minimum);
