// The main window under a real window manager, on a display of the test's own: where it stands
// when it comes back from the notification area. Offscreen windows have no frame and nobody
// places them, so these run apart from the other window tests.
#include "app/TQNT.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/WindowMessages.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiFramedDesktop.h"
#include "tests/support/GuiRectText.h"
#include "tests/support/GuiRunEvents.h"
#include "tests/support/TempFolder.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// The display and window manager of the whole test program, made in main().
std::optional<FramedDesktop> Desktop;

xcb_connection_t* XConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Moves the window as dragging its title bar does: the window manager moves it, and the program
// only hears where it went.
void MoveFromOutside(QWidget& window, QPoint place) {
    const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y())};
    xcb_configure_window(XConnection(), static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(XConnection());
}

// Has the window manager minimise the window, as the button on its title bar does: the program
// only hears that it was minimised.
void MinimiseFromOutside(QWidget& window) {
    xcb_connection_t* connection = XConnection();
    const char name[] = "WM_CHANGE_STATE";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> changeState(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name),
                              nullptr),
        &std::free);
    ASSERT_TRUE(changeState);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = changeState->atom;
    message.data.data32[0] = 3; // IconicState
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

bool Shown(const QWidget& window) {
    return window.isVisible() && window.windowHandle()->isExposed() &&
           !FrameMargins(window).isNull();
}

} // namespace

// Minimised into the notification area, once from its title bar and once with the program's own
// command, and brought back each time by a second start of the program: the window, frame and
// all, stands where it stood, wherever it stood.
TEST(FramedMainWindow, ComesBackFromTheTrayWhereItStood) {
    ASSERT_TRUE(FramedDesktop::WindowManagerFrames())
        << "no window manager (openbox) frames windows";
    struct Case {
        const char* Label;
        std::optional<QPoint> Stored;
        std::optional<QPoint> MovedTo;
    };
    const Case cases[] = {
        {"placed by the window manager", {}, {}},
        {"placed by the window manager, then moved by the user", {}, QPoint(150, 70)},
        {"at the place stored at the last end", QPoint(120, 40), {}},
        {"at the stored place, then moved by the user", QPoint(120, 40), QPoint(60, 90)},
    };
    TrayPresence tray(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TempFolder folder;
        UseOwnFolders(folder.Path());
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        window.resize(617, 600);
        if (c.Stored)
            window.move(*c.Stored);
        window.ShowOnScreen();
        ASSERT_TRUE(RunEventsUntil([&] { return Shown(window); }));
        RunEventsFor(300);
        if (c.MovedTo) {
            const QRect before = window.geometry();
            MoveFromOutside(window, *c.MovedTo);
            ASSERT_TRUE(RunEventsUntil([&] { return window.geometry() != before; }));
            RunEventsFor(300);
        }
        const QRect stood = window.frameGeometry();
        for (const bool fromTitleBar : {true, false}) {
            SCOPED_TRACE(fromTitleBar ? "minimised from its title bar"
                                      : "the Minimise command, the window manager busy");
            if (fromTitleBar) {
                MinimiseFromOutside(window);
            } else {
                // The window manager hears nothing of the program until the second start is
                // handled.
                Desktop->PauseWindowManager();
                window.findChild<QPushButton*>("Minimize")->click();
            }
            ASSERT_TRUE(RunEventsUntil([&] { return !window.isVisible(); }))
                << "minimised, the window goes to the tray";
            // What a second start does to the running copy.
            SetForegroundWindow(WindowHandle(&window));
            PostMessage(&window, WM_SHOW_MAIN, 0, 0);
            ASSERT_TRUE(RunEventsUntil([&] { return window.isVisible(); }));
            Desktop->ResumeWindowManager();
            ASSERT_TRUE(RunEventsUntil([&] { return Shown(window); }));
            RunEventsFor(300);
            EXPECT_EQ(RectText(window.frameGeometry()), RectText(stood));
        }
    }
}

// Qt's X platform starts the session bus library, which keeps a buffer until the process ends.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// The display and its window manager come before the application that uses them; listing the
// tests needs neither.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        Desktop.emplace(QSize(1024, 768));
    TApplication app(argc, argv);
    GuiAnswers noDialogExpected;
    return RUN_ALL_TESTS();
}
