#include "platform/core/InstanceServer.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/NamedMutex.h"
#include "platform/core/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr size_t HandleSize = 4;
constexpr size_t MessageSize = 24;

using Clock = std::chrono::steady_clock;

std::filesystem::path SocketPathOf(const AnsiString& name) {
    return RuntimeObjectPath(name, ".sock");
}

// Taking a name over and removing a dead publisher's socket happen under this lock, so a finder
// that saw a dead socket never removes the one a new publisher has just made.
AnsiString PublishLockName(const AnsiString& name) {
    return "published window " + name;
}

sockaddr_un AddressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path)
        throw EFileError("The socket path \"" + text + "\" is too long.");
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// A non-blocking connection to the socket at `path`; -1 with errno set when there is none.
int Connect(const std::filesystem::path& path) {
    sockaddr_un address = AddressOf(path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool Wait(int fd, short events, Clock::time_point deadline) {
    pollfd waitFor{fd, events, 0};
    for (;;) {
        int ready = ::poll(&waitFor, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

// Moves `size` bytes through `move` (a recv or send of the bytes from the given offset),
// waiting for `ready` on a non-blocking socket until the deadline. False when the peer closes,
// an error other than a retry comes or the time runs out.
template <class Move>
bool TransferAll(int fd, size_t size, short ready, Clock::time_point deadline, Move move) {
    size_t done = 0;
    while (done < size) {
        const ssize_t moved = move(done);
        if (moved > 0) {
            done += static_cast<size_t>(moved);
        } else if (moved < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!Wait(fd, ready, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReceiveExactly(int fd, char* buffer, size_t size, Clock::time_point deadline) {
    return TransferAll(fd, size, POLLIN, deadline,
                       [&](size_t done) { return ::recv(fd, buffer + done, size - done, 0); });
}

bool SendAll(int fd, const AnsiString& bytes, Clock::time_point deadline) {
    return TransferAll(fd, bytes.size(), POLLOUT, deadline, [&](size_t done) {
        return ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    });
}

// Connects to the publisher of `name` and reads its handle; -1 when there is none. A socket
// that refuses the connection belongs to a publisher that died: it is removed.
int ConnectToPublisher(const AnsiString& name, uint32_t& handle, Clock::time_point deadline) {
    const std::filesystem::path path = SocketPathOf(name);
    int fd = Connect(path);
    if (fd < 0) {
        if (errno == ECONNREFUSED) {
            NamedMutex guard(PublishLockName(name));
            guard.Lock(std::chrono::milliseconds(MillisecondsLeft(deadline)));
            int again = Connect(path);
            if (again >= 0)
                ::close(again); // a new publisher arrived meanwhile; it answers the next finder
            else if (errno == ECONNREFUSED)
                ::unlink(path.c_str());
        }
        return -1;
    }
    char bytes[HandleSize];
    if (!ReceiveExactly(fd, bytes, HandleSize, deadline)) {
        ::close(fd);
        return -1;
    }
    handle = ByteReader(bytes, HandleSize).ReadUInt32();
    return fd;
}

} // namespace

InstanceServer::InstanceServer(const AnsiString& name, uint32_t handle)
    : Name(name), PublishedHandle(handle), Path(SocketPathOf(name)) {
    sockaddr_un address = AddressOf(Path);
    NamedMutex guard(PublishLockName(name));
    guard.Lock(std::chrono::seconds(2));
    Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Listener < 0)
        throw EFileError("Cannot make a socket: " + AnsiString(std::strerror(errno)) + ".");
    // Whatever is there now (a dead publisher's socket, or a live one this copy takes the name
    // from) gives way to ours.
    ::unlink(Path.c_str());
    struct stat info {};
    if (::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(Listener, 16) != 0 || ::stat(Path.c_str(), &info) != 0) {
        int error = errno;
        ::close(Listener);
        throw EFileError("Cannot publish the window under \"" + Path.string() +
                         "\": " + std::strerror(error) + ".");
    }
    SocketDevice = info.st_dev;
    SocketInode = info.st_ino;
}

InstanceServer::~InstanceServer() {
    for (auto& [fd, pending] : Clients)
        ::close(fd);
    try {
        NamedMutex guard(PublishLockName(Name));
        guard.Lock(std::chrono::seconds(1));
        // Only our own socket goes; a publisher that took the name over keeps it.
        struct stat info {};
        if (::stat(Path.c_str(), &info) == 0 && info.st_dev == SocketDevice &&
            info.st_ino == SocketInode)
            ::unlink(Path.c_str());
    } catch (const Exception&) {
        // The runtime folder went away: there is no socket left to remove.
    }
    ::close(Listener);
}

std::vector<int> InstanceServer::AcceptPending() {
    std::vector<int> accepted;
    for (;;) {
        int fd = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return accepted;
        }
        // The folder is private already; a peer of another user is refused all the same.
        ucred peer{};
        socklen_t length = sizeof peer;
        ByteWriter answer;
        answer.WriteUInt32(PublishedHandle);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::getuid() ||
            ::send(fd, answer.Bytes().data(), HandleSize, MSG_NOSIGNAL) !=
                static_cast<ssize_t>(HandleSize)) {
            ::close(fd);
            continue;
        }
        Clients[fd];
        accepted.push_back(fd);
    }
}

bool InstanceServer::ReadClient(int descriptor) {
    auto client = Clients.find(descriptor);
    if (client == Clients.end())
        return false;
    char chunk[512];
    for (;;) {
        ssize_t got = ::recv(descriptor, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return true;
        if (got <= 0)
            return false;
        client->second.append(chunk, static_cast<size_t>(got));
        while (client->second.size() >= MessageSize) {
            ByteReader reader(client->second.data(), MessageSize);
            int64_t message = reader.ReadInt64();
            PublishedMessage posted;
            posted.WParam = reader.ReadInt64();
            posted.LParam = reader.ReadInt64();
            client->second.erase(0, MessageSize);
            // A message number that does not fit the 32 bits of a message is no message of ours.
            if (message < 0 || message > UINT32_MAX)
                continue;
            posted.Message = static_cast<uint32_t>(message);
            if (Handler)
                Handler(posted);
        }
    }
}

void InstanceServer::CloseClient(int descriptor) {
    if (Clients.erase(descriptor))
        ::close(descriptor);
}

void InstanceServer::Poll(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        std::vector<pollfd> watched{{Listener, POLLIN, 0}};
        for (auto& [fd, pending] : Clients)
            watched.push_back({fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), MillisecondsLeft(deadline)) <= 0)
            continue;
        if (watched[0].revents)
            AcceptPending();
        for (size_t i = 1; i < watched.size(); ++i)
            if (watched[i].revents && !ReadClient(watched[i].fd))
                CloseClient(watched[i].fd);
    } while (Clock::now() < deadline);
}

uint32_t FindPublishedHandle(const AnsiString& name, std::chrono::milliseconds timeout) {
    uint32_t handle = 0;
    int fd = ConnectToPublisher(name, handle, Clock::now() + timeout);
    if (fd < 0)
        return 0;
    ::close(fd);
    return handle;
}

bool PostToPublishedHandle(const AnsiString& name, uint32_t handle, const PublishedMessage& message,
                           std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    uint32_t published = 0;
    int fd = ConnectToPublisher(name, published, deadline);
    if (fd < 0)
        return false;
    bool delivered = false;
    if (handle == 0 || handle == published) {
        ByteWriter frame;
        frame.WriteInt64(message.Message);
        frame.WriteInt64(message.WParam);
        frame.WriteInt64(message.LParam);
        delivered = SendAll(fd, frame.Bytes(), deadline);
    }
    ::close(fd);
    return delivered;
}
