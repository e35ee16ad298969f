/*
 * Starts real child processes to check that a second program start finds a running copy by name
 * and gets a message to its window. One child publishes a window under a name; another child, or
 * the test itself, looks that name up, and the children report through printed lines. Waiting for
 * "published" keeps a lookup from running ahead of the registration. Two tests also check that a
 * name is free again after its holder is killed or goes out of scope.
 */
#include "services/gui/OneInstance.h"
#include "platform/core/Exception.h"
#include "platform/gui/WindowMessages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiMessageWindow.h"
#include "tests/support/GuiRunEvents.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

// WM_USER is 1024, so this is message 1031, the number in the "1031 0 0" texts expected below.
constexpr UINT ShowMainWindow = WM_USER + 7;

// A name of this test run only, so parallel runs never meet.
AnsiString TestName(const char* what) {
    // The parent builds the name and passes it on as an argument, since a child calling this would
    // get its own process id and so a different name.
    return std::string("ZorvikOI.test.") + what + "." + std::to_string(::getpid());
}

} // namespace

// A running copy: publishes its window and reports every message posted to it until it is
// asked to show its main window.
ZORVIK_CHILD_HELPER(RunningCopy) {
    // Locals are destroyed in reverse order, so the instance ends before the window whose handle
    // it published.
    GuiMessageWindow window;
    OneInstance instance;
    instance.RegisterInstance(arguments.at(0), WindowHandle(&window));
    ChildProcess::Say("handle " + std::to_string(WindowHandle(&window)));
    ChildProcess::Say("published");
    bool shown = RunEventsUntil(
        [&] {
            return !window.Received.empty() &&
                   window.Received.back() == std::to_string(ShowMainWindow) + " 0 0";
        },
        30000);
    for (const auto& message : window.Received)
        ChildProcess::Say("got " + message);
    ChildProcess::Say(window.isVisible() ? "visible" : "hidden");
    return shown ? 0 : 1;
}

// A second start as the program makes it: find the running copy, bring it forward, ask it to
// show its main window.
ZORVIK_CHILD_HELPER(SecondStart) {
    OneInstance instance;
    HWND found = instance.FindInstance(arguments.at(0));
    ChildProcess::Say("found " + std::to_string(found));
    // Without a running copy the child still exits with 0, so a test has to read the outcome from
    // the "found" line.
    if (found) {
        SetForegroundWindow(found);
        PostMessage(found, ShowMainWindow, 0, 0);
    }
    return 0;
}

TEST(OneInstance, SecondStartFindsTheRunningCopyWhichGetsItsMessage) {
    AnsiString name = TestName("handshake");
    ChildProcess first("RunningCopy", {name});
    ASSERT_TRUE(first.WaitForLine("published")) << first.Output();

    OneInstance second;
    HWND found = second.FindInstance(name);
    ASSERT_NE(found, 0u);
    EXPECT_NE(first.Output().find("handle " + std::to_string(found)), std::string::npos)
        << "found " << found << " but the first copy said " << first.Output();
    EXPECT_EQ(second.Name(), name);
    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_TRUE(PostMessage(found, ShowMainWindow, 0, 0));

    EXPECT_TRUE(first.WaitForLine("got 1031 0 0")) << first.Output();
    EXPECT_TRUE(first.WaitForLine("visible")) << first.Output();
    EXPECT_EQ(first.WaitForExit(), 0) << first.Output();
}

TEST(OneInstance, AfterTheRunningCopyIsKilledANewStartIsTheOnlyCopy) {
    AnsiString name = TestName("killed");
    ChildProcess first("RunningCopy", {name});
    ASSERT_TRUE(first.WaitForLine("published")) << first.Output();
    first.Kill(SIGKILL);
    // A killed process does not end with status 0, so true is expected here. The wait also ensures
    // that the process is gone before its name is looked up.
    ASSERT_TRUE(first.WaitForExit());

    OneInstance restarted;
    EXPECT_EQ(restarted.FindInstance(name), 0u) << "a killed copy is no copy";
    GuiMessageWindow window;
    restarted.RegisterInstance(name, WindowHandle(&window));

    ChildProcess third("SecondStart", {name});
    // This window belongs to the test process, so the test has to run events itself for the
    // child's message to arrive.
    EXPECT_TRUE(RunEventsUntil([&] { return !window.Received.empty(); })) << third.Output();
    EXPECT_TRUE(third.WaitForLine("found " + std::to_string(WindowHandle(&window))))
        << third.Output();
    EXPECT_EQ(window.Received, std::vector<std::string>{"1031 0 0"});
}

TEST(OneInstance, FindsNothingUnderAFreeNameAndFreesItsNameAtTheEnd) {
    AnsiString name = TestName("free");
    GuiMessageWindow window;
    {
        OneInstance instance;
        EXPECT_EQ(instance.FindInstance(name), 0u);
        EXPECT_FALSE(instance.IsRegistered()) << "finding holds nothing";
        instance.RegisterInstance(name, WindowHandle(&window));
        EXPECT_TRUE(instance.IsRegistered());

        // The unary plus turns both lambdas into plain function pointers, giving the list one
        // element type.
        for (auto misuse : {+[](OneInstance&i, const AnsiString&n) { i.FindInstance(n); },
                            +[](OneInstance&i, const AnsiString&n) { i.RegisterInstance(n, 1); }}) {
            try {
                misuse(instance, name);
                ADD_FAILURE() << "a second use of a publishing instance should throw";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, "");
            }
        }
    }
    // The window still exists here, so "found 0" shows that the end of the instance freed the
    // name.
    ChildProcess later("SecondStart", {name});
    EXPECT_TRUE(later.WaitForLine("found 0")) << later.Output();
}
