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
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Moves the window as dragging its title bar does: the window manager moves it, and the program
// only hears where it went.
void MoveFromOutside(QWidget& window, QPoint place) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const uint32_t values[] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y())};
    xcb_configure_window(x11->connection(), static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(x11->connection());
}

bool Shown(const QWidget& window) {
    return window.isVisible() && window.windowHandle()->isExposed() &&
           !FrameMargins(window).isNull();
}

} // namespace

// Minimised into the notification area and brought back by a second start of the program, twice:
// the window, frame and all, stands where it stood, wherever it stood.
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
        for (int round = 1; round <= 2; ++round) {
            window.setWindowState(Qt::WindowMinimized);
            ASSERT_TRUE(RunEventsUntil([&] { return !window.isVisible(); }))
                << "minimised, the window goes to the tray";
            // What a second start does to the running copy.
            SetForegroundWindow(WindowHandle(&window));
            PostMessage(&window, WM_SHOW_MAIN, 0, 0);
            ASSERT_TRUE(RunEventsUntil([&] { return Shown(window); }));
            RunEventsFor(300);
            EXPECT_EQ(RectText(window.frameGeometry()), RectText(stood)) << "round " << round;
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
    std::optional<FramedDesktop> desktop;
    if (GTEST_FLAG_GET(list_tests))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        desktop.emplace(QSize(1024, 768));
    TApplication app(argc, argv);
    GuiAnswers noDialogExpected;
    return RUN_ALL_TESTS();
}
