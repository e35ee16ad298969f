#pragma once
// The small timer window: a frameless window that stays on top of the others, has no task bar
// entry and stays when the main window is minimised or in the notification area. It shows the
// running session's time; the user drags it with the left button and opens the notification
// area's menu on it with the right one.
#include "platform/core/AnsiString.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QMenu;

class TTimerF : public QWidget {
    Q_OBJECT
public:
    TTimerF();

    // Shows `text`; the window widens to fit a longer one and never narrows.
    void SetTimeText(const AnsiString& text);
    // The menu the right button opens.
    void SetPopupMenu(QMenu* menu) { PopupMenu = menu; }

    QWidget* Panel1;
    QLabel* TimeL;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TimeLMouseDown(const QPoint& at);
    void TimeLMouseMove(const QPoint& at, Qt::MouseButtons held);

    // Where the last press of the left button was, on the screen.
    QPoint PressPoint;
    QPoint PressOrigin;
    QMenu* PopupMenu = nullptr;
};
