#pragma once
// Runs the event loop until something that happens in its own time has happened: another copy's
// messages, the window manager's answers.
#include <QCoreApplication>
#include <QElapsedTimer>

// Handles events until `done` holds; whether it did within `milliseconds`. The default wait is
// long enough for another sanitized copy to start on a loaded machine.
template <typename Done> bool RunEventsUntil(Done done, int milliseconds = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Handles events for `milliseconds`, whatever comes.
inline void RunEventsFor(int milliseconds) {
    RunEventsUntil([] { return false; }, milliseconds);
}
