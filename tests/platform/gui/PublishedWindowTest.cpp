#include "platform/gui/PublishedWindow.h"
#include "platform/core/RuntimeFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuiMessageWindow.h"
#include "tests/support/QuickPoster.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

const AnsiString ViewerName = "One instance of C:.Program Files.Zorvik.Brelsom.exe";

class PublishedWindowTest : public testing::Test {
protected:
    TempFolder Runtime;
    ScopedEnv RuntimeVariable{"XDG_RUNTIME_DIR", Runtime.Path().string()};
};

} // namespace

// A running copy: publishes a window, reports every message it gets and when it comes to the
// front, and ends on wParam -1 (as the help viewer does).
ZORVIK_CHILD_HELPER(RunningCopy) {
    GuiMessageWindow window;
    window.setWindowTitle("published");
    window.OnMessage = [](const PostedMessageEvent& message) {
        ChildProcess::Say("got " + Describe(message));
        if (message.WParam == -1)
            QApplication::quit();
        return 0;
    };
    QWidget other;
    window.show();
    other.show();
    other.activateWindow(); // so coming to the front is something that happens
    if (!QTest::qWaitForWindowActive(&other))
        return 2;
    PublishedWindow published(arguments.at(0), WindowHandle(&window));
    QObject::connect(qApp, &QApplication::focusWindowChanged, [&](QWindow* focus) {
        if (focus && focus == window.windowHandle())
            ChildProcess::Say("front");
    });
    QTimer::singleShot(10000, [] { QApplication::exit(1); });
    ChildProcess::Say("published " + std::to_string(WindowHandle(&window)));
    return QApplication::exec();
}

TEST_F(PublishedWindowTest, ASecondCopyFindsTheWindowBringsItForwardAndPostsToIt) {
    ChildProcess copy("RunningCopy", {ViewerName});
    auto announced = copy.WaitForLineStarting("published ");
    ASSERT_TRUE(announced.has_value()) << copy.Output();

    HWND found = FindPublishedWindow(ViewerName);
    EXPECT_EQ(std::to_string(found), *announced);
    EXPECT_EQ(WindowFromHandle(found), nullptr) << "the window is not one of ours";

    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_TRUE(copy.WaitForLine("front")) << copy.Output();
    EXPECT_TRUE(PostMessage(found, WM_USER + 2, 20, 0));
    EXPECT_TRUE(copy.WaitForLine("got 1026 20 0")) << copy.Output();
    EXPECT_TRUE(PostMessage(found, WM_USER + 2, -1, 0));
    EXPECT_EQ(copy.WaitForExit(), 0) << copy.Output();

    EXPECT_EQ(FindPublishedWindow(ViewerName), 0u);
    EXPECT_FALSE(PostMessage(found, WM_USER + 2, 20, 0)) << "the copy is gone";
}

TEST_F(PublishedWindowTest, APosterThatWroteAndLeftIsReadWhenItsConnectionIsTaken) {
    GuiMessageWindow window;
    PublishedWindow published(ViewerName, WindowHandle(&window));
    QuickPoster poster(RuntimeObjectPath(ViewerName, ".sock"),
                       {{WM_USER + 2, 20, 0}, {WM_USER + 2, -1, 0}});
    // One pass of the event loop at a time until the connection is taken (the poster has its
    // answer). The socket stays quiet after that pass, so the posts must have been read in it;
    // only the messages they became are still to be handed to the window.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!poster.Answered() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    ASSERT_TRUE(poster.Answered()) << "the window never took the connection";
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.Received, (std::vector<std::string>{"1026 20 0", "1026 -1 0"}));
}

// The published window keeps the order of posts on connections it took before anything came on
// them, as the instance server does.
TEST_F(PublishedWindowTest, AnEarlierConnectionsPostsAreHandedOnBeforeALaterOnes) {
    GuiMessageWindow window;
    PublishedWindow published(ViewerName, WindowHandle(&window));
    const auto socket = RuntimeObjectPath(ViewerName, ".sock");
    QuickPoster first(socket);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!first.Answered() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    ASSERT_TRUE(first.Answered()) << "the window never took the connection";
    first.Post({{WM_USER + 2, 1, 0}});
    QuickPoster second(socket, {{WM_USER + 2, 2, 0}});
    while (window.Received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(&window);
    }
    EXPECT_EQ(window.Received, (std::vector<std::string>{"1026 1 0", "1026 2 0"}));
}
