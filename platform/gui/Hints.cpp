#include "platform/gui/Hints.h"

#include <QToolTip>
#include <QWidget>

void SetControlHint(QWidget* control, const AnsiString& hint, bool showHint) {
    QString text = showHint ? QString::fromUtf8(hint.data(), qsizetype(hint.size())) : QString();
    if (control->toolTip() != text)
        control->setToolTip(text);
}

AnsiString ControlHint(const QWidget* control) {
    return control->toolTip().toUtf8().toStdString();
}

void CancelHint() {
    QToolTip::hideText();
}
