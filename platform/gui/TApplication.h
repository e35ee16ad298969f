#pragma once
// The application object: the Qt application with the program's title, its message box, and a
// last line of defence: an exception that escapes an event handler is shown with its message
// and the program goes on with the next event.
#include "platform/core/AnsiString.h"

#include <QApplication>

#include <exception>
#include <type_traits>
#include <utility>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The program's name in captions; also the caption of message boxes that give none.
    AnsiString Title() const;
    void SetTitle(const AnsiString& title);

    int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);
    // Shows the exception's message in an error box.
    void ShowException(const std::exception& error);
    // Handles the events waiting now and returns.
    void ProcessMessages();
    // Runs the message loop until the last window closes or quit is called.
    int Run();

    bool notify(QObject* receiver, QEvent* event) override;
};

// The one application object, or nullptr before it is made.
extern TApplication* Application;

// Shows a failure the way the application object does; usable before it exists (then it goes
// to the message-box seam with no caption).
void ShowFailure(const std::exception& error);

// A handler may ignore what the signal passes (clicked's checked flag). Both calls depend on this
// function's own parameters, so the one not taken is never checked: a compiler may check
// everything that does not depend on them as soon as Guarded is instantiated.
template <class Handler, class... Arguments>
void CallGuardedHandler(const Handler& handler, Arguments&&... arguments) {
    if constexpr (std::is_invocable_v<const Handler&, Arguments...>)
        handler(std::forward<Arguments>(arguments)...);
    else
        handler();
}

// Wraps a handler connected to a signal so that an exception stops at the handler and is shown:
//     connect(OkBut, &QPushButton::clicked, this, Guarded([this] { OkButClick(); }));
// The application-level catch also stops it, but only after it has unwound through Qt's own
// event code, which is not written for exceptions and may leak or keep half-done state.
template <class Handler> auto Guarded(Handler handler) {
    return [handler](auto&&... arguments) {
        try {
            CallGuardedHandler(handler, std::forward<decltype(arguments)>(arguments)...);
        } catch (const std::exception& error) {
            ShowFailure(error);
        }
    };
}
