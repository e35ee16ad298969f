#pragma once
// The program's icon in the desktop's notification area, with its popup menu (opened by either
// mouse button), its hint and its balloon messages. Where the desktop has no notification area
// the icon keeps its state (visible or not, the last balloon) without showing anything, and
// callers offer what it would have shown some other way.
#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>

class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class BalloonIcon { Information, Warning };

    TrayIcon(QObject* owner, const QIcon& icon);
    ~TrayIcon() override;

    // Whether the desktop has a notification area now.
    static bool Available();
    // Tests decide what Available answers (nothing: the desktop decides again).
    static void SetAvailableForTests(std::optional<bool> available);

    bool IconVisible() const { return Visible; }
    void SetIconVisible(bool visible);
    void SetHint(const QString& hint);
    // The menu both mouse buttons open.
    void SetPopupMenu(QMenu* menu);
    void ShowBalloonHint(const QString& title, const QString& text, BalloonIcon icon, int seconds);
    // Takes a balloon that is still shown away.
    void HideBalloon();
    bool BalloonShown() const { return BalloonUp; }

private:
    QSystemTrayIcon* Icon;
    QMenu* Menu = nullptr;
    bool Visible = false;
    bool BalloonUp = false;
};
