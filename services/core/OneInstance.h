#pragma once
// One window handle published under a name, so that a second start of a program finds the copy
// already running (for the same settings folder, or the same help viewer) and hands over to it.
#include "platform/core/AnsiString.h"
#include "platform/core/InstanceServer.h"

#include <cstdint>
#include <memory>

class OneInstance {
public:
    OneInstance();
    // Unpublishes the name when this object published it.
    ~OneInstance();
    OneInstance(const OneInstance&) = delete;
    OneInstance& operator=(const OneInstance&) = delete;

    // The window handle published under `name` by a running copy, or 0 when there is none (a
    // copy that died counts as none). Remembers the name for PostToInstance. Throws Exception
    // with an empty message when this object publishes a handle itself.
    uint32_t FindInstance(const AnsiString& name);
    // Publishes `handle` under `name` until this object is destroyed or the process ends; a name
    // left by an earlier copy is taken over. Throws Exception with an empty message when this
    // object publishes a handle already, and EFileError when the name cannot be published.
    void RegisterInstance(const AnsiString& name, uint32_t handle);

    // Posts (message, wParam, lParam) to the window found last under the remembered name; false
    // when that copy has gone meanwhile. Bring-to-front is BringToFrontMessage.
    bool PostToInstance(uint32_t handle, uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

    const AnsiString& Name() const { return InstanceName; }
    // The published name's listener, for the event loop that delivers posted messages to the
    // window; null while nothing is published.
    InstanceServer* Published() const { return Mapping.get(); }

private:
    std::unique_ptr<InstanceServer> Mapping;
    AnsiString InstanceName;
};

// The main program's one instance: found at start, published by the main window.
extern OneInstance SingleInstance;
