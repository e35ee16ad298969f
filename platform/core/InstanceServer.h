#pragma once
// A window handle published under a name for other processes of this user, and the messages they
// post to it. Both live in the runtime folder under the hash of the name: an owner file holds the
// handle (4 bytes, little-endian) and stays locked by the publisher as long as it lives, and a
// local socket takes the messages, each as three little-endian int64 (message, wParam, lParam).
// The publisher also answers each connection with its handle.
//
// Finding reads the owner file and posting only writes to the socket, so neither waits for the
// publisher: one that is busy for long is still found, and its messages wait for it. Files left
// by a copy that died (its lock is gone) are removed by finders, which then report no instance.
// A later publisher of the same name takes the name over from an earlier one.
#include "platform/core/AnsiString.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

struct PublishedMessage {
    uint32_t Message = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
};

// Asks the published window to come to the front. Not a message of the program: the receiving
// side of the platform handles it itself.
constexpr uint32_t BringToFrontMessage = 0xC001;

class InstanceServer {
public:
    using MessageHandler = std::function<void(const PublishedMessage&)>;

    // Publishes `handle` under `name`; throws EFileError when the socket cannot be made.
    InstanceServer(const AnsiString& name, uint32_t handle);
    // Unpublishes: the name is free again (unless a later publisher took it over).
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    void SetHandler(MessageHandler handler) { Handler = std::move(handler); }
    uint32_t Handle() const { return PublishedHandle; }
    const std::filesystem::path& SocketPath() const { return Path; }

    // For an event loop: the listening descriptor becomes readable when a finder connects.
    int ListenDescriptor() const { return Listener; }
    // Accepts the connections waiting, answers each with the handle, and returns the
    // descriptors to watch for messages.
    std::vector<int> AcceptPending();
    // Reads what the client sent and hands every complete message to the handler; false once
    // the client has finished (then CloseClient it).
    bool ReadClient(int descriptor);
    void CloseClient(int descriptor);
    // The clients taken and not closed yet, in the order they connected. A poster sends all it
    // has before the next one connects, so reading these before taking new ones keeps messages
    // in the order they were posted.
    const std::vector<int>& ConnectedClients() const { return ClientOrder; }

    // Without an event loop: waits up to `timeout` for connections and messages and handles
    // them.
    void Poll(std::chrono::milliseconds timeout);

private:
    AnsiString Name;
    uint32_t PublishedHandle;
    std::filesystem::path Path;
    int Listener = -1;
    uint64_t SocketDevice = 0;
    uint64_t SocketInode = 0;
    int Owner = -1; // the owner file, locked while this object lives
    uint64_t OwnerDevice = 0;
    uint64_t OwnerInode = 0;
    MessageHandler Handler;
    // Bytes of a message not complete yet, per client.
    std::map<int, AnsiString> Clients;
    std::vector<int> ClientOrder;
};

// The handle published under `name` by a live publisher, busy or not; 0 when there is none. What
// a publisher that died left behind is removed (waiting up to `timeout` for a publisher that is
// publishing at that moment).
uint32_t FindPublishedHandle(const AnsiString& name,
                             std::chrono::milliseconds timeout = std::chrono::seconds(2));

// Posts `message` to the window published under `name`, when that is still `handle` (0 = any).
// True when the message was handed over (the publisher reads it when its loop gets to it); like
// posting to a closed window, false otherwise.
bool PostToPublishedHandle(const AnsiString& name, uint32_t handle, const PublishedMessage& message,
                           std::chrono::milliseconds timeout = std::chrono::seconds(2));
