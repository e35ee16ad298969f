#include "platform/gui/TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

std::optional<bool> AvailableOverride;

// The desktop itself has a notification area (a test's answer aside).
bool DesktopHasTray() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace

TrayIcon::TrayIcon(QObject* owner, const QIcon& icon)
    : QObject(owner), Icon(new QSystemTrayIcon(icon, this)) {
    connect(Icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        // The right button opens the context menu by itself; the left one opens it here.
        if (why == QSystemTrayIcon::Trigger && Menu)
            Menu->popup(QCursor::pos());
    });
    connect(Icon, &QSystemTrayIcon::messageClicked, this, [this] { BalloonUp = false; });
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Available() {
    return AvailableOverride ? *AvailableOverride : DesktopHasTray();
}

void TrayIcon::SetAvailableForTests(std::optional<bool> available) {
    AvailableOverride = available;
}

void TrayIcon::SetIconVisible(bool visible) {
    Visible = visible;
    if (!visible)
        BalloonUp = false;
    if (DesktopHasTray())
        Icon->setVisible(visible);
}

void TrayIcon::SetHint(const QString& hint) {
    Icon->setToolTip(hint);
}

void TrayIcon::SetPopupMenu(QMenu* menu) {
    Menu = menu;
    Icon->setContextMenu(menu);
}

void TrayIcon::ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon,
                               int seconds) {
    BalloonUp = true;
    if (DesktopHasTray() && Icon->isVisible())
        Icon->showMessage(title, text,
                          icon == BalloonIcon::Warning ? QSystemTrayIcon::Warning
                                                       : QSystemTrayIcon::Information,
                          seconds * 1000);
}

void TrayIcon::HideBalloon() {
    if (!BalloonUp)
        return;
    BalloonUp = false;
    // A message without title and text replaces the one shown and shows nothing.
    if (DesktopHasTray() && Icon->isVisible())
        Icon->showMessage(QString(), QString(), QSystemTrayIcon::NoIcon, 0);
}
