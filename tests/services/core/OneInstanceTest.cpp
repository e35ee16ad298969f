/*
 * Runs the one-copy check across real processes. The child helpers play the running copy, which
 * registers a handle under a name and prints the messages it gets, and a second start, which
 * prints the handle it finds. A publisher answers finders only while it is polled, so a test that
 * publishes in its own process has to keep polling until the child has reported.
 */
#include "services/core/OneInstance.h"
#include "platform/core/Exception.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t ShowMainWindow = 0x400 + 7;

// A name of this test run only, so parallel runs never meet.
AnsiString TestName(const char* what) {
    return std::string("ZorvikOI.test.") + what + "." + std::to_string(::getpid());
}

// Answers finders on the published name while waiting for `child` to write `line`, as the
// program's event loop would.
bool ServeUntilLine(OneInstance& publisher, ChildProcess& child, const std::string& line) {
    // Polling and waiting alternate in slices of 20 ms, because the child cannot print its line
    // before its question is answered. The five seconds bound a run in which the line never comes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        publisher.Published()->Poll(std::chrono::milliseconds(20));
        if (child.WaitForLine(line, std::chrono::milliseconds(20)))
            return true;
    }
    return false;
}

} // namespace

// A running copy: publishes its handle and reports every message posted to it until it is
// asked to show its window.
ZORVIK_CHILD_HELPER(RunningCopy) {
    OneInstance instance;
    instance.RegisterInstance(arguments.at(0), static_cast<uint32_t>(std::stoul(arguments.at(1))));
    bool shown = false;
    instance.Published()->SetHandler([&](const PublishedMessage& m) {
        ChildProcess::Say("got " + std::to_string(m.Message) + " " + std::to_string(m.WParam) +
                          " " + std::to_string(m.LParam));
        // Once true, the flag stays true, whatever messages follow.
        shown = shown || m.Message == ShowMainWindow;
    });
    // Printed only after the name and the handler are in place, so a parent that waits for this
    // line can post at once.
    ChildProcess::Say("published");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!shown && std::chrono::steady_clock::now() < deadline)
        instance.Published()->Poll(std::chrono::milliseconds(50));
    return shown ? 0 : 1;
}

// A second start: reports the handle it finds under the name.
ZORVIK_CHILD_HELPER(SecondStart) {
    OneInstance instance;
    // Prints 0 when no copy is found.
    ChildProcess::Say("found " + std::to_string(instance.FindInstance(arguments.at(0))));
    return 0;
}

TEST(OneInstance, SecondStartFindsTheRunningCopyAndItsMessageArrives) {
    AnsiString name = TestName("handshake");
    ChildProcess first("RunningCopy", {name, "4242"});
    ASSERT_TRUE(first.WaitForLine("published")) << first.Output();

    OneInstance second;
    uint32_t handle = second.FindInstance(name);
    ASSERT_EQ(handle, 4242u);
    EXPECT_EQ(second.Name(), name);
    EXPECT_TRUE(second.PostToInstance(handle, BringToFrontMessage));
    // Posted last, because the child leaves its loop once it has handled this message.
    EXPECT_TRUE(second.PostToInstance(handle, ShowMainWindow, 0, 0));

    EXPECT_TRUE(first.WaitForLine("got " + std::to_string(ShowMainWindow) + " 0 0"))
        << first.Output();
    EXPECT_EQ(first.WaitForExit(), 0);
}

TEST(OneInstance, AfterTheRunningCopyIsKilledANewStartIsTheOnlyCopy) {
    AnsiString name = TestName("killed");
    ChildProcess first("RunningCopy", {name, "7"});
    ASSERT_TRUE(first.WaitForLine("published")) << first.Output();
    first.Kill(SIGKILL);
    // SIGKILL gives the child no chance to withdraw its name. The wait makes sure it is gone
    // before the name is looked up, and the result must not be 0, the code of a normal end.
    ASSERT_TRUE(first.WaitForExit());

    OneInstance restarted;
    EXPECT_EQ(restarted.FindInstance(name), 0u) << "a dead copy is no copy";
    restarted.RegisterInstance(name, 99);

    ChildProcess third("SecondStart", {name});
    EXPECT_TRUE(ServeUntilLine(restarted, third, "found 99")) << third.Output();
}

TEST(OneInstance, FindsNothingUnderAFreeNameAndCanThenRegister) {
    AnsiString name = TestName("free");
    OneInstance instance;
    EXPECT_EQ(instance.FindInstance(name), 0u);
    // An unsuccessful search publishes nothing; only registering does.
    EXPECT_EQ(instance.Published(), nullptr);
    instance.RegisterInstance(name, 5);
    ASSERT_NE(instance.Published(), nullptr);

    // The unary plus turns each lambda into a plain function pointer. Without it the two closure
    // types differ and cannot share one initializer list.
    for (auto misuse : {+[](OneInstance&i, const AnsiString&n) { i.FindInstance(n); },
                        +[](OneInstance&i, const AnsiString&n) { i.RegisterInstance(n, 6); }}) {
        try {
            misuse(instance, name);
            FAIL() << "a second use of a publishing instance should throw";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "");
        }
    }
}

TEST(OneInstance, TheNameIsFreeAgainWhenThePublisherEnds) {
    AnsiString name = TestName("ended");
    {
        OneInstance publisher;
        publisher.RegisterInstance(name, 12);
        ChildProcess finder("SecondStart", {name});
        EXPECT_TRUE(ServeUntilLine(publisher, finder, "found 12")) << finder.Output();
    }
    // The publisher ended with the block above, so nothing has to be polled for this finder.
    ChildProcess finder("SecondStart", {name});
    EXPECT_TRUE(finder.WaitForLine("found 0")) << finder.Output();
}
