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
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QPushButton;
class ColListCtrl;
class Booked;
class CatSys;
class TImageList;
class QTimer;
class QToolButton;
class TCatTree;
class TQNT;
class TTimerF;
class TrayIcon;
class VorPanel;
// The messages of view switching, posted to the main window itself.
constexpr UINT WM_VIEW_GOTO = WM_USER + 3;
constexpr UINT WM_VIEW_PUSH = WM_USER + 4;
constexpr UINT WM_VIEW_BACK = WM_USER + 5;
constexpr UINT WM_MANUAL_TODAY = WM_USER + 6;
// Posted by a second start of the program: the window comes back, also from being minimised.
constexpr UINT WM_SHOW_MAIN = WM_USER + 7;
class HostedForm;
class LxSplitter;
class PlanCtrl;
class QNTServices;
class QNTView;
class QTabWidget;
class RTStat;
class SessionCtrl;
class TDateTimeChoice;
class TDueCtrl;
class FilesCtrl;
class TCatStat;
class TExtraForm;
class TimeSheetCtrl;
class TimeSpCtrl;
class VorListPanel;
class ZorCalendar;

// The layout keeper of one list (views/VorListPanel.h is the one the views make).
using LayoutKeeper = VorPanel;

// Told by a category tree when its selection changed: the window shows the new selection.
class TQNTSelectionListener : public view {
public:
    explicit TQNTSelectionListener(TQNT* window) : Window(window) {}
    void Update(doc* source) override;
    void DocDestroyed(doc* source) override;

private:
    TQNT* Window;
};

// The window's observer of the document, attached for the window's whole life.
class QNTView : public view {
public:
    QNTView(HalvaneFile* document, TQNT* window);
    ~QNTView();
    QNTView(const QNTView&) = delete;
    QNTView& operator=(const QNTView&) = delete;
    void Update(doc* source) override;
    void DocDestroyed(doc* source) override;

private:
    HalvaneFile* Document;
    TQNT* Window;
};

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

    // Shows the window wholly inside its screen's available area, its frame included: made
    // smaller when it is larger (also when the stored size came from a larger screen), then
    // moved in the least it must. Fitted again once the window manager has framed it.
    void ShowOnScreen();
    // Fits the window with `frame` around it inside `area`; a maximized, minimized or full
    // screen window is left as it is.
    void FitFrameOnScreen(const QMargins& frame, const QRect& area);

    // The shutdown work: the timer window's place, the settings, closing the help viewer. Runs
    // once; later calls do nothing (the end of the desktop session may have run it already).
    void SaveStateOnExit();
    // The desktop session ends, or a termination signal came: nobody may be there to answer.
    // The running session is stopped and the project saved (or kept in its crash backup or a
    // rescue file), the window bounds and the settings stored, all without a question, as the
    // process may be ended without the window being closed.
    void SessionEnding();
    // The constructor has run to its end.
    bool StartFinished = false;
    // Set while nobody may be there to answer: failures go to the standard error output
    // instead of a message box.
    bool Unattended = false;
    // A message box, or the standard error output while Unattended.
    void Tell(const AnsiString& text, const AnsiString& caption, unsigned flags);

    // Puts the texts of the selected language on the window's own controls.
    void ApplyLanguage();
    Category* GetChosenUser() const { return ChosenUser; }
    void SetChosenUser(Category* user) { ChosenUser = user; }

    // Project (the start only; the file commands build on these)

    // An unnamed project with three default category systems, the last one the users.
    void NewDefaultProject();
    // The window caption for the project at `path` (empty: an unnamed project), which also
    // becomes the last and the most recent file.
    void UpdateCaption(const AnsiString& path);
    // Moves `path` to the front of the recent files, at most 10 kept.
    void AddRecentFile(const AnsiString& path);

    // Layout

    int AvailableClientHeight() const;
    int AvailableClientWidth() const;
    void StoreSplitLayout();
    void ApplySplitLayout();
    void EnsureSplitDefaults();
    void ResetSplitSizes();
    void SaveLayoutBlocks();
    void RestoreLayoutBlocks();
    void ResizeLayoutBlockGroup(int first);
    void FormResize();
    void DefaultlayoutClick();
    void EditSettingsClick();

    // Members shared with the rest of the program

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
    AnsiString ProjectFileName;
    AnsiString LastFile;
    std::deque<AnsiString> RecentFiles;
    bool OneInstancePerSettingsLoc = true;
    bool SessionRunning = false;
    int CurrentView = 2;
    int AfterStartUpView = 2;
    bool ShowStartUpScreen = true;
    bool OnlyMyData = true;
    Category* ChosenUser = nullptr;
    int ChosenUserGid = -1;
    // The document's MergeCount when ChosenUserGid last followed a merge's renames.
    int32_t MergesFollowed = 0;
    Plan* PendingTask = nullptr;
    // Panels of other forms shown inside this window, with the parents they came from.
    QPointer<QWidget> HostedPanel, HostedPanelParent;
    // Holds the hosted panel below the view bar; it scrolls when the window is smaller than the
    // panel (a small screen).
    QScrollArea* HostedArea = nullptr;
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
    int SyncInterval = 300000;

    // The names of views 0-8, for the Back button.
    std::array<AnsiString, 9> ViewNames;

    TQNTResizeListener ResizeListener{this};

    // Components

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

    QWidget* ClientArea;
    QWidget* ViewPanel;
    QLabel* ViewCap;
    QWidget* Panel1;
    QPushButton *ExtraNav, *BackButton, *ToMainButton;
    QWidget* AdminPanel;
    QToolButton *GraphsBtn, *AddTimeBtn, *EditFilterBtn;
    QLabel *SessionL, *TimeL, *FilterCap, *FilterDescr;
    QPushButton* StartStopBut;
    QWidget* FilterPanel;
    QPushButton* GraphsBut3;
    QToolButton* EditFilter3;
    QLabel *FilterCap3, *FilterDescr3;
    QWidget* TimeLogPanel;
    QLabel* Label8;
    // The filter panel's quick ranges: today, this week, all time.
    QToolButton *TimeDay, *TimeWeek, *TimeAll;
    QPushButton *Minimize, *CloseZor;
    QWidget* TimeEntryPanel;
    QLabel *Label1, *Label2, *Label3;
    QPushButton* AddButton;
    QWidget* CalendarPanel;
    QCheckBox* OnlyMe;
    QRadioButton *ShowTimeSp, *ShowTasks;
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

    // Views: switching between them and the window's own views (TQNTSwitch.cpp, TQNTViews.cpp)

    // Asks for view `id` once the current event is handled; GoToView forgets the back history
    // when the view changes, GoToViewPush remembers the view being left.
    void GoToView(int id);
    void GoToViewPush(int id);
    // The same at once.
    void JumpToView(int id);
    void PushToView(int id);
    // Build and tear down the view CurrentView. Hiding a view that is not built does nothing.
    void ShowView();
    void HideView();
    void UpdateBackButton();
    // The window-level keys; true when the key was used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void BackButtonClick();
    void GoToTaskClick(Plan* task);

    void AddSubcategoryIn(CatSys* system);
    void StartTimeChoiceChange();
    void CalendarSelectCell(int column, int row);
    void ShowDaySessions(TDateTime day);

    // The area below the top panels where the views place their panels.
    QWidget* ViewArea = nullptr;
    std::vector<int> ViewHistory;
    // The shared 16 x 16 pictures of the lists and buttons.
    std::unique_ptr<TImageList> ImageStore;
    TImageList* Images = nullptr;
    TQNTSelectionListener SelectionListener{this};
    std::unique_ptr<QNTView> DocView;
    // Answers the views' requests (views/MainWindowServices.h) while the window lives.
    std::unique_ptr<QNTServices> Services;
    // The day last opened in a calendar (0: none).
    TDateTime CalendarDate = 0;
    QAction* Related1 = nullptr;
    // The home screen and the start-up form, hosted by views 2 and 30 (null until they exist).
    HostedForm* HomeScreen = nullptr;
    HostedForm* StartUpForm = nullptr;
    std::vector<LxSplitter*> TreeSplitters;
    SessionCtrl* SessionListCtrl = nullptr;
    PlanCtrl* TaskListCtrl = nullptr;
    RTStat* LiveStats = nullptr;
    ZorCalendar* CalendarCtrl = nullptr;
    QTabWidget* ManualPages = nullptr;
    TimeSpCtrl* DayList = nullptr;
    QWidget* SessionsPanel = nullptr;
    // The keepers the view shown made; deleting one deletes its list panel and list.
    std::vector<std::unique_ptr<VorListPanel>> OwnedKeepers;
    // Other controls the view shown made (labels, pictures); destroyed when it is hidden.
    std::vector<QPointer<QWidget>> ViewWidgets;
    // Categories, by object id, that the trees of the next view shown select.
    std::vector<int32_t> PendingTreeSelection;
    // Components of the view panels.
    QMenu* Add;
    QAction* Addplan;
    QPushButton* Start2;
    QLabel* TimeLabel;
    QWidget* RunningPanel;
    QPushButton* StopBtn;
    QLabel* TimeLabelRunning;
    TDateTimeChoice *StartDateChoice, *StartTimeChoice, *StopTimeChoice;
    QLabel* LengthAddL;

    // Timesheets view (TQNTTimesheets.cpp)

    // Every change of a detail level, the date or the number of weeks (the sender), and the
    // view's build (the window as sender): the period line is written and the sheet rebuilt.
    void TimesheetSettingsChanged(QObject* sender);

    // The view's sheet; null while the view is not shown.
    TimeSheetCtrl* TimesheetList = nullptr;
    // Per category system the detail level chosen, -1 for a users system left out.
    std::vector<int> DetailLevels;
    int TimesheetWeeks = 1;
    // The date field; null until the view is complete and after it was hidden.
    TDateTimeChoice* PeriodDateChoice = nullptr;
    QLabel* PeriodLabel = nullptr;

    // Calendar and to-do views (TQNTCalendarView.cpp, TQNTTodoViews.cpp)

    void PrevMonthClick();
    void NextMonthClick();

    QLineEdit* NewTodoDescrEdit = nullptr;
    TDateTimeChoice* NewTodoDueDate = nullptr;

    // Related files, session list and activity views (TQNTRelated.cpp, TQNTActivity.cpp)

    void ActivityExportClick();
    void TimeDayClick();
    void TimeWeekClick();

    // The list of view 10 while it is shown.
    FilesCtrl* RelatedFilesList = nullptr;
    // Carries the related-files view's add and edit commands; made when the view is first shown.
    std::unique_ptr<TExtraForm> ExtraForm;
    // View 12: its bar above the filter panel and its list, which its keeper owns; both null
    // while the view is not shown.
    QWidget* ActivityBar = nullptr;
    TCatStat* ActivityStat = nullptr;
    QComboBox* PeriodKindBox = nullptr;
    QComboBox* DisplayModeBox = nullptr;
    QPushButton* ActivityExport = nullptr;

    // Session commands, running-time display, filter label (TQNTSessions.cpp)

    // Starts a running session on the start categories; refused (with a message) when a
    // category system has none.
    void StartSession();
    // Stops the running session, when there is one, and puts the window in the idle state.
    void StopSession();
    void ShowRunningState();
    // True when every category system has a start category; otherwise names the first one
    // without in a box with `caption`, focuses its list and returns false.
    bool CheckCategorisation(const AnsiString& caption);
    void StartClick();
    void StopClick();
    // The manual-session dialog. From the tool bar's button it acts only while that bar shows;
    // from a menu or a list (`fromButton` false) always.
    void AddManualClick(bool fromButton = false);
    void AddButtonClick();
    // Opens the edit dialog of `session`; it applies its changes itself.
    void EditSession(Period* session);
    void TimerTimer();
    void AppActivate();
    void AppDeactivate();
    void UpdateFilterLabel();
    void EditFilterBtnClick();
    void ShowCategoryInTree(Category* category);
    void SelectTaskCategories(Plan* task);
    void TreeCategoryToTodo(Plan* task);

    // Ticks of the one-second timer, modulo 16: the slower refresh runs when it comes to 1.
    int TickCounter = 0;
    // The status line naming the categories in use (hidden; kept up to date all the same).
    QWidget* TimePanel = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* SelectionL = nullptr;
    QLabel* SessionDescr = nullptr;

    // File commands, automatic save and leaving a project (TQNTFile.cpp, TQNTLeave.cpp)

    void FileClick();
    void OpenClick();
    // Runs the leave steps, then loads `path`; a file that cannot be loaded is reported and the
    // previous project (or a new default one) takes its place.
    void OpenProjectFile(const AnsiString& path);
    void SaveClick();
    // True when the project was written under the chosen name.
    bool SaveAsClick();
    void NewClick();
    void EditCatSysClick();
    void OpenXmlClick();
    void RebuildRecentMenu();
    void SyncTimerTimer();
    // The tray's balloon with a warning; every balloon's request is kept in LastBalloon.
    struct BalloonRequest {
        AnsiString Title;
        AnsiString Text;
        int Seconds = 0;
    };
    void ShowTrayBalloon(const AnsiString& title, const AnsiString& text, int seconds);
    // The folder of rescue files of projects that were never saved.
    static AnsiString RescueFolder();
    // `path` lies in the rescue folder.
    static bool IsRescueFile(const AnsiString& path);
    void BackupTimerTimer();
    QTimer* BackupTimer = nullptr;

    void SaveBeforeLeaving();
    void ExitWithoutStopClick();

    int SyncFailures = 0;
    BalloonRequest LastBalloon;
    int BalloonCount = 0;
    // The rescue file of the unnamed project shown (empty until one is written).
    AnsiString RescueFile;
    bool HasUnsavedWork() const { return Document.IsModified() || UnsavedProject; }
    QAction* ExitWithoutStop = nullptr;
    // Set only on the way out by the keep-running close commands.
    static inline bool KeepSessionRunning = false;

    // Help and export commands
    QMenu* Help1 = nullptr;
    QAction* Contents = nullptr;
    QAction* Opentutorial1 = nullptr;
    QAction* ExportXML = nullptr;
    QAction* ExporttoXMLsum = nullptr;
    QAction* SaveNew = nullptr;
    QAction* PrintSetup1 = nullptr;
    // The application's help request: HELP_CONTEXT starts the viewer with `data`; the platform's
    // own help is never called (callHelp cleared). Always true.
    static constexpr uint16_t HELP_CONTEXT = 1;
    // The help context of `control` or of its nearest parent that has one; 0 for none.
    static int HelpContextOf(const QWidget* control);
    void ContentsClick();
    void Opentutorial1Click();
    void ExportXMLClick();
    void ExporttoXMLsumClick();
    void SaveNewClick();

    // Tray icon, reminders and the timer window (TQNTTray.cpp)

    // The tray menu opens: the recently used category selections are offered again.
    void TrayPopupPopup();
    // Starts a session on the selection of entry `position` of the last opening, stopping a
    // running one first. An entry whose categories are gone is refused with a message.
    void TrayEntryClick(int position);
    void TrayStopClick();
    // Shows the window again and takes the icon out of the notification area.
    void OpenZorvikwindow1Click();
    void CloseZorvik1Click();
    void TrayUpdateTimerTimer();
    void traytimerTimer();
    void BalloonRemoverTimer();
    // The tray and timer-window commands wait while a dialog of the program waits for the user.
    static bool TrayCommandsBlocked();
    // The icon shown for a balloon only goes again.
    void BalloonIconRemoverTimer();

    // One recently used category selection of the tray menu. The categories are kept by
    // object id (0: none in that system), so an entry outlives a change of the project.
    struct TrayEntry {
        std::vector<int32_t> Gids;
        int UseCount = 0;
        int Position = 0;
    };
    std::deque<TrayEntry> TrayEntries;
    std::unique_ptr<TrayIcon> tray;
    std::unique_ptr<TTimerF> TimerF;
    QTimer* traytimer = nullptr;
    QTimer* BalloonRemover = nullptr;
    QTimer* TimerTop = nullptr;
    // Takes the icon away again after a balloon that showed it beside the window.
    QTimer* BalloonIconRemover = nullptr;
    // The notice that stands in for balloons where the desktop has no notification area.
    QWidget* NoticePanel = nullptr;
    QLabel* NoticeText = nullptr;

    // Example projects (TQNTExamples.cpp)

    // Where example `index` (0-2) is kept: "examples/" of the settings folder.
    static AnsiString ExampleFilePath(int index);
    // Makes example `index` when its file is missing (the draws go on from where they are),
    // then opens it as the current project.
    void OpenExampleFile(int index);
    QMenu* Openexamplefile1 = nullptr;
    QAction *openexample1 = nullptr, *openexample2 = nullptr, *openexample3 = nullptr;

    // Tips of the day, the start-up form and the about box (TQNTTips.cpp)

    QAction* Showtip1 = nullptr;
    QAction* About = nullptr;
    QTimer* TipTimer = nullptr;
    // Made at the first tip shown, then only shown and hidden.
    class TTipForm* TipForm = nullptr;
    // The start-up form whose panel view 30 shows.
    std::unique_ptr<class TStartUpF> StartUpScreen;

    // Report windows (TQNTReports.cpp)

    // The statistics window, when the clicked button's panel is showing.
    void GraphsBtnClick(QWidget* sender);
    // The session list window on a category's own sessions, or on the sessions of a day.
    void ListCategorySessions(Category* category);

protected:
    // The window messages of view switching
    bool event(QEvent* event) override;
    // Every hint of the program goes through ShowHintHandler.
    bool eventFilter(QObject* target, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A minimised window goes to the notification area
    void changeEvent(QEvent* event) override;

private:
    // The document's observers act for the window.
    friend class QNTView;
    friend class TQNTSelectionListener;

    // Stores "options.ini" and "settings.dat" now; a failure is shown, not thrown.
    void StoreSettings();
    // Shows the hint of `control` at `where` (screen position) for 10 seconds, wrapped when it
    // is wider than 350 pixels. False when the control has no hint.
    bool ShowHintHandler(QWidget* control, const QPoint& where);
    // Places `control` at x + gap and moves x past it.
    void PlaceRight(QWidget* control, int& x, int gap);
    // Gives hosted panels back to the forms they came from.
    void FormClose();

    // Project (the start only; the file commands build on these)

    // Sets the window's title: the application title (the product, and while a session runs
    // what it records), then the project's file or the name of an unnamed project.
    void ShowWindowTitle();
    // Keeps the normal window bounds for the settings (not while maximized or being restored).
    void StoreWindowBounds();

    // Layout

    // The filter labels take the width their tool bar leaves them; run whenever a bar's width
    // changes, as the bars are laid out after the window.
    void FitFilterLabels();
    void AdjustLayoutBlocks();
    // The stored settings as the settings code reads and writes them, and back.
    MainWindowSettings CollectSettings() const;
    void TakeSettings(const MainWindowSettings& settings);

    // The window's own state

    AnsiString ProjectFilter;
    AnsiString PortableAppDir;
    // The product word, and while a session runs the "busy" text and its categories.
    AnsiString ApplicationTitle;
    bool NoSettingsSave = false;
    Bounds WindowBounds;
    bool RestoringBounds = false;
    uint8_t ReservedSettingsByte = 1;
    bool TimerTopVisible = false;
    static constexpr int DefaultTimerX = 400, DefaultTimerY = 3;
    int TimerTopX = DefaultTimerX;
    int TimerTopY = DefaultTimerY;

    // Components

    QAction *OpenZorvikwindow1, *CloseZorvik1;
    QFrame *Bevel1, *Bevel2;

    // Views: switching between them and the window's own views (TQNTSwitch.cpp, TQNTViews.cpp)

    // Returns to the last remembered view; nothing when there is none.
    void GoBack();
    void SwitchView(int id);
    bool ViewIsBuilt() const { return ViewBuilt; }
    void ShowExtraNav(const AnsiString& caption, int view);
    void HideExtraNav();
    void ArrangeNavButtons();
    void ShowAdminMenuItems(bool visible);
    // Places the navigation buttons' panel at the right end of the title bar.
    void PlaceNavPanel();
    // The name the Back button gives view `id`.
    AnsiString ViewName(int id) const;
    // What the document's observer does on every change of the document.
    void OnDocumentChanged();
    // The category ChosenUserGid names when it is a live category of the users system, else null.
    Category* LiveChosenUser() const;
    // The tree selection changed.
    void SelectionChangedInTrees();
    void CenterHostedPanel();
    // The hosted panel in the middle of its sheet, or at its top left where the sheet scrolls.
    void PlaceHostedPanel();
    void ShowDuePanel();
    void ShowSessionsPanel();
    void RemoveExtraPanels();
    // The View menu's extra panels: each switches its option and rebuilds the view.
    void ExtraDue1Click();
    void ExtraSessionC1Click();
    void ToViewTag(QAction* item);
    void ToMainButtonClick();
    void ExtraNavClick();
    void Main1Click();
    void GoToTimeRecordingClick();
    // The window's own views.
    void BuildSplitPanels(bool withLower);
    void BuildCategoryTrees(QWidget* parent, int mode, bool includeUsers);
    int BuildCategoryLabels(QWidget* parent, int left, int top, int imageIndex);
    QLabel* AddLabel(QWidget* parent, int x, int y, const AnsiString& text);
    void SetTreeValueKind(int kind);
    void AddSubcategoryMenuClick(QAction* item);
    void StartDateChoiceChange();
    void CalendarDateChanged();
    void WMManualToday();
    // Brings the window back from being minimised or hidden, to the front and active.
    void WMShowMain();
    // Registers a list of the view shown: the keeper gets `slot` and joins the view's keepers
    // and `widthGroup` (the trees' or the lists' proportional widths; null: neither); the view
    // owns it until it is hidden.
    VorListPanel* AddListKeeper(ColListCtrl* list, QWidget* host, int slot,
                                std::vector<LayoutKeeper*>* widthGroup);
    int ExtraNavView = 11;

    // Timesheets view (TQNTTimesheets.cpp)

    void ShowTimesheetView();
    void HideTimesheetView();
    // The view's title, naming the chosen user whose hours the sheet shows.
    void ShowTimesheetCaption();
    // Makes the settings panel's controls: a detail level for each category system shown (the
    // level in `kept` for a system shown before, else the default), the date and the weeks.
    void BuildTimesheetSettings(const std::map<int32_t, int>& kept, TDateTime date);
    // After a change of the document: the settings panel is made again, keeping what was
    // chosen, when the systems it offers detail levels for are no longer those of the document
    // (a system added or gone, renamed, or the chosen user gone or back).
    void FollowTimesheetSystems();
    // Per category system, by id and name, whether it gets a detail level now.
    struct TimesheetSystem {
        int32_t Gid;
        AnsiString Name;
        bool Shown;
        bool operator==(const TimesheetSystem&) const = default;
    };
    std::vector<TimesheetSystem> TimesheetSystemsNow() const;
    // The systems the settings panel was made for.
    std::vector<TimesheetSystem> TimesheetSystems;
    void TimesheetSaveClick();
    void TimesheetPrintClick();

    // Calendar and to-do views (TQNTCalendarView.cpp, TQNTTodoViews.cpp)

    // Connects the calendar's and the to-do views' panels and makes their fields.
    void SetUpCalendarView();
    void SetUpTodoViews();
    void ShowCalendarView();
    void HideCalendarView();
    void ShowTodoView();
    void HideTodoView();
    void ShowAddTodoView();
    void HideAddTodoView();
    // "Only show my data" of the calendar and the to-do list: with a chosen user, only that
    // user's sessions and to-dos pass the filter; every view is told.
    void SetOnlyMyData(bool on);
    void OnlyMeClick();
    void ShowTimeSpClick();
    void ShowTasksClick();
    // Moves the calendar's day by whole months; nothing without a calendar.
    void StepCalendarMonths(int months);
    void OnlyMe2Click();
    void ShCompletedClick();
    void TaskAddBClick();
    // Time recording for the selected to-do, refused for a to-do of another user.
    void TimeRecOnTaskClick();
    void Hidecompletedtasks1Click();
    // Asks, then adds the to-do described by the add to-do view's fields.
    void AddTodoClick();
    void LayOutTodoPanels();

    // Related files, session list and activity views (TQNTRelated.cpp, TQNTActivity.cpp)

    void ShowRelatedFilesView();
    void HideRelatedFilesView();
    void ShowSessionListView();
    void HideSessionListView();
    void ShowActivityView();
    void HideActivityView();
    // The activity view's boxes: the category system shown, days or weeks, hours or bars.
    void ActivityCatSysChange(QComboBox* sender);
    void ActivityPeriodChange(QComboBox* sender);
    void ActivityDisplayChange(QComboBox* sender);
    // The quick-range buttons show whether the date filter is today, this week or all time.
    void UpdateQuickRangeButtons();
    // Sets the date filter to `mode` while the filter panel shows; every view follows.
    void SetQuickRange(uint8_t mode);
    // Connects the quick-range buttons (BuildViewComponents).
    void SetUpQuickRanges();
    // Lines up the filter panel's buttons and labels, leaving out hidden quick-range buttons.
    void PlaceFilterPanelControls();

    // Session commands, running-time display, filter label (TQNTSessions.cpp)

    // Builds the hidden status line and connects the session and filter commands, the
    // one-second timer and the application's activation.
    void SetUpSessionCommands();
    // Appends each system's start category to the item's references.
    void SelectionToNewSession(Booked* item);
    void StartStopButClick();
    void Start2Click(QWidget* sender);
    void RefreshLiveFigures();
    void UpdateTimeLabels(const AnsiString& text);
    void UpdateAppTitle();
    void UpdateSelectionCaption();
    void DescribeSelection();
    void RefreshSelection();
    void TimeAllClick();
    void SelectionLClick();
    void Panel4Resize();
    void ShowBookedInTrees(Booked* item);
    void ShowRunningSessionInTrees(bool show);

    // File commands, automatic save and leaving a project (TQNTFile.cpp, TQNTLeave.cpp)

    // Connects the File menu, the automatic save and the close commands, and lets the document
    // tell of a cut-short file through a message box.
    void SetUpFileCommands();
    void PrepareOpen();
    void FinishOpen();
    // Loads the project file; a failure propagates as Exception.
    void LoadAndRefresh(const AnsiString& path);
    // Names the project after the file just loaded; a rescue file's project stays unnamed and
    // unsaved, kept by that file.
    void TakeLoadedName(const AnsiString& path);
    void RefreshAfterLoad();
    void RecoverFailedLoad(const AnsiString& message);
    // Saves the open project (an unnamed one with unsaved records into its rescue file); false
    // after a failure, whose message goes to `failure` and, with `show`, into a message box.
    bool SaveQuietly(bool show, AnsiString* failure);
    void ImportXmlFile(const AnsiString& path);
    void RecentFileClick(QAction* item);
    // Puts unsaved records where the next start finds them: the project's crash backup when it
    // holds them, otherwise a rescue project file in the settings folder. The file that holds
    // them heads the recent files and becomes the next start's project.
    void KeepUnsavedRecords();
    // Deletes a rescue file whose project was saved elsewhere or discarded, and forgets it.
    void DiscardRescueFile(const AnsiString& path);
    // Unsaved records reach the crash backup (a named project) or the rescue file (an unnamed
    // one) at most two seconds after a change, so a crash or a killed process loses none.
    void ScheduleBackup();
    // Asks whether to open a rescue file that no recent-file entry knows (left by a crash).
    void OfferRescuedProjects();
    // The leave steps and the close commands.
    void ConfirmRunningSession();
    void FormCloseQuery();
    void ExitClick();
    void CloseZorClick();
    void MinimizeClick();
    bool SyncReporting = false;
    // The project's content is held by no file although nothing is pending (its category
    // systems were edited); cleared whenever the caption changes.
    bool UnsavedProject = false;

    // Tray icon, reminders and the timer window (TQNTTray.cpp)

    // Makes the tray icon, its timers and the timer window, and connects their commands.
    void SetUpTray();
    // Whether a minimised window goes to the notification area instead of the task bar.
    bool MinimizesToTray() const;
    // Hides the window into the notification area, its icon shown.
    void HideInTray();
    // The window went to the notification area.
    void trayMinimizeToTray();
    // The timer window shows the running session's time (nothing when none runs).
    void UpdateTopTimer();
    void MenuTopTimerClick();
    // Shows a balloon from the icon; without a notification area, a notice in the window.
    void PresentBalloon(const AnsiString& title, const AnsiString& text, int seconds, bool warning);
    void HideNotice();
    // The icon's hint and the timer window's: the application title.
    void ShowTrayHint();
    bool IconForBalloonOnly = false;

    // Example projects (TQNTExamples.cpp)

    // Makes every missing example from its template with a fixed seed, so first starts make the
    // same projects; a failure is reported once. Sets ExamplesGenerated either way.
    void RegenerateExampleFiles();
    void Regenerateexamplefiles1Click() { RegenerateExampleFiles(); }

    // Tips of the day, the start-up form and the about box (TQNTTips.cpp)

    // At the first showing of the window: a tip due today is shown shortly after, unless the
    // start-up view is up.
    void FirstShowing();
    void TipTimerTimer();
    // Shows the tip form with the current tip (Help > Show tip).
    void Showtip1Click();
    void AboutClick();

    // Report windows (TQNTReports.cpp)

    void ShowDaySessionList(TDateTime day);

    // Help and export commands

    // Starts the help viewer of the current language with `id`; a running viewer takes it over.
    void LaunchHelp(int id);
    bool AppHelp(uint16_t command, int64_t data, bool& callHelp);
    void PrintSetup1Click();
    enum class ExportScope { Cancelled, Filtered, Everything };
    void SetUpHelpAndExportCommands();
    void SetUpExampleCommands();
    void SetUpTipCommands();
    bool FirstShowingDone = false;
    // Asks whether an active filter applies to an export; no question without one.
    ExportScope ConfirmExportScope();
    // F1 on any control of the program; true when the key was F1.
    bool HelpKeyPressed(QObject* target, QEvent* event);
    void ExportXml(bool summary, ExportScope scope);
    void BuildMenus();
    void BuildPanels();
    void SelectStartLanguage();
    void ApplyStoredBounds();
    void OpenStartProject();
    void StartTimers();
    void CloseHelpViewer();

    bool StateSaved = false;

    // Building, showing and hiding the window's own views
    void BuildViewComponents();
    // Places the menu bar, the top panels and the view area at the window's present size, also
    // while the window is not shown.
    void LayOutClientArea();
    void DispatchShowView();
    void DispatchHideView();
    void DestroyViewControls();
    void HostPanel(HostedForm* form);
    void ReturnHostedPanels();
    void UpdateMinimumSize();
    // The home screen's panel as the least size, but never more than `area` holds with `frame`.
    void FitMinimumSize(const QMargins& frame, const QRect& area);
    void ShowAdminView();
    void HideAdminView();
    void ShowTimeRecordingView();
    void HideTimeRecordingView();
    void ShowMainView();
    void HideMainView();
    void ShowManualEntryView();
    void HideManualEntryView();
    void ShowStatisticsView();
    void HideStatisticsView();
    void ShowStartUpView();
    void HideStartUpView();
    // A view's show operation ran (its controls may exist), and its stored layout was restored.
    bool ViewBuilt = false;
    bool LayoutRestored = false;
    // The id of the view whose controls exist.
    int BuiltView = -1;
    // The button Escape presses.
    QPushButton* CancelButton = nullptr;
    // The window's colour before a hosted panel lent it its own.
    bool HostedColour = false;
};

// The main window while it exists; set as soon as its construction starts.
extern TQNT* _QNT;
