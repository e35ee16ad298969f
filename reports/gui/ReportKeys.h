#pragma once
// The keys the report windows share: the window sees the keys of all its controls first (as a
// form that previews keys), so Escape and Ctrl+Alt+Y work wherever the focus is.
#include <QObject>

#include <functional>

class QWidget;

// Hands every key press aimed at a widget of `window` to `handler` before the widget; a key the
// handler used (it returns true) goes no further. Lives as long as the window (its child).
class ReportKeyPreview : public QObject {
public:
    using Handler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    ReportKeyPreview(QWidget* window, Handler handler);
    ~ReportKeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Window;
    Handler OnKey;
};

// Ctrl+Alt+Y with exactly those modifiers: the window's size goes back to 640 x 480.
bool IsDefaultSizeKey(int key, Qt::KeyboardModifiers modifiers);
