#pragma once
// A desktop of the test's own for what only a window manager does to windows (frames, placing,
// minimising): a virtual X display with openbox on it. Made in main() before the QApplication,
// which it points at the display through DISPLAY and QT_QPA_PLATFORM; the display and the
// window manager end with it, or with the test program however that ends.
#include <QSize>

#include <sys/types.h>

class FramedDesktop {
public:
    // Starts the display (`screen` large) and the window manager; throws std::runtime_error when
    // the display does not start.
    explicit FramedDesktop(QSize screen);
    ~FramedDesktop();
    FramedDesktop(const FramedDesktop&) = delete;
    FramedDesktop& operator=(const FramedDesktop&) = delete;

    // Waits until the window manager frames a window shown for the purpose; false when none does
    // within a few seconds (no window manager running).
    static bool WindowManagerFrames();

    // Stops the window manager until ResumeWindowManager, as a busy one stands still: what
    // the program asks of it waits, in order.
    void PauseWindowManager();
    void ResumeWindowManager();

private:
    pid_t Display = -1;
    pid_t WindowManager = -1;
};
