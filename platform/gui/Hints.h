#pragma once
// Hints (tool tips) of controls. A control shows its hint while ShowHint is on; cancelling hides
// the one on screen so the next hover shows the new text.
#include "platform/core/AnsiString.h"

class QWidget;

// Sets the hint text of `control` and whether it is shown.
void SetControlHint(QWidget* control, const AnsiString& hint, bool showHint);
// The text that `control` shows as its hint ("" while ShowHint is off).
AnsiString ControlHint(const QWidget* control);
// Hides the hint on screen, if any.
void CancelHint();
