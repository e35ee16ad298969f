#include "tests/support/QuickPoster.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void AppendLittleEndian(std::string& bytes, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

QuickPoster::QuickPoster(const std::filesystem::path& socket,
                         const std::vector<PostedFrame>& frames) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The destructor does not run for a constructor that throws: the socket is closed here.
    auto fail = [&](const std::string& what) {
        const std::string reason = std::strerror(errno);
        if (Socket >= 0)
            ::close(Socket);
        throw std::runtime_error(what + " " + path + ": " + reason);
    };
    Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0 || ::connect(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        fail("cannot connect to");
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
        fail("cannot post to");
}

QuickPoster::~QuickPoster() {
    if (Socket >= 0)
        ::close(Socket);
}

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
