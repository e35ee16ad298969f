#pragma once
// One window published under a name, so that a second start of a program finds the copy already
// running (for the same settings folder, or the same help viewer) and hands over to it. Messages
// that other copies post to the published window arrive in this copy's event loop.
#include "platform/core/AnsiString.h"
#include "platform/gui/WindowMessages.h"

#include <memory>

class PublishedWindow;

class OneInstance {
public:
    OneInstance();
    // Unpublishes the name when this object published it.
    ~OneInstance();
    OneInstance(const OneInstance&) = delete;
    OneInstance& operator=(const OneInstance&) = delete;

    // The window published under `name` by a running copy, or 0 when there is none (a copy that
    // died counts as none). The window found can be posted to with PostMessage and raised with
    // SetForegroundWindow. Remembers the name. Throws Exception with an empty message when this
    // object publishes a window itself.
    HWND FindInstance(const AnsiString& name);
    // Publishes `window` under `name` until this object is destroyed or the application ends; a
    // name left by an earlier copy is taken over. Throws Exception with an empty message when
    // this object publishes a window already, and EFileError when the name cannot be published.
    void RegisterInstance(const AnsiString& name, HWND window);

    bool IsRegistered() const { return Mapping != nullptr; }
    // The name last found or registered.
    const AnsiString& Name() const { return InstanceName; }

    // Unpublishes the name now (also done for every instance when the application object ends,
    // while its event loop can still release what it watches).
    void Release();

private:
    std::unique_ptr<PublishedWindow> Mapping;
    AnsiString InstanceName;
};

// The main program's one instance: looked up at start, published by the main window.
extern OneInstance SingleInstance;
