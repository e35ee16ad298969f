#include "platform/core/InstanceServer.h"

#include "platform/core/ByteOrder.h"
#include "platform/core/Exception.h"
#include "platform/core/NamedMutex.h"
#include "platform/core/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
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

bool SendAll(int fd, const AnsiString& bytes, Clock::time_point deadline) {
    return TransferAll(fd, bytes.size(), POLLOUT, deadline, [&](size_t done) {
        return ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    });
}

std::filesystem::path OwnerPathOf(const AnsiString& name) {
    return RuntimeObjectPath(name, ".window");
}

// The handle in the owner file of `name` while its publisher holds the file's lock; nothing when
// there is no file or its publisher ended (the kernel drops the lock with the process). Needs
// nothing from the publisher, so a publisher busy for any length of time is still found.
std::optional<uint32_t> LiveOwner(const AnsiString& name) {
    const std::filesystem::path path = OwnerPathOf(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::optional<uint32_t> handle;
    char bytes[HandleSize];
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
        ::pread(fd, bytes, HandleSize, 0) == static_cast<ssize_t>(HandleSize))
        handle = ByteReader(bytes, HandleSize).ReadUInt32();
    ::close(fd); // drops the shared lock when a dead owner's file let us take it
    return handle;
}

// A connection to the publisher's socket; -1 when it takes none before the deadline. A live
// publisher's kernel takes connections whether or not its event loop runs; only a full queue of
// waiting ones is retried.
int ConnectToPublisher(const AnsiString& name, Clock::time_point deadline) {
    const std::filesystem::path path = SocketPathOf(name);
    for (;;) {
        const int fd = Connect(path);
        if (fd >= 0 || errno != EAGAIN || MillisecondsLeft(deadline) == 0)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Takes the owner file's lock and writes `handle` into it: the file is made whole under a
// temporary name and then renamed over the name, so a finder never reads a half-written one and
// a publisher that took the name over leaves the earlier one its own (now nameless) file.
int PublishOwner(const AnsiString& name, uint32_t handle, struct stat& info) {
    const std::filesystem::path path = OwnerPathOf(name);
    const std::filesystem::path made = path.string() + ".new";
    ::unlink(made.c_str());
    const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    ByteWriter bytes;
    bytes.WriteUInt32(handle);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::pwrite(fd, bytes.Bytes().data(), HandleSize, 0) != static_cast<ssize_t>(HandleSize) ||
        ::fstat(fd, &info) != 0 || ::rename(made.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(made.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

// Removes `path` when it still names the file that `device` and `inode` identify.
void UnlinkIfSame(const std::filesystem::path& path, uint64_t device, uint64_t inode) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode)
        ::unlink(path.c_str());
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
    // The owner file comes last: a finder that reads it can reach the socket already.
    struct stat ownerInfo {};
    Owner = PublishOwner(name, handle, ownerInfo);
    if (Owner < 0) {
        int error = errno;
        ::close(Listener);
        UnlinkIfSame(Path, SocketDevice, SocketInode);
        throw EFileError("Cannot publish the window under \"" + OwnerPathOf(name).string() +
                         "\": " + std::strerror(error) + ".");
    }
    OwnerDevice = ownerInfo.st_dev;
    OwnerInode = ownerInfo.st_ino;
}

InstanceServer::~InstanceServer() {
    for (auto& [fd, pending] : Clients)
        ::close(fd);
    try {
        NamedMutex guard(PublishLockName(Name));
        guard.Lock(std::chrono::seconds(1));
        // Only our own files go; a publisher that took the name over keeps its own.
        UnlinkIfSame(OwnerPathOf(Name), OwnerDevice, OwnerInode);
        UnlinkIfSame(Path, SocketDevice, SocketInode);
    } catch (const Exception&) {
        // The runtime folder went away: there is no file left to remove.
    }
    ::close(Owner);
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
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        // The handle is told to whoever asks; a poster that wrote its messages and went away
        // (it does not wait for this answer) still has them read.
        ByteWriter answer;
        answer.WriteUInt32(PublishedHandle);
        [[maybe_unused]] const ssize_t told =
            ::send(fd, answer.Bytes().data(), HandleSize, MSG_NOSIGNAL);
        Clients[fd];
        ClientOrder.push_back(fd);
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
    if (Clients.erase(descriptor)) {
        std::erase(ClientOrder, descriptor);
        ::close(descriptor);
    }
}

void InstanceServer::Poll(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        std::vector<pollfd> watched{{Listener, POLLIN, 0}};
        for (auto& [fd, pending] : Clients)
            watched.push_back({fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), MillisecondsLeft(deadline)) <= 0)
            continue;
        // Every client is read in the order they connected, the ones taken earlier first: a
        // poster does not wait between its messages, so that order is the order they were
        // posted in.
        const std::vector<int> earlier = ClientOrder;
        for (int client : earlier)
            if (!ReadClient(client))
                CloseClient(client);
        if (watched[0].revents)
            for (int accepted : AcceptPending())
                if (!ReadClient(accepted))
                    CloseClient(accepted);
    } while (Clock::now() < deadline);
}

uint32_t FindPublishedHandle(const AnsiString& name, std::chrono::milliseconds timeout) {
    if (const std::optional<uint32_t> handle = LiveOwner(name))
        return *handle;
    // No live publisher. What a dead one left goes, under the lock a publisher holds while it
    // publishes, so a new publisher's files are never taken for a dead one's.
    NamedMutex guard(PublishLockName(name));
    if (guard.Lock(timeout) == NamedMutex::Result::TimedOut)
        return 0;
    if (const std::optional<uint32_t> handle = LiveOwner(name))
        return *handle; // a publisher arrived meanwhile
    ::unlink(OwnerPathOf(name).c_str());
    ::unlink(SocketPathOf(name).c_str());
    return 0;
}

bool PostToPublishedHandle(const AnsiString& name, uint32_t handle, const PublishedMessage& message,
                           std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const uint32_t published = FindPublishedHandle(name, timeout);
    if (published == 0 || (handle != 0 && handle != published))
        return false;
    const int fd = ConnectToPublisher(name, deadline);
    if (fd < 0)
        return false;
    // The message waits in the socket until the publisher's loop reads it, however busy it is.
    ByteWriter frame;
    frame.WriteInt64(message.Message);
    frame.WriteInt64(message.WParam);
    frame.WriteInt64(message.LParam);
    const bool delivered = SendAll(fd, frame.Bytes(), deadline);
    ::close(fd);
    return delivered;
}
