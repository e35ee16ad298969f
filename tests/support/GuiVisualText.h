#pragma once
// What a line of text looks like on screen, for tests of right-to-left dates and times: the
// characters in the order Qt's layout puts them from left to right, so a date that runs together
// beside other text is seen as it is seen on screen.
#include "platform/core/AnsiString.h"

#include <QString>

#include <gtest/gtest.h>

// The visible characters of `text` from left to right when it is laid out as one line whose
// paragraph runs in `direction`; invisible formatting characters (direction marks, isolates) are
// left out.
QString VisualText(const QString& text, Qt::LayoutDirection direction = Qt::LeftToRight);

// Success when `drawn`, laid out in a left-to-right window, shows `part` in one piece and in the
// order `part` shows on its own, in the direction its first strong character gives (a date with
// right-to-left marks reads right to left).
::testing::AssertionResult ShowsAsWritten(const AnsiString& drawn, const AnsiString& part);
