#pragma once
// The home screen: large buttons that lead to the other views, grouped in four framed areas; a
// user bar with the chosen user and the Select user and Administration buttons; and an
// information area listing the running session and the open to-dos due today or earlier. The
// form is never shown as a window: the main window borrows its two panels while the home view
// is shown.
#include "app/HostedForm.h"
#include "platform/core/AnsiString.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class TColorButton;
class TDueCtrl;
class TQNT;

class TMain : public QWidget, public HostedForm {
    Q_OBJECT
public:
    explicit TMain(TQNT* owner);
    ~TMain() override;

    // Puts the texts of the selected language on the buttons and labels.
    void ApplyLanguage();

    // The navigation buttons: each asks the main window for its view once the click returned.
    void TimeRecordingClick();
    void TimeEntryClick();
    void TodoListClick();
    void CalendarClick();
    void SessionListClick();
    void TimeSheetsClick();
    void ActivityClick();
    void StatisticsClick();
    void FilesButtonClick();
    void ToAdminClick();
    // Lets the user choose a user of the users category system; a different choice becomes the
    // chosen user and the document's user filter.
    void SelectUserClick();

    // The user controls for the document shown (none without a users category system) and the
    // information area.
    void ShowUserControls();
    // Lists the running session and the due to-dos again, and the chosen user in the user bar.
    void RefreshInfo() override;
    // Removes the information area with every row in it.
    void ClearInfo() override;

    QWidget* MainPanel() override { return Panel1; }
    QWidget* TitlePanel() override { return MainSubPanel; }
    QWidget* FocusControl() override;
    void PrepareForUser(Category*) override { ShowUserControls(); }

    QWidget* Panel1;
    QLabel *Label1, *Label3, *Label4, *Label6;
    TColorButton *TimeRecording, *TimeEntry, *TodoList, *Calendar, *SessionList, *TimeSheets,
        *Activity, *Statistics, *FilesButton;
    // The frame around the information area.
    QWidget* Shape6;
    QWidget* Panel2;
    QWidget* MainSubPanel;
    QLabel* UserCap;
    QPushButton *SelectUser, *ToAdmin;
    // The information area; null while it has no rows.
    QPointer<TDueCtrl> InfoBox;

private:
    // Sizes the user bar to its texts and keeps it at the right end of the bar it is shown on.
    void LayOutUserBar();

    TQNT* Window;
};

// The home screen while the main window exists.
extern TMain* _Main;
