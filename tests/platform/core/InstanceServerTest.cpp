/*
 * Publishes a numeric handle under a name and checks that others can find it and post messages to
 * it over a Unix socket in the runtime folder. A server does its work in Poll, which a test either
 * calls itself or leaves to a Serving object on a second thread. FindPublishedHandle,
 * PostToPublishedHandle, QuickPoster or a raw socket act as the other side, and two tests put the
 * publisher in a child process. Handlers store received messages as text, so one comparison covers
 * content, number and order.
 */
#include "platform/core/InstanceServer.h"
#include "platform/core/RuntimeFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QuickPoster.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const AnsiString MainName = "ZorvikOI.C:.Users.A.AppData.Roaming.Zorvik.";
// This is 1024, so WM_USER + 2, + 7 and + 9 show up as 1026, 1031 and 1033 in the expected texts.
constexpr uint32_t WM_USER = 0x400;

class InstanceServerTest : public testing::Test {
protected:
    TempFolder Runtime;
    // This has to stay below Runtime, because its initializer reads that folder's path. It also
    // keeps the tests away from a publisher in the user's real runtime folder.
    ScopedEnv RuntimeVariable{"XDG_RUNTIME_DIR", Runtime.Path().string()};
};

// Serves `server` on a thread of its own, so this thread can find and post to it.
class Serving {
public:
    // The loop looks at Stop only between two calls of Poll, so the 20 ms bound how long an idle
    // server delays the destructor. Declare a Serving after its server, so that the thread has
    // ended before the server is destroyed.
    explicit Serving(InstanceServer& server)
        : Thread([this, &server] {
              while (!Stop)
                  server.Poll(20ms);
          }) {}
    ~Serving() {
        Stop = true;
        Thread.join();
    }

private:
    // Stop must be declared before Thread: members are initialized in this order, and the new
    // thread reads Stop at once.
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

// Gives the three numbers separated by blanks, for example "1026 20 0" for message 1026 with
// wParam 20 and lParam 0.
std::string Describe(const PublishedMessage& m) {
    return std::to_string(m.Message) + " " + std::to_string(m.WParam) + " " +
           std::to_string(m.LParam);
}

} // namespace

TEST_F(InstanceServerTest, NothingPublishedFindsNothing) {
    EXPECT_EQ(FindPublishedHandle(MainName), 0u);
    // Handle 0 asks for whichever handle is published, so even the least demanding post fails when
    // there is no publisher.
    EXPECT_FALSE(PostToPublishedHandle(MainName, 0, {WM_USER + 7, 0, 0}));
}

TEST_F(InstanceServerTest, PublishedHandleIsFoundAndTheNameFreedAtTheEnd) {
    {
        InstanceServer server(MainName, 0x12345678);
        Serving serving(server);
        EXPECT_EQ(FindPublishedHandle(MainName), 0x12345678u);
        EXPECT_EQ(FindPublishedHandle("ZorvikOI.D:.other."), 0u);
    }
    // At the closing brace the serving thread is joined first and the server destroyed second, so
    // the name is free by now.
    EXPECT_EQ(FindPublishedHandle(MainName), 0u);
    for (const char* suffix : {".sock", ".window"})
        EXPECT_FALSE(std::filesystem::exists(Runtime / "zorvik" / (NameHash(MainName) + suffix)))
            << suffix;
}

TEST_F(InstanceServerTest, ALaterPublisherTakesTheNameOver) {
    // Held by pointer so that it can end while the second server is still alive, which the order
    // of local variables would not allow.
    auto first = std::make_unique<InstanceServer>(MainName, 1);
    InstanceServer second(MainName, 2);
    Serving serving(second);
    EXPECT_EQ(FindPublishedHandle(MainName), 2u);
    first.reset(); // the earlier publisher ending must not unpublish the later one
    EXPECT_EQ(FindPublishedHandle(MainName), 2u);
}

TEST_F(InstanceServerTest, PostsArriveInOrderOnlyForTheHandleStillPublished) {
    InstanceServer server(MainName, 77);
    std::vector<std::string> received;
    // The handler runs on the Serving thread while this thread looks at the list, so both take the
    // lock. The handler is set before that thread starts.
    std::mutex guard;
    server.SetHandler([&](const PublishedMessage& m) {
        std::lock_guard lock(guard);
        received.push_back(Describe(m));
    });
    {
        Serving serving(server);
        EXPECT_TRUE(PostToPublishedHandle(MainName, 77, {WM_USER + 2, -1, 0}));
        // Handle 0 reaches the current publisher, and INT64_MIN shows that lParam travels with its
        // full 64 bits.
        EXPECT_TRUE(PostToPublishedHandle(MainName, 0, {WM_USER + 2, 20, INT64_MIN}));
        EXPECT_FALSE(PostToPublishedHandle(MainName, 78, {WM_USER + 7, 0, 0}))
            << "a window that is gone gets nothing";
        // A last message marks the end: everything posted before it has been handled then.
        EXPECT_TRUE(PostToPublishedHandle(MainName, 77, {WM_USER + 9, 0, 0}));
        // A successful post does not mean that the handler has run, so the test waits for the
        // closing message, for at most 3 s.
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        auto ended = [&] {
            std::lock_guard lock(guard);
            return !received.empty() && received.back() == "1033 0 0";
        };
        while (!ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    }
    std::lock_guard lock(guard);
    EXPECT_EQ(received, (std::vector<std::string>{
                            "1026 -1 0", "1026 20 " + std::to_string(INT64_MIN), "1033 0 0"}));
}

TEST_F(InstanceServerTest, ABusyPublisherIsFoundAtOnceAndReadsThePostsWhenItGetsToThem) {
    InstanceServer server(MainName, 31);
    // No lock is needed here, since the handler runs inside Poll on this same thread.
    std::vector<std::string> received;
    server.SetHandler([&](const PublishedMessage& m) { received.push_back(Describe(m)); });
    // Nothing serves the publisher meanwhile, as when its event loop is busy with a long page.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(FindPublishedHandle(MainName), 31u);
    EXPECT_TRUE(PostToPublishedHandle(MainName, 31, {WM_USER + 2, 20, 0}));
    EXPECT_TRUE(PostToPublishedHandle(MainName, 0, {WM_USER + 2, -1, 0}));
    // The wrong handle is refused although Poll has not run yet, so the poster learns this without
    // the publisher's help.
    EXPECT_FALSE(PostToPublishedHandle(MainName, 32, {WM_USER + 2, 5, 0}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "nobody waited for an answer";
    // One call has to deliver both waiting posts, in the order in which they were sent.
    server.Poll(100ms);
    EXPECT_EQ(received, (std::vector<std::string>{"1026 20 0", "1026 -1 0"}));
}

TEST_F(InstanceServerTest, APosterThatWroteAndLeftIsReadInTheRoundThatTakesItsConnection) {
    InstanceServer server(MainName, 9);
    std::vector<std::string> received;
    server.SetHandler([&](const PublishedMessage& m) { received.push_back(Describe(m)); });
    QuickPoster poster(server.SocketPath(), {{WM_USER + 2, 20, 0}, {WM_USER + 2, -1, 0}});
    // Single rounds until the connection is taken (the poster has its answer). Nothing happens
    // on the socket after that round, so the posts must have been read in it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!poster.Answered() && std::chrono::steady_clock::now() < deadline)
        server.Poll(0ms);
    ASSERT_TRUE(poster.Answered()) << "the publisher never took the connection";
    // Another Poll before this check would hide the failure the test looks for, because it could
    // pick up posts that the accepting round had left unread.
    EXPECT_EQ(received, (std::vector<std::string>{"1026 20 0", "1026 -1 0"}));
}

// A poster sends all it has before the next one connects, but the publisher may have taken the
// first connection before anything came on it: what came on that one is still read first.
TEST_F(InstanceServerTest, AnEarlierConnectionsPostsAreReadBeforeALaterOnes) {
    InstanceServer server(MainName, 9);
    std::vector<std::string> received;
    server.SetHandler([&](const PublishedMessage& m) { received.push_back(Describe(m)); });
    QuickPoster first(server.SocketPath());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!first.Answered() && std::chrono::steady_clock::now() < deadline)
        server.Poll(0ms);
    ASSERT_TRUE(first.Answered()) << "the publisher never took the connection";
    // The first connection is already accepted and silent, so its message now competes with a new
    // connection that brings its own. Reading the new one first would give 2 before 1.
    first.Post({{WM_USER + 2, 1, 0}});
    QuickPoster second(server.SocketPath(), {{WM_USER + 2, 2, 0}});
    while (received.size() < 2 && std::chrono::steady_clock::now() < deadline)
        server.Poll(0ms);
    EXPECT_EQ(received, (std::vector<std::string>{"1026 1 0", "1026 2 0"}));
}

TEST_F(InstanceServerTest, SpeaksLittleEndianOnTheSocket) {
    // Four different bytes, so a reversed or swapped order shows in the reply.
    InstanceServer server(MainName, 0x01020304);
    std::vector<std::string> received;
    server.SetHandler([&](const PublishedMessage& m) { received.push_back(Describe(m)); });

    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, server.SocketPath().c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    server.Poll(50ms);
    char handle[4] = {};
    // The server sends the handle as soon as it takes the connection, before the client has
    // written anything.
    ASSERT_EQ(::recv(fd, handle, 4, 0), 4);
    EXPECT_EQ(std::string(handle, 4), "\x04\x03\x02\x01");
    // WM_USER+7, wParam 1, lParam -2; the last message arrives in two pieces.
    const std::string frames = std::string("\x07\x04\0\0\0\0\0\0", 8) +
                               std::string("\x01\0\0\0\0\0\0\0", 8) +
                               std::string("\xfe\xff\xff\xff\xff\xff\xff\xff", 8);
    // A message is 24 bytes: number, wParam and lParam with 8 bytes each, lowest byte first, so 07
    // 04 is 0x407 = 1031. The lengths are given explicitly because the strings contain zero bytes.
    std::string junk = std::string(8, '\xff') + std::string(16, '\0'); // message -1: ignored
    std::string all = frames + junk + frames;
    // Of the 72 bytes 67 go out now: the good message, the ignored one and 19 bytes of the third.
    // The server must hold back those 19 and not report a message yet.
    ASSERT_EQ(::send(fd, all.data(), all.size() - 5, 0), static_cast<ssize_t>(all.size() - 5));
    server.Poll(50ms);
    EXPECT_EQ(received, std::vector<std::string>{"1031 1 -2"});
    // The missing 5 bytes are followed directly by the close, so the server must still read what
    // arrived before the end of the connection. The third message also proves that the ignored one
    // did not put the reader out of step.
    ASSERT_EQ(::send(fd, all.data() + all.size() - 5, 5, 0), 5);
    ::close(fd);
    server.Poll(50ms);
    EXPECT_EQ(received, (std::vector<std::string>{"1031 1 -2", "1031 1 -2"}));
}

// Runs in the child process with the name and the decimal handle as arguments. It reports each
// message and ends with 0 once one has wParam -1, or with 1 if none came within 10 s.
ZORVIK_CHILD_HELPER(PublishAndReport) {
    InstanceServer server(arguments.at(0),
                          static_cast<uint32_t>(std::atoi(arguments.at(1).c_str())));
    bool done = false;
    server.SetHandler([&](const PublishedMessage& m) {
        ChildProcess::Say("got " + Describe(m));
        done = m.WParam == -1;
    });
    // Said only after the server exists, so a parent that waits for this line cannot look for the
    // handle too early.
    ChildProcess::Say("published");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < deadline)
        server.Poll(20ms);
    return done ? 0 : 1;
}

TEST_F(InstanceServerTest, ASecondProcessFindsAndPostsToThePublisher) {
    ChildProcess child("PublishAndReport", {MainName, "4242"});
    ASSERT_TRUE(child.WaitForLine("published")) << child.Output();
    EXPECT_EQ(FindPublishedHandle(MainName), 4242u);
    // Its wParam is 0, so the child reports it and keeps running; the later post with -1 ends it.
    EXPECT_TRUE(PostToPublishedHandle(MainName, 4242, {WM_USER + 7, 0, 0}));
    EXPECT_TRUE(child.WaitForLine("got 1031 0 0")) << child.Output();
    EXPECT_TRUE(PostToPublishedHandle(MainName, 4242, {WM_USER + 2, -1, 0}));
    EXPECT_EQ(child.WaitForExit(), 0) << child.Output();
    EXPECT_EQ(FindPublishedHandle(MainName), 0u) << "a publisher that ended is gone";
}

TEST_F(InstanceServerTest, APublisherKilledWithSigkillCountsAsNoneAndItsSocketGoes) {
    ChildProcess child("PublishAndReport", {MainName, "4242"});
    ASSERT_TRUE(child.WaitForLine("published")) << child.Output();
    // SIGKILL cannot be caught, so no destructor runs in the child and its files stay behind.
    child.Kill(SIGKILL);
    ASSERT_EQ(child.WaitForExit(), 128 + SIGKILL);
    auto socket = Runtime / "zorvik" / (NameHash(MainName) + ".sock");
    auto owner = Runtime / "zorvik" / (NameHash(MainName) + ".window");
    ASSERT_TRUE(std::filesystem::exists(socket)) << "the killed copy left its socket";
    ASSERT_TRUE(std::filesystem::exists(owner)) << "and its owner file";

    auto started = std::chrono::steady_clock::now();
    // Looking up the name is itself what removes the leftovers: nothing else runs between the
    // checks that both files exist and that both are gone.
    EXPECT_EQ(FindPublishedHandle(MainName), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(owner));
    EXPECT_FALSE(PostToPublishedHandle(MainName, 4242, {WM_USER + 2, 20, 0}));

    // A new server must be able to take the name after the cleanup, with its own handle and not
    // the dead one's 4242.
    InstanceServer server(MainName, 5);
    Serving serving(server);
    EXPECT_EQ(FindPublishedHandle(MainName), 5u) << "the new start is the only copy";
}
