#pragma once
// Pictures of widgets for a person to look at, and the pixel probes that let a test assert what
// such a picture shows. Pictures go to $ZORVIK_TEST_OUTPUT (ctest sets it to test-output/ of the
// build folder), else to test-output/ beside the test program's folder.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

class QWidget;

// Grabs `widget` (after pending events are handled), saves it as `name`.png (a name may hold a
// subfolder: "views/admin") and returns the picture for the test's assertions. A picture that
// can show the user nothing fails the running test: a widget that is not shown or has no area, a
// picture of one plain colour, a name this program saved before, a file that cannot be written.
QImage SaveScreenshot(QWidget& widget, const QString& name);

// The part of `picture` (a picture of `shown`) that `inside`, a child of it, covers.
QRect AreaOf(const QWidget& inside, const QWidget& shown);

// Whether the user sees `control` in `window` (an ancestor of it): shown, with an area, and
// wholly inside the window. A failure says which of these does not hold.
testing::AssertionResult ShownInside(const QWidget* control, const QWidget& window);

// How many pixels of `area` (the whole picture when empty) differ from `background`.
int PixelsUnlike(const QImage& picture, const QColor& background, QRect area = {});

// The colour most pixels of `area` (the whole picture when empty) have: a widget's background.
QColor CommonColor(const QImage& picture, QRect area = {});
