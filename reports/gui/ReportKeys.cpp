/*
 * Filters key presses application-wide and passes those aimed at one window's widgets to a
 * callback that may consume them.
 */
#include "reports/gui/ReportKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ReportKeyPreview::ReportKeyPreview(QWidget* window, Handler handler)
    : QObject(window), Window(window), OnKey(std::move(handler)) {
    // A filter on the window alone would see only the keys that its focused child left unused.
    qApp->installEventFilter(this);
}

ReportKeyPreview::~ReportKeyPreview() {
    qApp->removeEventFilter(this);
}

bool ReportKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == Window) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (OnKey && OnKey(key->key(), key->modifiers()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool IsDefaultSizeKey(int key, Qt::KeyboardModifiers modifiers) {
    // Other modifier bits, such as the keypad's, are masked out so that they cannot spoil the
    // exact comparison.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return key == Qt::Key_Y && held == (Qt::ControlModifier | Qt::AltModifier);
}
