#pragma once
// The main window: it opens the project document and keeps it for the whole run, carries the
// menus and the panels the views use, and keeps the window's arrangement and the program's
// options between runs ("options.ini" and "settings.dat").
#include "document/HalvaneFile.h"
#include "platform/core/AnsiString.h"
#include "platform/gui/WindowMessages.h"
#include "services/core/Block.h"
#include "services/core/MainWindowSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <deque>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QCheckBox;
class QPushButton;
class QTimer;
class QToolButton;
class TCatTree;
class TQNT;
class VorPanel;

// The layout keeper of one list (views/VorListPanel.h is the one the views make).
using LayoutKeeper = VorPanel;

// Told by a splitter after the user dragged it: the window keeps the new split.
class TQNTResizeListener : public view {
public:
    explicit TQNTResizeListener(TQNT* window) : Window(window) {}
    void Update(doc* source) override;
    void DocDestroyed(doc* source) override;

private:
    TQNT* Window;
};

class TQNT : public QMainWindow {
    Q_OBJECT
public:
    // What the entry point hands over: the folder holding "languages/" and the help folders,
    // and the command line's parameters (the first one names a project to open).
    struct StartInfo {
        AnsiString ProgramFolder;
        std::vector<AnsiString> Parameters;
    };

    // Builds the window, loads the language and the stored settings and opens the start
    // project. Throws Exception when the program cannot start (no language file at all, or the
    // window cannot be published for the one-copy rule); nothing stored is changed then.
    TQNT(QWidget* owner, StartInfo start);
    // Stores the window's state (SaveStateOnExit) unless the start was abandoned.
    ~TQNT() override;

    // The shutdown work: the timer window's place, the settings, closing the help viewer. Runs
    // once; later calls do nothing (the end of the desktop session may have run it already).
    void SaveStateOnExit();
    // Stores "options.ini" and "settings.dat" now; a failure is shown, not thrown.
    void StoreSettings();
    // The desktop session ends: the window bounds and the settings are stored at once, as the
    // process may be ended without the window being closed.
    void SessionEnding();

    // Puts the texts of the selected language on the window's own controls.
    void ApplyLanguage();
    // Shows the hint of `control` at `where` (screen position) for 10 seconds, wrapped when it
    // is wider than 350 pixels. False when the control has no hint.
    bool ShowHintHandler(QWidget* control, const QPoint& where);
    // Places `control` at x + gap and moves x past it.
    void PlaceRight(QWidget* control, int& x, int gap);
    // Gives hosted panels back to the forms they came from.
    void FormClose();
    Category* GetChosenUser() const { return ChosenUser; }
    void SetChosenUser(Category* user) { ChosenUser = user; }

    // --- Project (the start only; the file commands build on these) ---

    // An unnamed project with three default category systems, the last one the users.
    void NewDefaultProject();
    // The window caption for the project at `path` (empty: an unnamed project), which also
    // becomes the last and the most recent file.
    void UpdateCaption(const AnsiString& path);
    // Moves `path` to the front of the recent files, at most 10 kept.
    void AddRecentFile(const AnsiString& path);
    // Keeps the normal window bounds for the settings (not while maximized or being restored).
    void StoreWindowBounds();

    // --- Layout ---

    int AvailableClientHeight() const;
    int AvailableClientWidth() const;
    void StoreSplitLayout();
    void ApplySplitLayout();
    void EnsureSplitDefaults();
    void ResetSplitSizes();
    void AdjustLayoutBlocks();
    void SaveLayoutBlocks();
    void RestoreLayoutBlocks();
    void ResizeLayoutBlockGroup(int first);
    void FormResize();
    void DefaultlayoutClick();
    void EditSettingsClick();

    // The stored settings as the settings code reads and writes them, and back.
    MainWindowSettings CollectSettings() const;
    void TakeSettings(const MainWindowSettings& settings);

    // --- Members shared with the rest of the program ---

    // Makes this window _QNT from the start of its construction to its end, and unpublishes it
    // at its end, also when the construction fails part-way. Declared first, so it is made
    // first and destroyed last.
    struct GlobalPointer {
        explicit GlobalPointer(TQNT* window);
        ~GlobalPointer();
        TQNT* Window;
    };
    GlobalPointer Registration{this};

    HalvaneFile Document;
    AnsiString ProgramFolder;
    AnsiString SettingsDatFile;
    AnsiString LanguageChoice;
    AnsiString HelpFolder;
    // "tip" plus the language suffix: the folder of the tips of the day.
    AnsiString TipFolder;
    AnsiString StartFile;
    AnsiString ProjectFilter;
    AnsiString PortableAppDir;
    AnsiString ProjectFileName;
    AnsiString LastFile;
    std::deque<AnsiString> RecentFiles;
    bool OneInstancePerSettingsLoc = true;
    bool NoSettingsSave = false;
    bool SessionRunning = false;
    int CurrentView = 2;
    int AfterStartUpView = 2;
    bool ShowStartUpScreen = true;
    bool OnlyMyData = true;
    Category* ChosenUser = nullptr;
    int ChosenUserGid = -1;
    Plan* PendingTask = nullptr;
    // Panels of other forms shown inside this window, with the parents they came from.
    QPointer<QWidget> HostedPanel, HostedPanelParent;
    QPointer<QWidget> HostedSubPanel, HostedSubPanelParent;

    // Made by the view shown (null or empty while it has none).
    QWidget* UpperPanel = nullptr;
    QWidget* LowerPanel = nullptr;
    QWidget* SplitBar = nullptr;
    QWidget* DuePanel = nullptr;
    std::vector<TCatTree*> CatTrees;
    std::vector<QLabel*> CategoryLabels;
    std::vector<LayoutKeeper*> TreeWidthKeepers;
    std::vector<LayoutKeeper*> ListWidthKeepers;
    std::vector<LayoutKeeper*> ViewLayoutKeepers;

    // Stored layout.
    std::vector<Block> LayoutBlocks;
    int LayoutCatSysCount = 0;
    int ReferenceWidth = 0;
    int ReferenceHeight = 0;
    int ReferenceHeightManual = 0;
    int UpperHeight = 0;
    int UpperHeightManual = 0;
    struct Bounds {
        int Width = -1, Height = -1, Left = -1, Top = -1;
    };
    Bounds WindowBounds;
    bool RestoringBounds = false;
    bool StartMaximized = false;
    std::vector<int32_t> CurrentCategoryGids;

    // Options.
    int ExamplesGenerated = 0;
    bool HideCompletedTasksOption = false;
    bool StartWithWindows = false;
    bool TrayStart = false;
    bool MinToTray = true;
    int ShowReminder = 30;
    bool ShowDue = false;
    bool ShowSessions = false;
    uint8_t ReservedSettingsByte = 1;
    bool TimerTopVisible = false;
    int TimerTopX = 400;
    int TimerTopY = 3;
    int SyncInterval = 300000;
    // Kept for the tips of the day, which store it in "settings.dat".
    TipsState TipState;

    // The names of views 0-8, for the Back button.
    std::array<AnsiString, 9> ViewNames;

    TQNTResizeListener ResizeListener{this};

    // --- Components ---

    QMenuBar* MainMenu1;
    QMenu* File;
    QAction *New, *Open, *OpenXml, *Save, *SaveAs, *EditCatSys, *Exit;
    QMenu* OpenRecent;
    QMenu* Edit1;
    QAction* Undo1;
    QMenu* Session;
    QAction *Start, *Stop, *AddManual;
    QMenu* View3;
    QAction *Main1, *TimeRec1, *Manual1, *Calendar1, *Todo1, *Session1, *Timesheets1, *Activity1,
        *Stats1, *Admin1;
    QMenu* Additional1;
    QAction *MenuTopTimer, *ExtraDue1, *ExtraSessionC1;
    QMenu* Extra;
    QAction *Hidecompletedtasks1, *Defaultlayout, *EditSettings;
    QMenu* TrayPopup;
    QAction *OpenZorvikwindow1, *CloseZorvik1;

    QWidget* ClientArea;
    QWidget* ViewPanel;
    QLabel* ViewCap;
    QWidget* Panel1;
    QPushButton *ExtraNav, *BackButton, *ToMainButton;
    QWidget* AdminPanel;
    QToolButton *GraphsBtn, *AddTimeBtn, *EditFilterBtn;
    QLabel *SessionL, *TimeL, *FilterCap, *FilterDescr;
    QPushButton* StartStopBut;
    QFrame *Bevel1, *Bevel2;
    QWidget* FilterPanel;
    QPushButton* GraphsBut3;
    QToolButton* EditFilter3;
    QLabel *FilterCap3, *FilterDescr3;
    QWidget* TimeLogPanel;
    QLabel *Label8, *TimeDay, *TimeWeek, *TimeAll;
    QPushButton *Minimize, *CloseZor;
    QWidget* TimeEntryPanel;
    QLabel *Label1, *Label2, *Label3;
    QPushButton* AddButton;
    QWidget* CalendarPanel;
    QCheckBox *OnlyMe, *ShowTimeSp, *ShowTasks;
    QLabel* Label7;
    QToolButton *SpeedButton1, *SpeedButton2;
    QWidget* TodoPanel;
    QCheckBox *OnlyMe2, *ShCompleted;
    QPushButton *TaskAddB, *TimeRecOnTask;
    QWidget* AddTodoPanel;
    QLabel *Label4, *Label5, *Label6, *CatNewTodoL;
    QPushButton* AddTodo;
    QComboBox* PriorCB;

    QTimer* Timer;
    QTimer* SyncTimer;
    QTimer* TrayUpdateTimer;

protected:
    // Every hint of the program goes through ShowHintHandler.
    bool eventFilter(QObject* target, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildPanels();
    void SelectStartLanguage();
    void ApplyStoredBounds();
    void OpenStartProject();
    void StartTimers();
    void CloseHelpViewer();

    bool StateSaved = false;
};

// The main window while it exists; set as soon as its construction starts.
extern TQNT* _QNT;
