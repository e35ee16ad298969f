/*
 * Checks how widgets get window handles and how messages reach them through those handles or
 * through the widget itself. A posted message waits in the Qt event loop and arrives in the order
 * of posting, while a sent one runs the handler before the call returns and hands back its result.
 * GuiMessageWindow records what it receives as "message wparam lparam", which the tests compare as
 * text. A handle stays with its widget until the widget is destroyed and leads nowhere afterwards.
 */
#include "platform/gui/WindowMessages.h"
#include "tests/support/GuiMessageWindow.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <set>

TEST(WindowHandle, IsStablePerWindowDistinctAndForgottenWithTheWindow) {
    // Held by pointer so that the widget can be destroyed in the middle of the test while its
    // handle value is kept.
    auto first = std::make_unique<QWidget>();
    QWidget second;
    HWND handle = WindowHandle(first.get());
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(WindowHandle(first.get()), handle);
    EXPECT_NE(WindowHandle(&second), handle);
    EXPECT_EQ(WindowFromHandle(handle), first.get());
    EXPECT_EQ(WindowHandle(nullptr), 0u);

    first.reset();
    EXPECT_EQ(WindowFromHandle(handle), nullptr);
    EXPECT_FALSE(PostMessage(handle, WM_USER + 3, 1, 0)) << "posting to a closed window fails";
    EXPECT_EQ(SendMessage(handle, WM_USER + 3, 1, 0), 0);
}

TEST(WindowHandle, ManyWindowsGetDifferentHandles) {
    std::vector<std::unique_ptr<QWidget>> windows;
    std::set<HWND> handles;
    for (int i = 0; i < 1500; ++i) { // more than one round of the per-process numbers
        windows.push_back(std::make_unique<QWidget>());
        handles.insert(WindowHandle(windows.back().get()));
        // At most 500 windows stay alive while 1500 are created, so handle numbers may come round
        // again, but never for two windows alive together.
        if (windows.size() > 500)
            windows.erase(windows.begin());
    }
    std::set<HWND> live;
    for (auto& window : windows)
        live.insert(WindowHandle(window.get()));
    // A handle shared by two live windows would make the set smaller than the list.
    EXPECT_EQ(live.size(), windows.size());
    EXPECT_EQ(handles.count(0), 0u);
}

TEST(PostMessage, ArrivesLaterThroughTheEventLoopInOrder) {
    GuiMessageWindow window;
    HWND handle = WindowHandle(&window);
    EXPECT_TRUE(PostMessage(handle, WM_USER + 3, 2, 0));
    // Both forms, by handle and by widget, share one queue. The values -1 and 1234567890123 show
    // that the sign and more than 32 bits survive the trip.
    EXPECT_TRUE(PostMessage(&window, WM_USER + 4, -1, 1234567890123LL));
    EXPECT_TRUE(window.Received.empty()) << "a posted message waits for the event loop";
    QCoreApplication::processEvents();
    // WM_USER is 1024, so WM_USER + 3 is recorded as 1027.
    EXPECT_EQ(window.Received, (std::vector<std::string>{"1027 2 0", "1028 -1 1234567890123"}));
}

TEST(SendMessage, CallsTheWindowAtOnceAndReturnsItsAnswer) {
    GuiMessageWindow window;
    window.OnMessage = [](const PostedMessageEvent& m) { return m.WParam * 10; };
    EXPECT_EQ(SendMessage(WindowHandle(&window), WM_USER + 5, 4, 0), 40);
    EXPECT_EQ(SendMessage(&window, WM_USER + 5, -3, 0), -30);
    EXPECT_EQ(window.Received, (std::vector<std::string>{"1029 4 0", "1029 -3 0"}));
}

TEST(PostMessage, AWindowThatDoesNotHandleMessagesIgnoresThem) {
    QWidget plain;
    EXPECT_TRUE(PostMessage(&plain, WM_USER + 6, 0, 0));
    QCoreApplication::processEvents(); // must neither crash nor reach any handler
    // With no handler to give an answer, the result is 0, the same as for a closed window.
    EXPECT_EQ(SendMessage(&plain, WM_USER + 6, 0, 0), 0);
}
