#pragma once
// The settings dialog: language, side panels and timer window, tray behaviour and reminder, one
// copy per settings folder, starting at login, and the automatic-save interval.
#include "platform/core/AnsiString.h"

#include <QDialog>

class Languages;
struct MainWindowSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

class TSettingsF : public QDialog {
    Q_OBJECT
public:
    // The help page of this dialog.
    static constexpr int HelpContext = 10;

    // Shows `settings` (the main window's fields) and writes them back on OK, together with
    // "options.ini" of the settings folder and the autostart entry. `syncTimer`, when given, is
    // the automatic-save timer, whose interval OK changes at once. The texts come from
    // `languages` (AppLanguages by default), which must have a language selected.
    TSettingsF(QWidget* owner, MainWindowSettings& settings, Languages* languages = nullptr,
               QTimer* syncTimer = nullptr);

    // Checks both intervals first: one that is out of range is shown in a message box and the
    // dialog stays open with nothing changed. Otherwise stores every option and closes with 1.
    void OkButClick();
    // The tray options depend on each other; these keep them consistent, also when a box is
    // set from code.
    void CBShowReminderClick();
    void TrayStartClick();
    void MinToTrayClick();

    // Cancel and Esc close with 2 and change nothing.
    void reject() override;

    QPushButton* OkBut;
    QPushButton* CancelBut;
    QTabWidget* PageControl1;

    QWidget* TabDisplay;
    QLabel* LanguageCaption;
    QComboBox* LanCombo;
    QCheckBox* ShowTimerWnd;
    QCheckBox* ShowDue;
    QCheckBox* ShowSessions;

    QWidget* TabTray;
    QCheckBox* MinToTray;
    QCheckBox* TrayStart;
    QCheckBox* CBShowReminder;
    QLabel* ShowReminder2;
    QLineEdit* ShowReminder;
    QLabel* MinL2;

    QWidget* TabStart;
    QCheckBox* StartWithWindows;
    QCheckBox* OneInstance;

    QWidget* TabSave;
    QLabel* SyncIntervL;
    QLineEdit* SyncE;
    QLabel* MinL;

    // Set by OK when the language or a side panel changed: the main window then applies its
    // texts again and rebuilds the current view.
    bool ViewsChanged = false;

    // The program file the autostart entry runs; the running program unless changed.
    AnsiString ProgramPath;

private:
    void BuildTabs();
    void ApplyCaptions();
    void FillLanguages();
    void ShowFields();
    // Shows the refusal of an interval, with its page in front and its edit focused.
    void RefuseInterval(QWidget* page, QLineEdit* edit, const AnsiString& message);

    MainWindowSettings& Settings;
    Languages& Langs;
    QTimer* SyncTimer;
};
