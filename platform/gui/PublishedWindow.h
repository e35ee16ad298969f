#pragma once
// A window of this process published under a name, so another copy of the program can find it
// (single instance) and post messages to it. Messages arrive in the event loop as the same
// posted-message events a local PostMessage makes. See platform/core/InstanceServer.h for the
// socket underneath.
#include "platform/core/AnsiString.h"
#include "platform/gui/WindowMessages.h"

#include <QObject>

#include <map>
#include <memory>

class InstanceServer;
class QSocketNotifier;

class PublishedWindow : public QObject {
    Q_OBJECT
public:
    // Publishes `window` under `name` until destroyed; throws EFileError when the name cannot
    // be published.
    PublishedWindow(const AnsiString& name, HWND window, QObject* parent = nullptr);
    ~PublishedWindow() override;

    HWND Window() const { return Handle; }
    const AnsiString& Name() const { return PublishedName; }

private:
    void AcceptClients();
    void ReadClient(int descriptor);

    AnsiString PublishedName;
    HWND Handle;
    std::unique_ptr<InstanceServer> Server;
    QSocketNotifier* Listening = nullptr;
    std::map<int, QSocketNotifier*> Clients;
};

// The window published under `name` by this or another running copy; 0 when there is none
// (a copy that died counts as none). A found window of another copy can then be posted to with
// PostMessage and brought forward with SetForegroundWindow.
HWND FindPublishedWindow(const AnsiString& name);
