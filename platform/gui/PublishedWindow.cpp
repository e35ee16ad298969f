#include "platform/gui/PublishedWindow.h"

#include "platform/core/InstanceServer.h"

#include <QSocketNotifier>

namespace {

// Windows this process publishes: a find of our own name must not wait on our own socket,
// which only this (busy) event loop would answer.
std::map<AnsiString, PublishedWindow*>& OwnPublished() {
    static std::map<AnsiString, PublishedWindow*> published;
    return published;
}

} // namespace

PublishedWindow::PublishedWindow(const AnsiString& name, HWND window, QObject* parent)
    : QObject(parent), PublishedName(name), Handle(window),
      Server(std::make_unique<InstanceServer>(name, window)) {
    Server->SetHandler([this](const PublishedMessage& message) {
        if (message.Message == BringToFrontMessage)
            SetForegroundWindow(Handle);
        else
            PostMessage(Handle, message.Message, message.WParam, message.LParam);
    });
    Listening = new QSocketNotifier(Server->ListenDescriptor(), QSocketNotifier::Read, this);
    connect(Listening, &QSocketNotifier::activated, this, &PublishedWindow::AcceptClients);
    OwnPublished()[name] = this;
}

PublishedWindow::~PublishedWindow() {
    auto own = OwnPublished().find(PublishedName);
    if (own != OwnPublished().end() && own->second == this)
        OwnPublished().erase(own);
    // The notifiers go before the descriptors they watch are closed.
    delete Listening;
    for (auto& [descriptor, notifier] : Clients)
        delete notifier;
}

void PublishedWindow::AcceptClients() {
    // What came on connections taken earlier goes first (see ConnectedClients).
    const std::vector<int> earlier = Server->ConnectedClients();
    for (int descriptor : earlier)
        ReadClient(descriptor);
    for (int descriptor : Server->AcceptPending()) {
        auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, descriptor] { ReadClient(descriptor); });
        Clients[descriptor] = notifier;
        // Posters do not wait between their messages: what each sent is read at once, in the
        // order they connected, so messages keep the order they were posted in.
        ReadClient(descriptor);
    }
}

void PublishedWindow::ReadClient(int descriptor) {
    if (Server->ReadClient(descriptor))
        return;
    auto client = Clients.find(descriptor);
    if (client != Clients.end()) {
        client->second->setEnabled(false);
        client->second->deleteLater();
        Clients.erase(client);
    }
    Server->CloseClient(descriptor);
}

HWND FindPublishedWindow(const AnsiString& name) {
    auto own = OwnPublished().find(name);
    if (own != OwnPublished().end())
        return own->second->Window();
    HWND found = FindPublishedHandle(name);
    if (found != 0)
        RememberRemoteWindow(found, name);
    return found;
}
