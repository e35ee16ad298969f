/*
 * Connects to a Unix stream socket, sends all frames in one go and then polls for a four-byte
 * answer. Post also closes the sending side, so it can succeed only once per object; Answered may
 * be called repeatedly afterwards.
 */
#include "tests/support/QuickPoster.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The lowest byte goes first: 258 becomes 2, 1 and six zeros. Shifting the unsigned copy keeps
// negative values well defined.
void AppendLittleEndian(std::string& bytes, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

QuickPoster::QuickPoster(const std::filesystem::path& socket) : Path(socket.string()) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the array is refused too, since the terminating null needs a place.
    if (Path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + Path);
    std::memcpy(address.sun_path, Path.c_str(), Path.size() + 1);
    Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0 ||
        ::connect(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The reason is taken before close, which may change errno.
        const std::string reason = std::strerror(errno);
        // The destructor does not run for a constructor that throws: the socket is closed here.
        if (Socket >= 0)
            ::close(Socket);
        throw std::runtime_error("cannot connect to " + Path + ": " + reason);
    }
}

// Once the delegated constructor has finished, the destructor runs even if Post throws, so the
// socket is still closed.
QuickPoster::QuickPoster(const std::filesystem::path& socket,
                         const std::vector<PostedFrame>& frames)
    : QuickPoster(socket) {
    Post(frames);
}

// Each frame takes 24 bytes, so two make 48. A partial send counts as failure, and MSG_NOSIGNAL
// turns a closed peer into an error instead of a signal that would end the process.
void QuickPoster::Post(const std::vector<PostedFrame>& frames) {
    std::string bytes;
    for (const PostedFrame& frame : frames) {
        AppendLittleEndian(bytes, frame.Message);
        AppendLittleEndian(bytes, frame.WParam);
        AppendLittleEndian(bytes, frame.LParam);
    }
    // A few frames fit the socket's buffer: one send takes them all before anyone reads.
    if (::send(Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.size()) ||
        ::shutdown(Socket, SHUT_WR) != 0)
        throw std::runtime_error("cannot post to " + Path + ": " + std::strerror(errno));
}

QuickPoster::~QuickPoster() {
    if (Socket >= 0)
        ::close(Socket);
}

// AnswerBytes lasts between calls: after three bytes, the next call asks for just one. The content
// is discarded. False covers no data yet, a closed connection and an error alike.
bool QuickPoster::Answered() {
    char answer[4];
    while (AnswerBytes < sizeof answer) {
        const ssize_t got = ::recv(Socket, answer, sizeof answer - AnswerBytes, MSG_DONTWAIT);
        if (got <= 0)
            return false;
        AnswerBytes += static_cast<size_t>(got);
    }
    return true;
}
