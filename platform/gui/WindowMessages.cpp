/*
 * Gives widgets numeric handles and carries messages to them as Qt events. Windows() maps the
 * handles of this process to widgets, and RemoteWindows() maps handles of other processes to the
 * name they were published under. Posting and raising look for a local widget first and then for a
 * remote name, while sending knows local widgets only. Neither map is locked, so calls belong on
 * the GUI thread.
 */
#include "platform/gui/WindowMessages.h"

#include "platform/core/Exception.h"
#include "platform/core/InstanceServer.h"

#include <QCoreApplication>

#include <map>
#include <unistd.h>

namespace {

// A handle is the process id (22 bits, the kernel's limit) above a 10-bit number within the
// process, so a handle found in another copy can never be mistaken for one of ours.
constexpr HWND NumbersPerProcess = 1u << 10;

std::map<HWND, QPointer<QWidget>>& Windows() {
    static std::map<HWND, QPointer<QWidget>> windows;
    return windows;
}

std::map<HWND, AnsiString>& RemoteWindows() {
    static std::map<HWND, AnsiString> remote;
    return remote;
}

const char* const HandleProperty = "zorvikWindowHandle";

// Process id 5 gives the base 5120, so its first handle is 5121. The search goes on from the last
// number given and tries each of the 1023 numbers once, which delays the reuse of a freed handle.
HWND NewHandle() {
    static HWND next = 1;
    const HWND base = (static_cast<HWND>(::getpid()) & 0x3FFFFF) << 10;
    for (HWND tried = 0; tried < NumbersPerProcess - 1; ++tried) {
        HWND number = next;
        next = next % (NumbersPerProcess - 1) + 1; // 1 .. 1023; 0 would make handle 0 possible
        auto found = Windows().find(base | number);
        if (found == Windows().end() || found->second.isNull())
            return base | number;
    }
    throw Exception("Too many windows are open.");
}

} // namespace

PostedMessageEvent::PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), Message(message), WParam(wParam), LParam(lParam) {}

// The type is registered once and kept, since each registration would return a different number
// and AsPostedMessage compares against this one.
QEvent::Type PostedMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

PostedMessageEvent* AsPostedMessage(QEvent* event) {
    return event && event->type() == PostedMessageEvent::EventType()
               ? static_cast<PostedMessageEvent*>(event)
               : nullptr;
}

HWND WindowHandle(QWidget* window) {
    if (!window)
        return 0;
    // The handle is stored on the widget itself, so asking again returns the same one without
    // searching the map.
    QVariant known = window->property(HandleProperty);
    if (known.isValid())
        return known.value<HWND>();
    HWND handle = NewHandle();
    Windows()[handle] = window;
    window->setProperty(HandleProperty, QVariant::fromValue(handle));
    // Captures the number and not the widget, which is already being torn down when the signal
    // comes. Erasing the entry frees the number for NewHandle.
    QObject::connect(window, &QObject::destroyed, [handle] { Windows().erase(handle); });
    return handle;
}

QWidget* WindowFromHandle(HWND handle) {
    auto found = Windows().find(handle);
    return found == Windows().end() ? nullptr : found->second.data();
}

void RememberRemoteWindow(HWND window, const AnsiString& name) {
    RemoteWindows()[window] = name;
}

bool PostMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return false;
    // Qt's queue takes ownership of a posted event and deletes it after delivery, so it must come
    // from the heap.
    QCoreApplication::postEvent(window, new PostedMessageEvent(message, wParam, lParam));
    return true;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (QWidget* local = WindowFromHandle(window))
        return PostMessage(local, message, wParam, lParam);
    auto remote = RemoteWindows().find(window);
    if (remote == RemoteWindows().end())
        return false;
    return PostToPublishedHandle(remote->second, window, {message, wParam, lParam});
}

LRESULT SendMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return 0;
    // sendEvent returns after the handler has run and does not take ownership, so the event can
    // live on the stack and its Result be read afterwards.
    PostedMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
    return event.Result;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(WindowFromHandle(window), message, wParam, lParam);
}

bool SetForegroundWindow(HWND window) {
    if (QWidget* local = WindowFromHandle(window)) {
        // The handle may belong to a child widget; what is raised is the top-level window around
        // it.
        QWidget* top = local->window();
        top->show();
        top->raise();
        top->activateWindow();
        return true;
    }
    auto remote = RemoteWindows().find(window);
    return remote != RemoteWindows().end() &&
           PostToPublishedHandle(remote->second, window, {BringToFrontMessage, 0, 0});
}
