/*
 * Keeps hints in Qt's own tool tip property, where an empty text stands for a hint that is
 * switched off.
 */
#include "platform/gui/Hints.h"

#include "platform/gui/QtText.h"

#include <QToolTip>
#include <QWidget>

void SetControlHint(QWidget* control, const AnsiString& hint, bool showHint) {
    QString text = showHint ? ToQt(hint) : QString();
    if (control->toolTip() != text)
        control->setToolTip(text);
}

AnsiString ControlHint(const QWidget* control) {
    return FromQt(control->toolTip());
}

void CancelHint() {
    QToolTip::hideText();
}
