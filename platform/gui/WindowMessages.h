#pragma once
// Window handles and window messages. A window handle (HWND) is a 32-bit id given to a widget
// the first time someone asks for it. Posting a message to a window of this process queues an
// event carrying (message, wParam, lParam) that the window's event() dispatches; sending one
// calls event() at once. A window of another copy, found with FindPublishedWindow, is posted to
// over that copy's socket.
#include "platform/core/AnsiString.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdint>

using HWND = uint32_t;
using UINT = uint32_t;
// Both parameters carry signed 64-bit values: the program posts -1 as a wParam.
using WPARAM = int64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

constexpr UINT WM_USER = 0x0400;

// The event of a posted or sent message. A window handles it in its event():
//     if (auto* message = AsPostedMessage(event)) { ...; return true; }
class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam);
    static QEvent::Type EventType();

    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    // What the handler answers to SendMessage.
    LRESULT Result = 0;
};

// The message `event` carries, or nullptr for any other event.
PostedMessageEvent* AsPostedMessage(QEvent* event);

// The window's handle, given on first use and kept until the widget is destroyed; 0 for none.
// Handles of different running processes never coincide.
HWND WindowHandle(QWidget* window);
// The widget of a handle of this process; nullptr when it is unknown or destroyed.
QWidget* WindowFromHandle(HWND handle);

// Queues the message for the window; false when the window does not exist (any more).
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);
// Delivers the message now and returns the handler's result; 0 for an unknown window. Windows of
// other processes cannot be sent to.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);

// Raises and activates the window; a window of another copy is asked to do that itself.
bool SetForegroundWindow(HWND window);

// Used by FindPublishedWindow: posts to `window` go to the copy that published it under `name`.
void RememberRemoteWindow(HWND window, const AnsiString& name);
