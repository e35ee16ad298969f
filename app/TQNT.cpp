#include "app/TQNT.h"

#include "app/AppTips.h"
#include "app/LayoutScaling.h"
#include "app/ModalForms.h"
#include "app/ProductNames.h"
#include "app/QNTServices.h"
#include "app/StartDialogs.h"
#include "app/StartLanguage.h"
#include "app/StartPaths.h"
#include "app/TMain.h"
#include "app/TStartUpF.h"
#include "app/TTimerF.h"
#include "document/CatSys.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/IniFile.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Hints.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TrayIcon.h"
#include "services/core/Languages.h"
#include "services/core/OptionsFile.h"
#include "services/core/SettingsFile.h"
#include "services/core/SettingsFolder.h"
#include "services/gui/AppText.h"
#include "services/gui/LanguagesGui.h"
#include "services/gui/OneInstance.h"
#include "services/gui/TChooseLan.h"
#include "views/TCatTree.h"
#include "views/TExtraForm.h"
#include "views/VorListPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

TQNT* _QNT = nullptr;

namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

// A top panel of the client area: hidden until a view shows it; its children are placed by
// hand (PlaceRight), so it has a fixed height and no layout.
QWidget* TopPanel(QWidget* parent, const char* name, int height) {
    auto* panel = Named(new QWidget(parent), name);
    panel->setFixedHeight(height);
    panel->hide();
    return panel;
}

int TextWidth(const QWidget* widget, const QString& text) {
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

} // namespace

void TQNTResizeListener::Update(doc*) {
    Window->StoreSplitLayout();
}

void TQNTResizeListener::DocDestroyed(doc*) {}

// Set first, as the rest of the program finds the window through it even during its start.
TQNT::GlobalPointer::GlobalPointer(TQNT* window) : Window(window) {
    _QNT = window;
    // File dialogs start beside the open project.
    SetDocumentFileSource([window] { return window->ProjectFileName; });
}

TQNT::GlobalPointer::~GlobalPointer() {
    // A window that is gone must not be found by a second start.
    SingleInstance.Release();
    if (_QNT == Window) {
        _QNT = nullptr;
        SetDocumentFileSource({});
    }
}

TQNT::TQNT(QWidget* owner, StartInfo start) : QMainWindow(owner) {
    setObjectName("QNT");
    ApplicationTitle = ProductName;
    setWindowTitle(ToQt(ProductName));
    // Arial of 11 pixels: 8 points at 96 dpi.
    setFont(MakeFont("Arial", 8));

    for (int id = 0; id < 9; ++id)
        ViewNames[static_cast<size_t>(id)] = DefaultViewNames[id];
    // Known before the views' components are made: the pictures are read from there.
    ProgramFolder = WithTrailingSeparator(start.ProgramFolder);

    BuildMenus();
    BuildPanels();
    BuildViewComponents();
    resize(617, 689 + MainMenu1->sizeHint().height());

    // Created stopped: nothing may tick while the document is half loaded or a start-up
    // question is open. StartTimers switches them on at the end.
    Timer = Named(new QTimer(this), "Timer");
    Timer->setInterval(1000);
    SyncTimer = Named(new QTimer(this), "SyncTimer");
    SyncTimer->setInterval(300000);
    TrayUpdateTimer = Named(new QTimer(this), "TrayUpdateTimer");
    TrayUpdateTimer->setInterval(1800000);
    SetUpSessionCommands();
    SetUpFileCommands();
    SetUpHelpAndExportCommands();
    SetUpCalendarView();
    SetUpTodoViews();
    SetUpTray();
    SetUpExampleCommands();
    SetUpTipCommands();

    OneInstancePerSettingsLoc = ReadOneInstancePerSettingsLoc();
    if (OneInstancePerSettingsLoc)
        SingleInstance.RegisterInstance(MainInstanceName(), WindowHandle(this));

    NoSettingsSave = false;
    DocView = std::make_unique<QNTView>(&Document, this);
    Services = std::make_unique<QNTServices>(*this);
    PendingTask = nullptr;
    ChosenUser = nullptr;
    ChosenUserGid = -1;
    OnlyMyData = true;
    CurrentView = 2;
    ShowStartUpScreen = true;
    AfterStartUpView = 2;
    ResetSplitSizes();
    WindowBounds = Bounds{};

    const std::pair<QAction*, const char*> shortcuts[] = {
        {Main1, "Ctrl+1"},  {TimeRec1, "Ctrl+2"}, {Manual1, "Ctrl+3"},     {Calendar1, "Ctrl+4"},
        {Todo1, "Ctrl+5"},  {Session1, "Ctrl+6"}, {Timesheets1, "Ctrl+7"}, {Activity1, "Ctrl+8"},
        {Stats1, "Ctrl+9"}, {Admin1, "Ctrl+0"}};
    for (const auto& [item, keys] : shortcuts)
        item->setShortcut(QKeySequence(keys));

    SyncInterval = SyncTimer->interval();
    SeedRandomFromClock();
    qApp->installEventFilter(this);

    SessionRunning = false;
    SettingsDatFile = SettingsDatPath();
    LanguageChoice = ReadLanguageChoice();

    ShowLanguageErrorsInDialogs(AppLanguages);
    AppLanguages.LoadLanguages(ProgramFolder + "languages/");
    SelectStartLanguage();
    ApplyLanguage();
    // The category and task dialogs are made once the texts are there
    CreateStartDialogs(this);

    MainWindowSettings stored = CollectSettings();
    LoadSettings(stored);
    TakeSettings(stored);
    Document.CalcFilterDays();

    ExtraDue1->setChecked(ShowDue);
    ExtraSessionC1->setChecked(ShowSessions);
    MenuTopTimer->setChecked(TimerTopVisible);
    // The timer window where it was left, unless that place is on no screen there is now (a
    // monitor taken away): then where it starts by default, so that it can be seen.
    if (!BoundsFitScreens(QRect(QPoint(TimerTopX, TimerTopY), TimerF->size()),
                          ScreenGeometries())) {
        TimerTopX = DefaultTimerX;
        TimerTopY = DefaultTimerY;
    }
    TimerF->move(TimerTopX, TimerTopY);
    if (TimerTopVisible)
        TimerF->show();

    _Main = new TMain(this);
    HomeScreen = _Main;

    StartUpScreen = std::make_unique<TStartUpF>(this);
    StartUpForm = StartUpScreen.get();

    if (CurrentView != 0 && CurrentView != 1 && CurrentView != 2)
        CurrentView = 2;
    // A project named on the command line is how the user chose to begin: the window shows it,
    // not the page that asks how to begin.
    if (ShowStartUpScreen && start.Parameters.empty())
        CurrentView = 30;

    if (!SettingsFolder().empty()) {
        Document.OpenActiveFolder(SettingsFolder());
        // Only the folder's owner may leave a session running when it closes.
        if (!Document.Active->IsOwner())
            CloseZor->hide();
    }

    if (LayoutCatSysCount == 0)
        LayoutCatSysCount = static_cast<int>(LayoutBlocks.size()) - 2;

    if (ExamplesGenerated < 1)
        RegenerateExampleFiles();

    if (!start.Parameters.empty())
        StartFile = start.Parameters.front();

    Document.SetHideCompletedTasks(HideCompletedTasksOption);
    Hidecompletedtasks1->setChecked(HideCompletedTasksOption);

    ApplyStoredBounds();
    OpenStartProject();
    // The first view shows the selection and the filter at once, and the recent files are
    // offered whatever project the start opened.
    RefreshSelection();
    if (!CatTrees.empty() && CatTrees.front()->focusPolicy() != Qt::NoFocus)
        CatTrees.front()->setFocus();
    RebuildRecentMenu();

    if (TrayStart)
        setWindowState(windowState() | Qt::WindowMinimized);
    else if (StartMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    // The end of the desktop session may end the process without closing the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            Guarded([this](QSessionManager&) { SessionEnding(); }));

    StartTimers();
    StartFinished = true;
}

TQNT::~TQNT() {
    SaveStateOnExit();
}

void TQNT::BuildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");

    File = AddMenu(MainMenu1, "File", "&File");
    New = AddItem(File, "New", "&New");
    Open = AddItem(File, "Open", "&Open...");
    OpenRecent = File->addMenu("Open &recent file");
    OpenRecent->setObjectName("OpenRecent");
    OpenRecent->menuAction()->setObjectName("OpenRecent");
    OpenRecent->menuAction()->setVisible(false);
    OpenXml = AddItem(File, "OpenXml", "Open &XML...");
    Save = AddItem(File, "Save", "&Save");
    Save->setShortcut(QKeySequence("Ctrl+S"));
    SaveAs = AddItem(File, "SaveAs", "Save &as...");
    File->addSeparator();
    EditCatSys = AddItem(File, "EditCatSys", "Edit category systems...");
    File->addSeparator();
    Exit = AddItem(File, "Exit", "E&xit");

    Edit1 = AddMenu(MainMenu1, "Edit1", "&Edit");
    Undo1 = AddItem(Edit1, "Undo1", "&Undo");
    Undo1->setShortcut(QKeySequence("Ctrl+Z"));
    Undo1->setEnabled(false);

    // Hidden: time is recorded with the views' buttons. Its F8 (add a session) lives on the
    // window, as a hidden menu's items take no keys.
    Session = AddMenu(MainMenu1, "Session", "&Session");
    Session->menuAction()->setVisible(false);
    Start = AddItem(Session, "Start", "&Start");
    Stop = AddItem(Session, "Stop", "St&op");
    Stop->setEnabled(false);
    AddManual = AddItem(Session, "AddManual", "&Add session...");
    addAction(AddManual);

    View3 = AddMenu(MainMenu1, "View3", "&View");
    const std::pair<QAction**, std::pair<const char*, const char*>> views[] = {
        {&Main1, {"Main1", "Main"}},
        {&TimeRec1, {"TimeRec1", "Time recording"}},
        {&Manual1, {"Manual1", "Time entry"}},
        {&Calendar1, {"Calendar1", "Calendar"}},
        {&Todo1, {"Todo1", "To-do list"}},
        {&Session1, {"Session1", "Session list"}},
        {&Timesheets1, {"Timesheets1", "Timesheets"}},
        {&Activity1, {"Activity1", "Activity"}},
        {&Stats1, {"Stats1", "Statistics"}},
        {&Admin1, {"Admin1", "Administration"}}};
    for (const auto& [member, names] : views) {
        *member = AddItem(View3, names.first, names.second);
        (*member)->setCheckable(true);
    }
    View3->addSeparator();
    Additional1 = View3->addMenu("Additional");
    Additional1->setObjectName("Additional1");
    Additional1->menuAction()->setObjectName("Additional1");
    MenuTopTimer = AddItem(Additional1, "MenuTopTimer", "Timer");
    ExtraDue1 = AddItem(Additional1, "ExtraDue1", "Due");
    ExtraSessionC1 = AddItem(Additional1, "ExtraSessionC1", "Sessions");
    for (QAction* item : {MenuTopTimer, ExtraDue1, ExtraSessionC1})
        item->setCheckable(true);

    Extra = AddMenu(MainMenu1, "Extra", "E&xtra");
    Hidecompletedtasks1 = AddItem(Extra, "Hidecompletedtasks1", "Hide completed tasks");
    Hidecompletedtasks1->setCheckable(true);
    Extra->addSeparator();
    Defaultlayout = AddItem(Extra, "Defaultlayout", "Restore default layout");
    EditSettings = AddItem(Extra, "EditSettings", "Edit settings...");
    connect(Defaultlayout, &QAction::triggered, this, Guarded([this] { DefaultlayoutClick(); }));
    connect(EditSettings, &QAction::triggered, this, Guarded([this] { EditSettingsClick(); }));

    TrayPopup = Named(new QMenu(this), "TrayPopup");
    OpenZorvikwindow1 = AddItem(TrayPopup, "OpenZorvikwindow1", "Open Zorvik window");
    CloseZorvik1 = AddItem(TrayPopup, "CloseZorvik1", "Close Zorvik");
}

void TQNT::BuildPanels() {
    ClientArea = Named(new QWidget(this), "ClientArea");
    setCentralWidget(ClientArea);
    auto* column = new QVBoxLayout(ClientArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ViewPanel = TopPanel(ClientArea, "ViewPanel", 30);
    ViewCap = Named(new QLabel(ViewPanel), "ViewCap");
    ViewCap->move(8, 6);
    Panel1 = Named(new QWidget(ViewPanel), "Panel1");
    auto* navigation = new QHBoxLayout(Panel1);
    navigation->setContentsMargins(0, 2, 4, 2);
    ExtraNav = Named(new QPushButton(Panel1), "ExtraNav");
    BackButton = Named(new QPushButton("To previous", Panel1), "BackButton");
    ToMainButton = Named(new QPushButton("To main", Panel1), "ToMainButton");
    for (QPushButton* button : {ExtraNav, BackButton, ToMainButton})
        navigation->addWidget(button);
    ExtraNav->hide();
    BackButton->hide();

    AdminPanel = TopPanel(ClientArea, "AdminPanel", 28);
    GraphsBtn = Named(new QToolButton(AdminPanel), "GraphsBtn");
    AddTimeBtn = Named(new QToolButton(AdminPanel), "AddTimeBtn");
    SessionL = Named(new QLabel(AdminPanel), "SessionL");
    TimeL = Named(new QLabel("0:00:00", AdminPanel), "TimeL");
    StartStopBut = Named(new QPushButton(AdminPanel), "StartStopBut");
    EditFilterBtn = Named(new QToolButton(AdminPanel), "EditFilterBtn");
    FilterCap = Named(new QLabel(AdminPanel), "FilterCap");
    FilterDescr = Named(new QLabel(AdminPanel), "FilterDescr");
    Bevel1 = Named(new QFrame(AdminPanel), "Bevel1");
    Bevel2 = Named(new QFrame(AdminPanel), "Bevel2");
    for (QFrame* bevel : {Bevel1, Bevel2}) {
        bevel->setFrameShape(QFrame::VLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(0, 2, 2, 24);
    }

    FilterPanel = TopPanel(ClientArea, "FilterPanel", 28);
    GraphsBut3 = Named(new QPushButton(FilterPanel), "GraphsBut3");
    EditFilter3 = Named(new QToolButton(FilterPanel), "EditFilter3");
    FilterCap3 = Named(new QLabel("Filter:", FilterPanel), "FilterCap3");
    FilterDescr3 = Named(new QLabel(FilterPanel), "FilterDescr3");
    TimeDay = Named(new QToolButton(FilterPanel), "TimeDay");
    TimeWeek = Named(new QToolButton(FilterPanel), "TimeWeek");
    TimeAll = Named(new QToolButton(FilterPanel), "TimeAll");
    for (QToolButton* button : {TimeDay, TimeWeek, TimeAll}) {
        button->setCheckable(true);
        button->setGeometry(0, 2, 60, 24);
    }
    TimeDay->setChecked(true);

    TimeLogPanel = TopPanel(ClientArea, "TimeLogPanel", 56);
    Label8 = Named(new QLabel(TimeLogPanel), "Label8");
    Minimize = Named(new QPushButton(TimeLogPanel), "Minimize");
    CloseZor = Named(new QPushButton(TimeLogPanel), "CloseZor");

    TimeEntryPanel = TopPanel(ClientArea, "TimeEntryPanel", 56);
    Label1 = Named(new QLabel(TimeEntryPanel), "Label1");
    Label2 = Named(new QLabel(TimeEntryPanel), "Label2");
    Label3 = Named(new QLabel(TimeEntryPanel), "Label3");
    AddButton = Named(new QPushButton(TimeEntryPanel), "AddButton");

    CalendarPanel = TopPanel(ClientArea, "CalendarPanel", 28);
    OnlyMe = Named(new QCheckBox(CalendarPanel), "OnlyMe");
    ShowTimeSp = Named(new QRadioButton(CalendarPanel), "ShowTimeSp");
    ShowTasks = Named(new QRadioButton(CalendarPanel), "ShowTasks");
    Label7 = Named(new QLabel(CalendarPanel), "Label7");
    SpeedButton2 = Named(new QToolButton(CalendarPanel), "SpeedButton2");
    SpeedButton1 = Named(new QToolButton(CalendarPanel), "SpeedButton1");

    TodoPanel = TopPanel(ClientArea, "TodoPanel", 28);
    OnlyMe2 = Named(new QCheckBox(TodoPanel), "OnlyMe2");
    ShCompleted = Named(new QCheckBox(TodoPanel), "ShCompleted");
    TaskAddB = Named(new QPushButton(TodoPanel), "TaskAddB");
    TimeRecOnTask = Named(new QPushButton(TodoPanel), "TimeRecOnTask");

    AddTodoPanel = TopPanel(ClientArea, "AddTodoPanel", 84);
    Label4 = Named(new QLabel(AddTodoPanel), "Label4");
    Label5 = Named(new QLabel(AddTodoPanel), "Label5");
    Label6 = Named(new QLabel(AddTodoPanel), "Label6");
    CatNewTodoL = Named(new QLabel(AddTodoPanel), "CatNewTodoL");
    AddTodo = Named(new QPushButton(AddTodoPanel), "AddTodo");
    PriorCB = Named(new QComboBox(AddTodoPanel), "PriorCB");

    for (QToolButton* button : {GraphsBtn, AddTimeBtn, EditFilterBtn, EditFilter3})
        button->setGeometry(0, 2, 24, 24);
    for (QPushButton* button : {StartStopBut, GraphsBut3})
        button->setGeometry(0, 2, 80, 24);
    for (QLabel* label : {SessionL, TimeL, FilterCap, FilterDescr, FilterCap3, FilterDescr3})
        label->setGeometry(0, 6, 40, 16);

    for (QWidget* panel : {ViewPanel, AdminPanel, FilterPanel, TimeLogPanel, TimeEntryPanel,
                           CalendarPanel, TodoPanel, AddTodoPanel})
        column->addWidget(panel);
    column->addStretch(1);

    // Outside the column: CenterHostedPanel places it over the rest of the client area. It and
    // its sheet let the window's colour through, which the hosted panel lends it.
    HostedArea = Named(new QScrollArea(ClientArea), "HostedArea");
    HostedArea->setFrameShape(QFrame::NoFrame);
    HostedArea->setWidgetResizable(true);
    HostedArea->setAutoFillBackground(false);
    HostedArea->viewport()->setAutoFillBackground(false);
    auto* sheet = Named(new QWidget, "HostedSheet");
    sheet->setAutoFillBackground(false);
    HostedArea->setWidget(sheet);
    HostedArea->hide();
}

void TQNT::SelectStartLanguage() {
    const StartLanguage pick = PickStartLanguage(AppLanguages, LanguageChoice);
    if (!pick.Found)
        // Without any language file there is no text to show a window with; the message is
        // English because no translation could be read.
        throw Exception("Zorvik cannot start because no language file was found in the folder " +
                        ProgramFolder + "languages/. Please install Zorvik again.");
    AppLanguages.SelectLanguage(pick.Select);
    if (!pick.Ask) {
        LanguageChoice = pick.Select;
        return;
    }
    TChooseLan chooser(this, &AppLanguages);
    chooser.setWindowTitle(ToQt(ProductName + " - Language selection"));
    chooser.SelectAbbreviation(pick.Select);
    ShowModal(chooser);
    LanguageChoice = chooser.ChosenAbbreviation.empty() ? pick.Select : chooser.ChosenAbbreviation;
    AppLanguages.SelectLanguage(LanguageChoice);
    // Kept at once, so the next start does not ask again. A file that cannot be written only
    // means the question comes again; this run goes on in the chosen language.
    try {
        TIniFile(OptionsFilePath()).WriteString("Settings", "Language", LanguageChoice);
    } catch (const Exception&) {
    }
}

void TQNT::ApplyLanguage() {
    UpdateAppTitle();
    TranslateMenu(MainMenu1);

    SessionL->setText(Tx("session.Time") + ":");
    for (QToolButton* button : {EditFilterBtn, EditFilter3})
        SetControlHint(button, AppLanguages.Text("button.EditFilter.hint"), true);
    SetControlHint(AddTimeBtn, AppLanguages.Text("button.Add.hint"), true);
    SetControlHint(GraphsBtn, AppLanguages.Text("button.Graphs.hint"), true);
    GraphsBut3->setText(Tx("button.Graphs"));
    GraphsBut3->resize(TextWidth(this, GraphsBut3->text()) + 32, GraphsBut3->height());
    SetControlHint(GraphsBut3, AppLanguages.Text("button.Graphs.hint"), true);
    StartStopBut->setText(Tx("button.Start"));
    StartStopBut->resize(TextWidth(this, StartStopBut->text()) + 32, StartStopBut->height());
    SetControlHint(StartStopBut, AppLanguages.Text("button.Start.hint"), true);
    FilterCap->setText(Tx("filter.Filter") + ":");

    const char* const viewKeys[9] = {"views.Admin",    "views.Timer",     "views.Main",
                                     "views.Latest",   "views.TimeEntry", "views.Statistics",
                                     "views.Calendar", "views.ToDoList",  "views.AddToDo"};
    for (size_t id = 0; id < 9; ++id)
        ViewNames[id] = AppLanguages.Text(viewKeys[id]);

    ToMainButton->setText(Tx("main.ToMain"));
    Label8->setText(Tx("main.ToStartRec"));
    AddButton->setText(Tx("main.AddIt"));
    Label1->setText(Tx("Date") + ":");
    Label2->setText(Tx("StartTime") + ":");
    Label3->setText(Tx("StopTime") + ":");
    OnlyMe->setText(Tx("calendar.OnlyMe"));
    OnlyMe2->setText(Tx("calendar.OnlyMe"));
    ShowTimeSp->setText(Tx("calendar.ShowTime"));
    ShowTasks->setText(Tx("calendar.ShowTodo"));
    Label7->setText(Tx("calendar.ArrowScr"));
    SpeedButton2->setText(Tx("calendar.PrevM"));
    SpeedButton1->setText(Tx("calendar.NextM"));
    ShCompleted->setText(Tx("main.ShowCompl"));
    TaskAddB->setText(Tx("main.AddTodo"));
    TimeRecOnTask->setText(Tx("main.TimeForTodo"));
    Label4->setText(Tx("task.ExtraText") + ":");
    Label5->setText(Tx("task.DueDate") + ":");
    Label6->setText(Tx("task.Priority") + ":");
    AddTodo->setText(Tx("main.AddTheTodo"));
    CatNewTodoL->setText(Tx("main.CatOfNewTodo"));
    PriorCB->clear();
    for (const char* key :
         {"main.Prior1", "main.Prior2", "main.Prior3", "main.Prior4", "main.Prior5", "main.Prior6",
          "main.Prior7", "main.Prior8", "main.Prior9"})
        PriorCB->addItem(Tx(key));
    Minimize->setText(Tx("main.MiniZor"));
    CloseZor->setText(Tx("main.CloseZor"));
    SetControlHint(CloseZor, AppLanguages.Text("main.CloseZorHint"), true);
    TimeDay->setText(Tx("today"));
    TimeWeek->setText(Tx("this_week"));
    TimeAll->setText(Tx("all_time"));
    OpenZorvikwindow1->setText(Tx("tray.OpenZor"));
    CloseZorvik1->setText(Tx("tray.CloseZor"));

    for (QWidget* control : std::initializer_list<QWidget*>{SessionL, TimeL, FilterCap, FilterDescr,
                                                            FilterDescr3, FilterCap3})
        control->adjustSize();
    int x = 0;
    PlaceRight(GraphsBtn, x, 2);
    PlaceRight(AddTimeBtn, x, 2);
    PlaceRight(SessionL, x, 10);
    PlaceRight(TimeL, x, 2);
    PlaceRight(StartStopBut, x, 5);
    PlaceRight(EditFilterBtn, x, 10);
    PlaceRight(FilterCap, x, 5);
    PlaceRight(FilterDescr, x, 2);
    for (QToolButton* button : {TimeDay, TimeWeek, TimeAll})
        button->resize(TextWidth(this, button->text()) + 16, button->height());
    PlaceFilterPanelControls();
    Bevel1->move(SessionL->x() - 3, Bevel1->y());
    Bevel2->move(EditFilterBtn->x() - 6, Bevel2->y());

    const AnsiString suffix = LanguageChoice == "EN" ? AnsiString() : LowerCase(LanguageChoice);
    HelpFolder = "hlp" + suffix;
    TipFolder = "tip" + suffix;
    GlobalTips.Load(ProgramFolder, TipFolder);
    Showtip1->setEnabled(!GlobalTips.Tips.empty());
    if (StartUpScreen)
        StartUpScreen->ApplyLanguage();

    UpdateSelectionCaption();
    UpdateFilterLabel();
    if (_Main)
        _Main->ApplyLanguage();

    ProjectFilter = ProductName + " " + AppLanguages.Text("files") + " (*.ppe)|*.ppe|";
}

bool TQNT::ShowHintHandler(QWidget* control, const QPoint& where) {
    const QString hint = control->toolTip();
    if (hint.isEmpty())
        return false;
    constexpr int MaxHintWidth = 350;
    constexpr int HintShowMilliseconds = 10000;
    const QFontMetrics metrics(QToolTip::font());
    int widest = 0;
    for (const QString& line : hint.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    QString shown = hint;
    if (widest > MaxHintWidth)
        // Rich text wraps at the table's width; plain text would make one long line.
        shown = "<table width=\"" + QString::number(MaxHintWidth) + "\"><tr><td>" +
                hint.toHtmlEscaped().replace('\n', "<br>") + "</td></tr></table>";
    QToolTip::showText(where, shown, control, QRect(), HintShowMilliseconds);
    return true;
}

bool TQNT::eventFilter(QObject* target, QEvent* event) {
    if (HelpKeyPressed(target, event))
        return true;
    if (target == this && event->type() == QEvent::Show)
        FirstShowing();
    // The window sees its keys first; the title bar keeps its buttons at the right
    if (event->type() == QEvent::KeyPress && target->isWidgetType() &&
        static_cast<QWidget*>(target)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key(), key->modifiers()))
            return true;
    }
    if (target == ViewPanel && event->type() == QEvent::Resize)
        PlaceNavPanel();
    if (HostedArea && target == HostedArea->widget() && event->type() == QEvent::Resize)
        PlaceHostedPanel();
    if ((target == AdminPanel || target == FilterPanel) && event->type() == QEvent::Resize)
        FitFilterLabels();
    if (event->type() == QEvent::ToolTip && target->isWidgetType())
        return ShowHintHandler(static_cast<QWidget*>(target),
                               static_cast<QHelpEvent*>(event)->globalPos());
    return QMainWindow::eventFilter(target, event);
}

void TQNT::PlaceRight(QWidget* control, int& x, int gap) {
    control->move(x + gap, control->y());
    x += gap + control->width();
}

void TQNT::FormClose() {
    if (HostedPanel) {
        HostedPanel->setParent(HostedPanelParent);
        HostedPanel = nullptr;
    }
    if (HostedArea)
        HostedArea->hide();
    if (HostedSubPanel) {
        HostedSubPanel->setParent(HostedSubPanelParent);
        HostedSubPanel = nullptr;
    }
}

void TQNT::closeEvent(QCloseEvent* event) {
    // The leave steps; closing is never refused
    try {
        FormCloseQuery();
    } catch (const std::exception& failure) {
        // The window still closes; the user learns what went wrong.
        MessageBox(failure.what(), "", MB_OK | MB_ICONERROR);
    }
    FormClose();
    event->accept();
    // Closing the main window ends the program. Qt ends the event loop only when a shown window
    // closes, not when the window closes from the notification area.
    QCoreApplication::quit();
}

void TQNT::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TQNT::ApplyStoredBounds() {
    const QRect stored(WindowBounds.Left, WindowBounds.Top, WindowBounds.Width,
                       WindowBounds.Height);
    if (WindowBounds.Width != -1 && BoundsFitScreens(stored, ScreenGeometries())) {
        RestoringBounds = true;
        resize(WindowBounds.Width, WindowBounds.Height);
        move(WindowBounds.Left, WindowBounds.Top);
        RestoringBounds = false;
    } else {
        StoreWindowBounds();
    }
}

void TQNT::ShowOnScreen() {
    if (const QScreen* target = screen())
        FitFrameOnScreen(FrameMargins(*this), target->availableGeometry());
    FitOnceFramed(
        *this, [this](const QMargins& frame, const QRect& area) { FitFrameOnScreen(frame, area); });
    show();
}

void TQNT::FitFrameOnScreen(const QMargins& frame, const QRect& area) {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    FitMinimumSize(frame, area);
    const QRect fitted = FitFrameInside(geometry(), frame, area, minimumSize());
    if (fitted == geometry())
        return;
    // A window not yet shown nor placed is left where the window system puts it.
    if (isVisible() || testAttribute(Qt::WA_Moved))
        setGeometry(fitted);
    else
        resize(fitted.size());
}

void TQNT::StoreWindowBounds() {
    if (isMaximized() || RestoringBounds)
        return;
    WindowBounds = Bounds{width(), height(), x(), y()};
}

void TQNT::OpenStartProject() {
    OfferRescuedProjects();
    if (StartFile.empty()) {
        NewDefaultProject();
        return;
    }
    const AnsiString programFolder = ProgramFolder;
    if (!PortableAppDir.empty() && programFolder == SettingsFolder() &&
        programFolder != PortableAppDir) {
        const AnsiString moved = RelocatedStartFile(StartFile, PortableAppDir, programFolder);
        if (moved != StartFile) {
            Document.RenameActiveEntries(StartFile, moved);
            StartFile = moved;
        }
    }
    // The start project is opened; one that cannot be is reported and the default project takes its
    // place
    try {
        LoadAndRefresh(StartFile);
        TakeLoadedName(StartFile);
    } catch (const std::exception& failure) {
        ProjectFileName.clear();
        RecoverFailedLoad(failure.what());
        // A project on a drive that is not there today is tried again at the next start.
        LastFile = StartFile;
    }
    RebuildRecentMenu();
}

void TQNT::NewDefaultProject() {
    SessionRunning = false;
    // The project replaced keeps its rescue file, if any
    RescueFile.clear();
    UpdateCaption("");
    HideView();
    Document.Clear();
    Document.NewCatSys(AppLanguages.Text("catsystems.default1"), false);
    Document.NewCatSys(AppLanguages.Text("catsystems.default2"), false);
    Document.NewCatSys(AppLanguages.Text("catsystems.default3"), true);
    Document.SetSavedMark();
    Document.SetUndoMark();
    ShowView();
    Undo1->setEnabled(Document.CanUndo());
}

void TQNT::UpdateCaption(const AnsiString& path) {
    UnsavedProject = false;
    ProjectFileName = path;
    LastFile = path;
    ShowWindowTitle();
    AddRecentFile(path);
}

void TQNT::ShowWindowTitle() {
    const AnsiString shown =
        ProjectFileName.empty() ? AppLanguages.Text("project.DefaultName") : ProjectFileName;
    setWindowTitle(ToQt(ApplicationTitle + " - " + shown));
}

void TQNT::AddRecentFile(const AnsiString& path) {
    if (path.empty())
        return;
    RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), path), RecentFiles.end());
    if (RecentFiles.size() >= 10) {
        // Rescue files give way first and never push out a project of the user's
        const auto oldestRescue =
            std::find_if(RecentFiles.rbegin(), RecentFiles.rend(),
                         [](const AnsiString& entry) { return IsRescueFile(entry); });
        if (oldestRescue != RecentFiles.rend())
            RecentFiles.erase(std::next(oldestRescue).base());
        else if (IsRescueFile(path))
            return;
        else
            RecentFiles.pop_back();
    }
    RecentFiles.push_front(path);
    RebuildRecentMenu();
}

void TQNT::StartTimers() {
    SyncTimer->start();
    TrayUpdateTimer->setInterval(MinutesToInterval(ShowReminder));
    if (ShowReminder != 0)
        TrayUpdateTimer->start();
}

void TQNT::SessionEnding() {
    const bool wasUnattended = Unattended;
    Unattended = true;
    // The process may end right after this; what the normal close would store is stored now.
    StoreWindowBounds();
    if (TimerF) {
        TimerTopX = TimerF->x();
        TimerTopY = TimerF->y();
    }
    // The running session is stopped and the project saved without a question, as nobody may be
    // there to answer; what cannot be saved is kept for the next start
    try {
        if (SessionRunning && !KeepSessionRunning)
            StopSession();
        if (ProjectFileName.empty() || !SaveQuietly(false, nullptr))
            KeepUnsavedRecords();
    } catch (const std::exception& failure) {
        Tell(failure.what(), "", MB_OK | MB_ICONERROR);
    }
    if (!NoSettingsSave)
        StoreSettings();
    Unattended = wasUnattended;
}

void TQNT::Tell(const AnsiString& text, const AnsiString& caption, unsigned flags) {
    if (!Unattended) {
        MessageBox(text, caption, flags);
        return;
    }
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}

void TQNT::SaveStateOnExit() {
    if (StateSaved)
        return;
    StateSaved = true;
    TimerTopVisible = MenuTopTimer->isChecked();
    if (TimerF) {
        TimerTopX = TimerF->x();
        TimerTopY = TimerF->y();
        TimerF.reset();
    }
    if (tray)
        tray->SetIconVisible(false);
    // The last view's layouts are stored with the settings
    try {
        HideView();
    } catch (const std::exception&) {
        // Leaving goes on: the settings and the help viewer still need their turn.
    }
    DocView.reset();
    if (!NoSettingsSave)
        StoreSettings();
    CloseHelpViewer();
}

void TQNT::StoreSettings() {
    try {
        SaveSettings(CollectSettings());
    } catch (const Exception& failure) {
        // The program still ends; the user learns that the settings were not kept.
        Tell(failure.Message, "", MB_OK | MB_ICONERROR);
    }
}

void TQNT::CloseHelpViewer() {
    try {
        OneInstance viewer;
        HWND found = viewer.FindInstance(HelpViewerInstanceName(ProgramFolder, HelpFolder));
        if (found)
            PostMessage(found, WM_USER + 2, -1, 0);
    } catch (const std::exception&) {
        // A viewer that cannot be reached is not running for us; leaving goes on.
    }
}
