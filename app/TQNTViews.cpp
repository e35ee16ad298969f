// The views the main window builds from its own panels: administration (0), time recording (1),
// home (2), manual time entry (4), statistics (5) and the start-up screen (30), with the two
// builders they share (the split panels and the row of category trees). Each show operation
// makes the controls of its view; each hide operation, with DestroyViewControls, destroys them.
#include "app/HostedForm.h"
#include "app/QNTServices.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "platform/core/DateTime.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/Colors.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"
#include "services/gui/AppText.h"
#include "views/CategoryPathText.h"
#include "views/ListLayout.h"
#include "views/ListPanel.h"
#include "views/LxSplitter.h"
#include "views/LxSplitterVert.h"
#include "views/NavSession.h"
#include "views/PlanCtrl.h"
#include "views/RTStat.h"
#include "views/SessionCtrl.h"
#include "views/TCatTree.h"
#include "views/TDateTimeChoice.h"
#include "views/TimeSpCtrl.h"
#include "views/VorListPanel.h"
#include "views/ZorCalendar.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A menu caption shown in a label: accelerator marks dropped.
QString Plain(const char* key) {
    // Each mark is dropped and the character behind it kept, so "&Main" gives "Main", and "Files
    // && pages" gives "Files & pages" because the second mark of a pair is the kept character.
    QString text = Tx(key);
    text.replace(QRegularExpression("&(.)"), "\\1");
    return text;
}

// Only the two fixed items (add a session, add a to-do) stay in the Add menu.
void RemoveAddedItems(QMenu* menu) {
    // actions() returns a list of its own, so taking items out of the menu does not shift the
    // positions this loop walks. With just the two fixed items present the loop does nothing.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = 2; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        delete items[i];
    }
}

// The view's title, sized to its text.
void ShowCaption(QLabel* caption, const QString& text) {
    caption->setText(text);
    caption->adjustSize();
}

// One parent keeps one alignment layout: controls added at different moments have to be arranged
// together, so a layout that is already there is reused.
AlignLayout* EnsureAlignLayout(QWidget* parent) {
    if (AlignLayout* layout = AlignLayout::Of(parent))
        return layout;
    return new AlignLayout(parent);
}

// A plain panel of the view area, placed by alignment.
QWidget* NewPanel(QWidget* parent, const char* name, TAlign align, const QRect& bounds) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setGeometry(bounds);
    EnsureAlignLayout(parent)->AddControl(panel, align);
    panel->show();
    return panel;
}

} // namespace

// Makes the controls and menu items that stay from one view to the next; DestroyViewControls
// leaves them alone, and the show operations fill, move and show them. The pictures are loaded
// first because the buttons further down take their icons from Images.
void TQNT::BuildViewComponents() {
    ImageStore = std::make_unique<TImageList>();
    ImageStore->LoadStandardImages(ToQt(ProgramFolder + "images"));
    // ImageStore owns the pictures. Images is a plain pointer to the same list, handed on to trees
    // and lists, so the store has to outlive them.
    Images = ImageStore.get();

    // The views place their panels below the top panels, by alignment: the area takes the
    // place of the column's closing stretch.
    auto* column = static_cast<QVBoxLayout*>(ClientArea->layout());
    // takeAt gives up the layout's ownership of the item, so it is deleted here. With the stretch
    // gone, the factor of 1 given to ViewArea below lets it take the spare height.
    delete column->takeAt(column->count() - 1);
    ViewArea = new QWidget(ClientArea);
    ViewArea->setObjectName("ViewArea");
    new AlignLayout(ViewArea);
    column->addWidget(ViewArea, 1);

    // The navigation buttons are placed by hand (ArrangeNavButtons).
    delete Panel1->layout();
    ViewPanel->installEventFilter(this);
    AdminPanel->installEventFilter(this);
    FilterPanel->installEventFilter(this);
    connect(BackButton, &QPushButton::clicked, this, Guarded([this] { BackButtonClick(); }));
    connect(ToMainButton, &QPushButton::clicked, this, Guarded([this] { ToMainButtonClick(); }));
    connect(ExtraNav, &QPushButton::clicked, this, Guarded([this] { ExtraNavClick(); }));
    // Ctrl+Z reaches the menu item while it is enabled and FormKeyDown otherwise: one command.
    connect(Undo1, &QAction::triggered, this, Guarded([this] { Document.UndoLast(); }));

    Related1 = new QAction("Related files && web pages", this);
    Related1->setObjectName("Related1");
    Related1->setCheckable(true);
    View3->insertAction(Session1, Related1);
    // Each item carries the number of its view as its Tag. The start-up view, 30, has no item,
    // which is why the group below must allow that none is chosen.
    const std::pair<QAction*, int> viewItems[] = {{Admin1, 0},    {TimeRec1, 1},    {Main1, 2},
                                                  {Manual1, 4},   {Stats1, 5},      {Calendar1, 6},
                                                  {Todo1, 7},     {Timesheets1, 9}, {Related1, 10},
                                                  {Session1, 11}, {Activity1, 12}};
    // The views shut each other out: the menu shows them as a choice of one, with none chosen
    // while the start-up view is shown.
    auto* viewGroup = new QActionGroup(this);
    viewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const auto& [item, id] : viewItems) {
        viewGroup->addAction(item);
        item->setProperty("Tag", id);
        // Captured under a name of its own: older compilers cannot capture a structured binding.
        connect(item, &QAction::triggered, this,
                Guarded([this, action = item] { ToViewTag(action); }));
    }
    Additional1->menuAction()->setProperty("Tag", 200);
    connect(ExtraDue1, &QAction::triggered, this, Guarded([this] { ExtraDue1Click(); }));
    connect(ExtraSessionC1, &QAction::triggered, this, Guarded([this] { ExtraSessionC1Click(); }));

    // The items only the administration view shows.
    const QList<QAction*> fileItems = File->actions();
    const qsizetype editCatSys = fileItems.indexOf(EditCatSys);
    // indexOf gives -1 when the item is not in this menu, and at position 0 nothing stands above
    // it; both fail the test. A separator directly above gets the same Tag as EditCatSys, so the
    // two can be handled together.
    if (editCatSys > 0 && fileItems[editCatSys - 1]->isSeparator()) {
        fileItems[editCatSys - 1]->setObjectName("N7");
        fileItems[editCatSys - 1]->setProperty("Tag", 99);
    }
    EditCatSys->setProperty("Tag", 99);
    Hidecompletedtasks1->setProperty("Tag", 99);
    const QList<QAction*> extraItems = Extra->actions();
    // value() gives null past the end of the list, and insertAction appends when it is given null.
    // So the four items land directly below Hidecompletedtasks1 even if that is the last item of
    // the menu.
    QAction* before = extraItems.value(extraItems.indexOf(Hidecompletedtasks1) + 1);
    const std::pair<const char*, const char*> valueItems[] = {
        {"Showcategorylength1", "Show the time of each category"},
        {"Showrunningsessionsofcategory1", "Show the running sessions of each category"},
        {"Shownumberofsessionsofcategory1", "Show the number of sessions of each category"},
        {"Shownumberoftasksofcategory1", "Show the number of to-dos of each category"}};
    auto* valueGroup = new QActionGroup(this);
    // The row number is the kind that is passed to the trees: the third row passes 2. Reordering
    // the table therefore changes what the trees are told, and the item checked at the start must
    // stay the one for kind 0.
    for (int kind = 0; kind < 4; ++kind) {
        auto* item = new QAction(valueItems[kind].second, this);
        item->setObjectName(valueItems[kind].first);
        item->setCheckable(true);
        item->setChecked(kind == 0);
        item->setProperty("Tag", 99);
        valueGroup->addAction(item);
        Extra->insertAction(before, item);
        connect(item, &QAction::triggered, this, Guarded([this, item, kind] {
                    item->setChecked(true);
                    SetTreeValueKind(kind);
                }));
    }
    if (before && before->isSeparator()) {
        before->setObjectName("N4");
        before->setProperty("Tag", 99);
    }

    // The hidden Add menu: its two fixed items, then one item per category system while the
    // administration view is shown.
    Add = MainMenu1->addMenu("Add");
    Add->setObjectName("Add");
    Add->menuAction()->setObjectName("Add");
    Add->menuAction()->setVisible(false);
    // These two must stay first, at positions 0 and 1: RemoveAddedItems keeps exactly that many,
    // and AddSubcategoryMenuClick subtracts 2 to find the category system.
    Add->addAction(AddManual);
    Addplan = Add->addAction("Add a to-do...");
    Addplan->setObjectName("Addplan");

    Start2 = new QPushButton("Sta&rt", TimeLogPanel);
    Start2->setObjectName("Start2");
    Start2->setGeometry(8, 8, 75, 25);
    TimeLabel = new QLabel(TimeLogPanel);
    TimeLabel->setObjectName("TimeLabel");
    TimeLabel->setGeometry(8, 36, 75, 16);
    Label8->setGeometry(96, 36, 400, 16);

    RunningPanel = new QWidget(ClientArea);
    RunningPanel->setObjectName("RunningPanel");
    RunningPanel->setFixedHeight(40);
    RunningPanel->hide();
    // The panel sits directly below TimeLogPanel in the column. ShowTimeRecordingView shows one or
    // the other, so they appear at the same place in the window.
    column->insertWidget(column->indexOf(TimeLogPanel) + 1, RunningPanel);
    StopBtn = new QPushButton("St&op", RunningPanel);
    StopBtn->setObjectName("StopBtn");
    StopBtn->setGeometry(8, 8, 75, 25);
    TimeLabelRunning = new QLabel(RunningPanel);
    TimeLabelRunning->setObjectName("TimeLabelRunning");
    TimeLabelRunning->setGeometry(96, 12, 80, 16);
    Minimize->setParent(RunningPanel);
    Minimize->setGeometry(190, 8, 90, 25);
    CloseZor->setParent(RunningPanel);
    CloseZor->setGeometry(290, 8, 110, 25);

    StartDateChoice = new TDateTimeChoice(TimeEntryPanel);
    StartDateChoice->setObjectName("StartDateChoice");
    StartTimeChoice = new TDateTimeChoice(TimeEntryPanel);
    StartTimeChoice->setObjectName("StartTimeChoice");
    StopTimeChoice = new TDateTimeChoice(TimeEntryPanel);
    StopTimeChoice->setObjectName("StopTimeChoice");
    // The kind is set before the loop below asks for sizeHint, so the hint is that of a time
    // field.
    for (TDateTimeChoice* time : {StartTimeChoice, StopTimeChoice})
        time->SetKind(dtkTime);
    LengthAddL = new QLabel(TimeEntryPanel);
    LengthAddL->setObjectName("LengthAddL");
    int x = 8;
    // The fields are laid out from left to right with a gap of 10. With the usual widths x goes 8,
    // 128, 218 and ends at 308, where AddButton is placed; a wider field pushes everything after
    // it to the right. The loop takes copies, so width can be changed.
    for (auto [label, field, width] :
         {std::tuple<QLabel*, QWidget*, int>{Label1, StartDateChoice, 110},
          {Label2, StartTimeChoice, 80},
          {Label3, StopTimeChoice, 80}}) {
        // A locale whose times carry words (오전 3시 33분 48초) needs more than the usual width.
        width = std::max(width, field->sizeHint().width());
        label->setGeometry(x, 4, width, 16);
        field->setGeometry(x, 22, width, field->height());
        x += width + 10;
    }
    AddButton->setGeometry(x, 20, 75, 25);
    LengthAddL->setGeometry(x + 85, 26, 160, 16);
    // The date field drives the calendar and the day list. Both time fields share one handler,
    // because the length shown depends on the pair and has to be worked out again whichever of
    // them changes.
    StartDateChoice->OnChange = Guarded([this](QObject*) { StartDateChoiceChange(); });
    StartTimeChoice->OnChange = Guarded([this](QObject*) { StartTimeChoiceChange(); });
    StopTimeChoice->OnChange = Guarded([this](QObject*) { StartTimeChoiceChange(); });

    // The tool bars' buttons show the program's pictures.
    const std::pair<QToolButton*, int> pictures[] = {{GraphsBtn, ImageChart},
                                                     {AddTimeBtn, ImagePlus},
                                                     {EditFilterBtn, ImageFilter},
                                                     {EditFilter3, ImageFilter}};
    for (const auto& [button, index] : pictures) {
        button->setIcon(QIcon(QPixmap::fromImage(Images->Image(index))));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
    }
    GraphsBut3->setIcon(QIcon(QPixmap::fromImage(Images->Image(ImageChart))));

    SetUpQuickRanges();
    UpdateBackButton();
}

// Ties a list and its host panel to a layout keeper. OwnedKeepers owns the keeper;
// ViewLayoutKeepers, the width group and the returned pointer merely refer to it and are dead once
// DestroyViewControls has run. A null widthGroup leaves the list out of any group.
VorListPanel* TQNT::AddListKeeper(ColListCtrl* list, QWidget* host, int slot,
                                  std::vector<LayoutKeeper*>* widthGroup) {
    auto keeper = std::make_unique<VorListPanel>(list, host);
    // The callers number the slots so that lists of different views do not share one. With three
    // category systems the full and statistics trees use 0 to 2, the session list 3, the to-do
    // list 4 and the compact trees 6 to 8.
    keeper->LayoutSlot = slot;
    VorListPanel* kept = keeper.get();
    OwnedKeepers.push_back(std::move(keeper));
    ViewLayoutKeepers.push_back(kept);
    if (widthGroup)
        widthGroup->push_back(kept);
    return kept;
}

// Divides ViewArea into an upper and a lower panel with a movable bar between them. It must run
// before anything is put into UpperPanel or LowerPanel. Without a lower part the bar and
// LowerPanel are still made, but hidden, and the upper panel fills the area.
void TQNT::BuildSplitPanels(bool withLower) {
    AlignLayout* area = EnsureAlignLayout(ViewArea);
    // The upper panel starts with 60 percent of the height: 700 gives 420. Multiplying before
    // dividing keeps the integer result from falling to 0, and the max below catches a negative
    // height.
    const int height = AvailableClientHeight() * 60 / 100;
    UpperPanel = NewPanel(ViewArea, "UpperPanel", withLower ? alTop : alClient,
                          QRect(0, 600, ViewArea->width(), std::max(height, 0)));
    new AlignLayout(UpperPanel);
    auto* bar = new LxSplitterVert(ViewArea);
    bar->setObjectName("SplitBar");
    bar->ResizeNotifier.AttachView(&ResizeListener);
    bar->setVisible(withLower);
    SplitBar = bar;
    LowerPanel = new QWidget(ViewArea);
    LowerPanel->setObjectName("LowerPanel");
    LowerPanel->setGeometry(0, 1500, ViewArea->width(), 150);
    area->AddControl(LowerPanel, alClient);
    new AlignLayout(LowerPanel);
    LowerPanel->setVisible(withLower);
    area->Realign();
}

// Makes a row of trees in parent, one per category system, with splitters between them. The mode
// settles whether the panels have a header and which layout slots they use. CatTrees must be empty
// on entry, as DestroyViewControls leaves it.
void TQNT::BuildCategoryTrees(QWidget* parent, int mode, bool includeUsers) {
    AlignLayout* layout = EnsureAlignLayout(parent);
    const int systems = static_cast<int>(Document.CatSystems.size());
    const int users = Document.GetUsersCatSysIndex();
    const bool withHeader = mode == CatTreeFull || mode == CatTreeStatistics;
    ListPanel* last = nullptr;
    for (int i = 0; i < systems; ++i) {
        // A chosen user stands for the whole users system in the views that record time.
        if (!includeUsers && i == users && ChosenUser && ChosenUser->HasParent())
            continue;
        CatSys* system = Document.CatSystems[static_cast<size_t>(i)];
        // The test is on the trees made so far and not on i, because the first system may have
        // been skipped. Three trees thus get two splitters, and the row never starts with one.
        if (!CatTrees.empty()) {
            auto* splitter = new LxSplitter(parent);
            TreeSplitters.push_back(splitter);
            splitter->ResizeNotifier.AttachView(&ResizeListener);
            splitter->show();
        }
        // The tree is made without a parent and handed to its ListPanel, which is deleted by the
        // keeper added below. CatTrees holds a plain pointer for looking trees up, not for
        // deleting them.
        auto* tree = new TCatTree(nullptr, mode, &Document, system, Images);
        CatTrees.push_back(tree);
        auto* panel = new ListPanel(nullptr, parent, tree, nullptr, withHeader);
        const int slot = mode == CatTreeCompact ? systems + 3 + i : i;
        AddListKeeper(tree, panel, slot, &TreeWidthKeepers);
        // systems is at least 1 inside the loop, so the division always has a divisor. A window
        // 1000 wide with three systems gives each panel 333; the last one is switched to fill what
        // remains, which also takes up the share of a skipped users tree.
        panel->setGeometry(10000, 0, width() / systems, parent->height());
        layout->AddControl(panel, alLeft);
        panel->show();
        tree->SelectionListeners.AttachView(&SelectionListener);
        last = panel;
    }
    // Only a row that has a tree has a last panel to fill the rest.
    if (last)
        SetControlAlign(last, alClient);
    layout->Realign();
}

// Adds one label per category system, in the order of Document.CatSystems, and returns the y below
// the last one so that the caller can go on from there. Labels 15 high starting at 30 stand at 30,
// 49 and 68, and 87 is returned. Without systems the given top comes back unchanged.
int TQNT::BuildCategoryLabels(QWidget* parent, int left, int top, int imageIndex) {
    for (size_t i = 0; i < Document.CatSystems.size(); ++i) {
        auto* label = new QLabel("...", parent);
        label->setObjectName(QString("CategoryLabel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFont(MakeFont("Arial", 9));
        label->setGeometry(left, top, std::max(parent->width() - left - 5, 0),
                           label->sizeHint().height());
        label->show();
        CategoryLabels.push_back(label);
        // An imageIndex of -1 means no pictures.
        if (imageIndex != -1 && Images) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            // A new QImage has undefined pixels, so it is filled first. The button colour then
            // shows through wherever the picture is transparent.
            picture.fill(palette().color(QPalette::Button));
            QPainter painter(&picture);
            painter.drawImage(0, 0, Images->Image(imageIndex));
            // Painting has to be finished before the image is turned into a pixmap.
            painter.end();
            auto* image = new QLabel(parent);
            image->setPixmap(QPixmap::fromImage(picture));
            // The picture stands 20 to the left of the text, 16 for itself and 4 for the gap, so
            // left must leave that room: 50 puts it at 30.
            image->setGeometry(left - 20, top, 16, 16);
            image->show();
            ViewWidgets.push_back(image);
        }
        top += label->height() + 4;
    }
    return top;
}

// Adds a fixed text to a view. ViewWidgets takes note of the label, so the caller need not keep
// the pointer or delete it.
QLabel* TQNT::AddLabel(QWidget* parent, int x, int y, const AnsiString& text) {
    auto* label = new QLabel(ToQt(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    label->show();
    ViewWidgets.push_back(label);
    return label;
}

// Takes down whatever the last show operation built, in an order that matters: first the plain
// pointers to lists and keepers, then the keepers, then the controls inside the panels, and the
// panels last. Deleting a panel first would take its children with it and leave the labels and
// splitters to be deleted twice. Everything ends empty or null, so a second call does nothing.
void TQNT::DestroyViewControls() {
    // The trees go with their list panels, below.
    std::vector<TCatTree*>().swap(CatTrees);
    std::vector<LayoutKeeper*>().swap(ViewLayoutKeepers);
    std::vector<LayoutKeeper*>().swap(TreeWidthKeepers);
    std::vector<LayoutKeeper*>().swap(ListWidthKeepers);
    // The change handlers test these pointers before using them, so they are cleared before the
    // lists they point to are deleted.
    SessionListCtrl = nullptr;
    TaskListCtrl = nullptr;
    DayList = nullptr;
    CalendarCtrl = nullptr;
    // Each keeper deletes its list panel and with it the list.
    std::vector<std::unique_ptr<VorListPanel>>().swap(OwnedKeepers);
    for (LxSplitter* splitter : TreeSplitters)
        delete splitter;
    std::vector<LxSplitter*>().swap(TreeSplitters);
    for (QLabel* label : CategoryLabels)
        delete label;
    std::vector<QLabel*>().swap(CategoryLabels);
    // These are guarded pointers: a widget that has already gone with its parent reads as null,
    // and deleting null does nothing.
    for (const QPointer<QWidget>& widget : ViewWidgets)
        delete widget.data();
    std::vector<QPointer<QWidget>>().swap(ViewWidgets);
    delete LiveStats;
    LiveStats = nullptr;
    delete ManualPages;
    ManualPages = nullptr;
    delete SplitBar;
    SplitBar = nullptr;
    delete UpperPanel;
    UpperPanel = nullptr;
    delete LowerPanel;
    LowerPanel = nullptr;
}

// View 0: administration

void TQNT::ShowAdminView() {
    // This stays set for as long as the view is shown; HideAdminView clears it.
    Document.TimeSpendingsWanted = true;
    AdminPanel->show();
    ViewPanel->show();
    ShowCaption(ViewCap, Plain("menu.Admin1"));
    Document.SetHideCompletedTasks(HideCompletedTasksOption);

    BuildSplitPanels(true);
    BuildCategoryTrees(UpperPanel, CatTreeFull, true);

    const int systems = static_cast<int>(Document.CatSystems.size());
    AlignLayout* lower = AlignLayout::Of(LowerPanel);
    // The navigation object is made first because both the session list and its panel are given
    // it.
    auto* navigation = new NavSession(nullptr, &Document, Images);
    SessionListCtrl = new SessionCtrl(nullptr, &Document, Images, navigation);
    auto* sessions = new ListPanel(nullptr, LowerPanel, SessionListCtrl, navigation, true);
    // The session list starts with three eighths of the window's width, 450 of 1200, and the to-do
    // list fills the rest.
    sessions->setGeometry(0, 0, width() * 3 / 8, LowerPanel->height());
    lower->AddControl(sessions, alLeft);
    sessions->show();
    AddListKeeper(SessionListCtrl, sessions, systems, &ListWidthKeepers);
    auto* splitter = new LxSplitter(LowerPanel);
    splitter->ResizeNotifier.AttachView(&ResizeListener);
    splitter->show();
    // This splitter stands between two lists, not two trees, but it joins TreeSplitters so that
    // DestroyViewControls deletes it with the others.
    TreeSplitters.push_back(splitter);
    TaskListCtrl = new PlanCtrl(nullptr, &Document, false, Images);
    auto* tasks = new ListPanel(nullptr, LowerPanel, TaskListCtrl, nullptr, true);
    lower->AddControl(tasks, alClient);
    tasks->show();
    AddListKeeper(TaskListCtrl, tasks, systems + 1, &ListWidthKeepers);
    lower->Realign();

    // Both calls come after the trees and lists have been built, so that these exist when the
    // selection is brought up to date.
    UpdateSelectionCaption();
    RefreshSelection();

    for (CatSys* system : Document.CatSystems) {
        // The items follow the order of Document.CatSystems, which AddSubcategoryMenuClick relies
        // on. An "&" in a system's name is doubled, or the menu would take it as an accelerator
        // mark.
        QAction* item = Add->addAction(
            ToQt(DoubleAmpersands(AppLanguages.Text("category.AddTo") + " " + system->GetName())));
        // The item is captured, not the system: the system is looked up by position at the click,
        // so the menu holds no pointer to it.
        connect(item, &QAction::triggered, this,
                Guarded([this, item] { AddSubcategoryMenuClick(item); }));
    }
    // isVisibleTo asks whether the tree would be seen if the window were, so the focus is also set
    // while the window itself is still hidden.
    if (!CatTrees.empty() && CatTrees.front()->isVisibleTo(this))
        CatTrees.front()->setFocus();
}

// Must run before DestroyViewControls, because the height of the split is read from UpperPanel.
// View 4 keeps its own height in UpperHeightManual, so the two views do not disturb each other's
// split.
void TQNT::HideAdminView() {
    Document.TimeSpendingsWanted = false;
    // The split the user left is wanted again at the next showing and the next start.
    if (UpperPanel)
        UpperHeight = ControlTag(UpperPanel);
    AdminPanel->hide();
    TimePanel->hide();
    ViewPanel->hide();
    UpdateTimeLabels("");
    RemoveAddedItems(Add);
}

void TQNT::AddSubcategoryMenuClick(QAction* item) {
    // The fourth item, at position 3, stands for system 1. An item that is not in the menu gives
    // -1 - 2 = -3 and is turned away by the range test.
    const int index = static_cast<int>(Add->actions().indexOf(item)) - 2;
    if (index >= 0 && index < static_cast<int>(Document.CatSystems.size()))
        AddSubcategoryIn(Document.CatSystems[static_cast<size_t>(index)]);
}

void TQNT::AddSubcategoryIn(CatSys* system) {
    // The pointer is only compared here, not followed, so a system that is no longer in the
    // document is dropped before its Root is read.
    if (std::find(Document.CatSystems.begin(), Document.CatSystems.end(), system) ==
        Document.CatSystems.end())
        return;
    Category* parent = system->Root;
    // A system without categories leaves no choice, so the new one goes directly under the root.
    // Otherwise the user picks the parent, and a null answer ends the operation with nothing
    // changed.
    if (!system->Root->Children().empty()) {
        if (!system->StartCategory)
            return;
        parent = Services->ChooseCategory(
            system->StartCategory, AppLanguages.Text("category.SelectSubForAdd"),
            AppLanguages.Text("category.AddTo") + " " + system->GetName());
        if (!parent)
            return;
    }
    for (TCatTree* tree : CatTrees)
        if (tree->ShownSystem() == system) {
            // AddSubcategory is given no parent, so the wanted one is selected first. If no tree
            // shows the system, the loop ends without adding anything.
            tree->SelectCategory(parent);
            tree->AddSubcategory();
            return;
        }
}

void TQNT::SetTreeValueKind(int kind) {
    for (TCatTree* tree : CatTrees)
        tree->SetColumnKind(kind);
}

// View 1: time recording

void TQNT::ShowTimeRecordingView() {
    ShowExtraNav(AppLanguages.Text("menu.Session1"), 11);
    // The view has two layouts. Without a running session it offers the trees to choose from and
    // returns early; with one it shows the stop panel, the session's categories and the live
    // statistics. Both use LowerPanel alone and leave UpperPanel null.
    if (!Document.GetRunningSession()) {
        TimeLogPanel->show();
        ViewPanel->show();
        ShowCaption(ViewCap, Plain("menu.TimeRec1"));
        LowerPanel = NewPanel(ViewArea, "LowerPanel", alClient, QRect(0, 1500, width(), 150));
        new AlignLayout(LowerPanel);
        BuildCategoryTrees(LowerPanel, CatTreeCompact, false);
        // The labels start 12 to the right of the Start button: 8 + 75 + 12 = 95.
        const int left = Start2->x() + Start2->width() + 12;
        const int bottom = BuildCategoryLabels(TimeLogPanel, left, Start2->y(), -1);
        // The hint goes below the labels, however many systems there are.
        Label8->setGeometry(left, bottom, std::max(ClientArea->width() - left - 5, 0),
                            Label8->sizeHint().height());
        // At least 54 is kept so that TimeLabel, which ends at 52, is not cut off. With labels 15
        // high and a hint of 16, one system gives 27 + 16 + 4 = 47 and so 54, while three give 65
        // + 16 + 4 = 85.
        TimeLogPanel->setFixedHeight(std::max(54, bottom + Label8->height() + 4));
        TimerTimer();
        // Must follow BuildCategoryLabels, which leaves "..." in each label.
        DescribeSelection();
        if (!CatTrees.empty())
            CatTrees.front()->setFocus();
        return;
    }
    ViewPanel->show();
    ShowCaption(ViewCap, Plain("menu.TimeRec1") + " (" + Tx("active") + ")");
    RunningPanel->show();
    LowerPanel = NewPanel(ViewArea, "LowerPanel", alTop, QRect(0, 100, width(), 60));
    AddLabel(LowerPanel, 20, 3, AppLanguages.Text("session.IsActiveOnCat"));
    // The panel is made exactly as high as its labels need. They start at 30, below the heading,
    // and 50 from the left to leave room for the folder pictures.
    LowerPanel->setFixedHeight(BuildCategoryLabels(LowerPanel, 50, 30, ImageFolderClosed));
    // The labels name the running session's categories at once, not only after the next change.
    DescribeSelection();
    auto* stats = new RTStat(this, &Document);
    // The new parent puts the statistics inside ViewArea, where the alignment layout works.
    // Changing the parent hides a widget, so show() has to follow.
    stats->setParent(ViewArea);
    stats->setGeometry(0, 5000, ViewArea->width(), 200);
    AlignLayout::Of(ViewArea)->AddControl(stats, alClient);
    stats->show();
    LiveStats = stats;
    stats->CollectSessions();
}

// Hides the panels of both layouts without asking which was shown, since a session may have
// started or stopped in the meantime.
void TQNT::HideTimeRecordingView() {
    RunningPanel->hide();
    HideExtraNav();
    TimeLogPanel->hide();
    ViewPanel->hide();
    RemoveAddedItems(Add);
}

// Views 2 and 30: the home screen and the start-up screen, hosted

void TQNT::HostPanel(HostedForm* form) {
    // The form only lends its panel. A form without one leaves the window untouched, and
    // HostedColour then stays false, so ReturnHostedPanels has no colour to undo.
    QWidget* panel = form->MainPanel();
    if (!panel)
        return;
    // The old parent has to be noted before setParent replaces it, or the way back would be lost.
    HostedPanelParent = panel->parentWidget();
    HostedPanel = panel;
    panel->setParent(HostedArea->widget());
    panel->show();
    HostedArea->show();
    HostedArea->raise();
    // The window takes the hosted panel's colour, so the panel seems to be the window.
    QPalette colours = ClientArea->palette();
    colours.setColor(QPalette::Window, panel->palette().color(QPalette::Window));
    ClientArea->setPalette(colours);
    ClientArea->setAutoFillBackground(true);
    HostedColour = true;
    Panel1->hide();
}

void TQNT::ReturnHostedPanels() {
    FormClose();
    if (HostedColour) {
        // A default palette clears the colour set by HostPanel, and ClientArea inherits its
        // colours again.
        ClientArea->setPalette(QPalette());
        ClientArea->setAutoFillBackground(false);
        HostedColour = false;
    }
    Panel1->show();
}

void TQNT::ShowMainView() {
    ViewPanel->show();
    ShowCaption(ViewCap, Plain("menu.Main1"));
    ToMainButton->hide();
    if (!HomeScreen)
        return;
    // The home screen is prepared for the chosen user before its panel is moved into the window.
    HomeScreen->PrepareForUser(ChosenUser);
    HostPanel(HomeScreen);
    if (QWidget* title = HomeScreen->TitlePanel()) {
        // The title is hosted apart from the main panel, in ViewPanel, so its former parent is
        // remembered separately.
        HostedSubPanelParent = title->parentWidget();
        HostedSubPanel = title;
        title->setParent(ViewPanel);
        title->show();
        PlaceNavPanel();
    }
    if (QWidget* focus = HomeScreen->FocusControl())
        focus->setFocus();
    UpdateMinimumSize();
    const QSize least = minimumSize();
    // The window grows but never shrinks here: with a minimum of 800 by 600, a window of 700 by
    // 900 becomes 800 by 900. Centring comes afterwards because it depends on the final size.
    if (width() < least.width() || height() < least.height())
        resize(std::max(width(), least.width()), std::max(height(), least.height()));
    CenterHostedPanel();
}

void TQNT::HideMainView() {
    ToMainButton->show();
    ViewPanel->hide();
    // The user is kept by number, with -1 for none.
    ChosenUserGid = ChosenUser ? ChosenUser->Gid : -1;
    if (HostedPanel && HomeScreen)
        HomeScreen->ClearInfo();
    ReturnHostedPanels();
}

void TQNT::ShowStartUpView() {
    ViewPanel->show();
    ShowCaption(ViewCap, Tx("views.StartUp"));
    if (!StartUpForm)
        return;
    HostPanel(StartUpForm);
    if (QWidget* focus = StartUpForm->FocusControl())
        focus->setFocus();
    CenterHostedPanel();
}

void TQNT::HideStartUpView() {
    ViewPanel->hide();
    ReturnHostedPanels();
}

// View 4: manual time entry

void TQNT::ShowManualEntryView() {
    ViewPanel->show();
    ShowCaption(ViewCap, Plain("menu.Manual1"));
    ShowExtraNav(AppLanguages.Text("menu.Session1"), 11);
    TimeEntryPanel->show();

    // The split comes first, since the trees go into UpperPanel and the pages into LowerPanel.
    BuildSplitPanels(true);
    BuildCategoryTrees(UpperPanel, CatTreeCompact, false);

    ManualPages = new QTabWidget(LowerPanel);
    ManualPages->setObjectName("ManualPages");
    AlignLayout::Of(LowerPanel)->AddControl(ManualPages, alClient);
    // The pages are made without a parent; addTab passes them to ManualPages, and they are deleted
    // with it.
    auto* calendarPage = new QWidget;
    auto* calendarLayout = new AlignLayout(calendarPage);
    CalendarCtrl = new ZorCalendar(calendarPage, &Document, 4, Images);
    calendarLayout->AddControl(CalendarCtrl, alClient);
    CalendarCtrl->ShowHours = true;
    CalendarCtrl->OnSelectCell = [this](ZorCalendar*, int column, int row, bool&) {
        CalendarSelectCell(column, row);
    };
    CalendarCtrl->OnFirstDayChanged = [this](ZorCalendar*) { CalendarDateChanged(); };
    ManualPages->addTab(calendarPage, Plain("menu.Calendar1"));
    // The calendar is positioned once the layout has settled.
    PostMessage(this, WM_MANUAL_TODAY, 0, 0);

    auto* sessionsPage = new QWidget;
    auto* sessionsLayout = new AlignLayout(sessionsPage);
    DayList = new TimeSpCtrl(nullptr, &Document, Date(), Images);
    auto* dayPanel = new ListPanel(nullptr, sessionsPage, DayList, nullptr, true);
    sessionsLayout->AddControl(dayPanel, alClient);
    AddListKeeper(DayList, dayPanel, -1, &ListWidthKeepers);
    // This must remain the second page: ShowDaySessions opens it by its index, 1.
    ManualPages->addTab(sessionsPage, Plain("menu.Session1"));
    ManualPages->show();
    AlignLayout::Of(LowerPanel)->Realign();

    // The date is set once CalendarCtrl and DayList exist, so a change reported by the field
    // reaches both. The length is then worked out by a direct call, so its text is right even if
    // neither time field has changed.
    StartDateChoice->SetDateTime(Now());
    StartDateChoice->SetDate(Now());
    StartTimeChoiceChange();
    StartDateChoice->setFocus();
}

void TQNT::HideManualEntryView() {
    if (UpperPanel)
        UpperHeightManual = ControlTag(UpperPanel);
    HideExtraNav();
    TimeEntryPanel->hide();
    ViewPanel->hide();
}

void TQNT::StartTimeChoiceChange() {
    // Only the times of day count: the two fields may carry different days.
    const TDateTime span = TimeOf(StopTimeChoice->GetTime()) - TimeOf(StartTimeChoice->GetTime());
    // From 9:15 to 10:45 the span is 0.0625 of a day and is shown as a length. From 23:00 to 1:00
    // it is negative, so an entry across midnight reads as invalid. Equal times give a length of
    // zero.
    if (span < 0)
        LengthAddL->setText(Tx("invalid"));
    else
        LengthAddL->setText(ToQt(AppLanguages.Text("session.Length") + ": " + DurationHM(span)));
    LengthAddL->adjustSize();
}

void TQNT::StartDateChoiceChange() {
    // The date field outlives the view's calendar and list, so either may be null when it changes.
    if (CalendarCtrl)
        CalendarCtrl->SetDate(StartDateChoice->GetDate());
    if (DayList)
        DayList->SetDay(StartDateChoice->GetDate());
}

void TQNT::CalendarSelectCell(int column, int row) {
    if (CalendarCtrl) {
        const TDateTime day = CalendarCtrl->DateOfCell(column, row);
        // A cell without a date gives 0 and leaves the date field as it was. The day list below is
        // then set from the field, not from the cell, so the two agree in either case.
        if (day != 0)
            StartDateChoice->SetDate(day);
    }
    if (DayList)
        DayList->SetDay(StartDateChoice->GetDate());
}

void TQNT::CalendarDateChanged() {
    if (CalendarCtrl) {
        // Here the date comes from the calendar's own selection, as no cell was clicked. The field
        // is again the one source for the day list.
        const TDateTime day = CalendarCtrl->GetSelectedDate();
        if (day != 0)
            StartDateChoice->SetDate(day);
    }
    if (DayList)
        DayList->SetDay(StartDateChoice->GetDate());
}

void TQNT::WMManualToday() {
    // The message is posted, so the user may have left the view before it arrives; hence the view
    // and the calendar are both tested again.
    if (CurrentView == 4 && CalendarCtrl)
        CalendarCtrl->ShowDateInLastRow(Now());
}

// In view 4 the day is shown in place, and the date field keeps its own value.
void TQNT::ShowDaySessions(TDateTime day) {
    if (CurrentView == 4 && ManualPages) {
        ManualPages->setCurrentIndex(1);
        if (DayList)
            DayList->SetDay(day);
        return;
    }
    // Elsewhere the day's sessions open in the session list window.
    ShowDaySessionList(day);
}

// View 5: statistics

void TQNT::ShowStatisticsView() {
    ViewPanel->show();
    ShowCaption(ViewCap, Plain("menu.Stats1"));
    FilterPanel->show();
    UpdateQuickRangeButtons();
    // This view needs no split: the trees go straight into ViewArea and fill it, with the users
    // system always among them.
    BuildCategoryTrees(ViewArea, CatTreeStatistics, true);
    if (!CatTrees.empty())
        CatTrees.front()->setFocus();
}

void TQNT::HideStatisticsView() {
    ViewPanel->hide();
    FilterPanel->hide();
}
