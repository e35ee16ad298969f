#pragma once
// A poster that writes its messages to a published window's socket in one go and stops writing
// straight away, as a second start does; it stays connected only to read the publisher's answer,
// which tells a test that the publisher has taken the connection.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct PostedFrame {
    int64_t Message = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
};

class QuickPoster {
public:
    // Connects to `socket`, and posts nothing yet; throws std::runtime_error when it cannot.
    explicit QuickPoster(const std::filesystem::path& socket);
    // Connects to `socket` and posts `frames` at once.
    QuickPoster(const std::filesystem::path& socket, const std::vector<PostedFrame>& frames);
    ~QuickPoster();
    QuickPoster(const QuickPoster&) = delete;
    QuickPoster& operator=(const QuickPoster&) = delete;

    // Writes every frame little-endian and shuts the writing side; throws std::runtime_error
    // when that fails.
    void Post(const std::vector<PostedFrame>& frames);
    // True once the publisher's 4-byte answer has come; never waits.
    bool Answered();

private:
    std::string Path;
    int Socket = -1;
    size_t AnswerBytes = 0;
};
