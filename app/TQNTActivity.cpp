// View 12, the activity: the time of one category system's categories per day or per week, as
// hours or as bars, under a bar that chooses the system, the period and the display and exports
// the table. The filter panel shows above the list without its quick ranges. Also the filter
// panel's quick-range buttons (today, this week, all time), which the statistics view shows.
//
// None of the view's choices is stored: every visit starts with the first system, days and
// hours.
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TApplication.h"
#include "services/gui/AppText.h"
#include "views/ListPanel.h"
#include "views/TCatStat.h"
#include "views/TCatTree.h"
#include "views/VorListPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QComboBox* NewBox(QWidget* parent, const char* name, int x, int width, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setCurrentIndex(items.isEmpty() ? -1 : 0);
    box->setGeometry(x, 5, std::max(width, box->sizeHint().width()), 25);
    return box;
}

// The date filter modes of the three quick ranges.
constexpr uint8_t AllTime = 0, Today = 2, ThisWeek = 4;

} // namespace

// The quick-range buttons

void TQNT::SetUpQuickRanges() {
    const std::pair<QToolButton*, void (TQNT::*)()> buttons[] = {{TimeDay, &TQNT::TimeDayClick},
                                                                 {TimeWeek, &TQNT::TimeWeekClick},
                                                                 {TimeAll, &TQNT::TimeAllClick}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QToolButton::clicked, this, Guarded([this, call = handler] {
                    (this->*call)();
                    // The buttons show the filter in force, whatever the click did to them: one
                    // clicked while down stays down, as its range stays set.
                    UpdateQuickRangeButtons();
                }));
}

void TQNT::PlaceFilterPanelControls() {
    int x = 0;
    PlaceRight(GraphsBut3, x, 2);
    PlaceRight(EditFilter3, x, 10);
    bool first = true;
    for (QToolButton* button : {TimeDay, TimeWeek, TimeAll})
        if (button->isVisibleTo(FilterPanel)) {
            PlaceRight(button, x, first ? 10 : 2);
            first = false;
        }
    PlaceRight(FilterCap3, x, first ? 5 : 15);
    PlaceRight(FilterDescr3, x, 2);
    FitFilterLabels();
}

void TQNT::UpdateQuickRangeButtons() {
    TimeAll->setChecked(Document.FilterMode == AllTime);
    TimeDay->setChecked(Document.FilterMode == Today);
    TimeWeek->setChecked(Document.FilterMode == ThisWeek);
}

void TQNT::TimeDayClick() {
    SetQuickRange(Today);
}

void TQNT::TimeWeekClick() {
    SetQuickRange(ThisWeek);
}

// View 12

void TQNT::ShowActivityView() {
    auto* column = static_cast<QVBoxLayout*>(ClientArea->layout());
    ActivityBar = new QWidget(ClientArea);
    ActivityBar->setObjectName("ActivityBar");
    ActivityBar->setFixedHeight(35);
    // Between the title and the filter panel.
    column->insertWidget(column->indexOf(ViewPanel) + 1, ActivityBar);

    auto* label = new QLabel(Tx("category.CategoryTree") + ":", ActivityBar);
    label->setTextFormat(Qt::PlainText);
    label->move(5, 8);
    label->adjustSize();
    QStringList systems;
    for (const CatSys* system : Document.CatSystems)
        systems << ToQt(system->GetName());
    auto* systemBox = NewBox(ActivityBar, "ActivityCatSysBox",
                             std::max(100, label->geometry().right() + 8), 150, systems);
    // A project without category systems has nothing to choose and nothing to show.
    systemBox->setEnabled(!systems.isEmpty());
    PeriodKindBox = NewBox(ActivityBar, "PeriodKindBox", systemBox->geometry().right() + 30, 100,
                           {Tx("Days"), Tx("Weeks")});
    DisplayModeBox = NewBox(ActivityBar, "DisplayModeBox", PeriodKindBox->geometry().right() + 20,
                            100, {Tx("stats.Hours"), Tx("stats.Blocks")});
    connect(systemBox, &QComboBox::currentIndexChanged, this,
            Guarded([this, systemBox] { ActivityCatSysChange(systemBox); }));
    connect(PeriodKindBox, &QComboBox::currentIndexChanged, this,
            Guarded([this, box = PeriodKindBox] { ActivityPeriodChange(box); }));
    connect(DisplayModeBox, &QComboBox::currentIndexChanged, this,
            Guarded([this, box = DisplayModeBox] { ActivityDisplayChange(box); }));

    ViewPanel->show();
    ViewCap->setText(TxPlain("menu.Activity1"));
    ViewCap->adjustSize();
    FilterPanel->show();
    for (QToolButton* button : {TimeDay, TimeWeek, TimeAll})
        button->hide();
    PlaceFilterPanelControls();

    ActivityExport = new QPushButton(Tx("file.Export"), ActivityBar);
    ActivityExport->setObjectName("ActivityExport");
    if (Images)
        ActivityExport->setIcon(QIcon(QPixmap::fromImage(Images->Image(ImageDisk))));
    ActivityExport->setGeometry(DisplayModeBox->geometry().right() + 20, 5,
                                std::max(80, ActivityExport->sizeHint().width()), 25);
    connect(ActivityExport, &QPushButton::clicked, this,
            Guarded([this] { ActivityExportClick(); }));
    ActivityBar->show();

    ActivityCatSysChange(systemBox);
}

void TQNT::ActivityCatSysChange(QComboBox* sender) {
    // The list of the system shown before goes with its keeper and its panels.
    ActivityStat = nullptr;
    std::vector<LayoutKeeper*>().swap(ViewLayoutKeepers);
    std::vector<LayoutKeeper*>().swap(ListWidthKeepers);
    std::vector<LayoutKeeper*>().swap(TreeWidthKeepers);
    std::vector<std::unique_ptr<VorListPanel>>().swap(OwnedKeepers);
    delete LowerPanel;

    AlignLayout* area = AlignLayout::Of(ViewArea);
    LowerPanel = new QWidget(ViewArea);
    LowerPanel->setObjectName("LowerPanel");
    LowerPanel->setGeometry(0, 1000, ViewArea->width(), 200);
    area->AddControl(LowerPanel, alClient);
    auto* lower = new AlignLayout(LowerPanel);
    LowerPanel->show();

    const int index = sender ? sender->currentIndex() : -1;
    const bool exists = index >= 0 && index < static_cast<int>(Document.CatSystems.size());
    if (ActivityExport)
        ActivityExport->setEnabled(exists);
    if (!exists) {
        area->Realign();
        return;
    }
    // The keeper owns the list (through its panel): no other owner may delete it.
    auto* stat = new TCatStat(nullptr, CatTreeChooser, &Document,
                              Document.CatSystems[static_cast<size_t>(index)], Images);
    stat->setObjectName("ActivityStat");
    auto* panel = new ListPanel(nullptr, LowerPanel, stat, nullptr, true);
    lower->AddControl(panel, alClient);
    panel->show();
    VorListPanel* keeper = AddListKeeper(stat, panel, -1, &ListWidthKeepers);
    // The new list keeps the user's choice of period and display.
    if (PeriodKindBox)
        stat->SetPeriodKind(PeriodKindBox->currentIndex());
    else
        stat->ComputeStatistics();
    if (DisplayModeBox)
        stat->SetDisplayMode(DisplayModeBox->currentIndex());
    // No stored layout: the list keeps its default columns.
    keeper->Load(nullptr);
    area->Realign();
    lower->Realign();
    ActivityStat = stat;
    stat->setFocus();
    stat->ScrollToLastPeriod();
}

void TQNT::ActivityPeriodChange(QComboBox* sender) {
    if (!ActivityStat)
        return;
    ActivityStat->SetPeriodKind(sender->currentIndex());
    ActivityStat->setFocus();
}

void TQNT::ActivityDisplayChange(QComboBox* sender) {
    if (!ActivityStat)
        return;
    ActivityStat->SetDisplayMode(sender->currentIndex());
    ActivityStat->setFocus();
}

void TQNT::ActivityExportClick() {
    // Whichever system is shown at the moment of the click.
    if (ActivityStat)
        ActivityStat->ExportCsv();
}

void TQNT::HideActivityView() {
    // The list goes with its keeper and LowerPanel (DestroyViewControls); nothing may point to
    // it afterwards.
    ActivityStat = nullptr;
    PeriodKindBox = nullptr;
    DisplayModeBox = nullptr;
    ActivityExport = nullptr;
    FilterPanel->hide();
    // The statistics view shows them again.
    for (QToolButton* button : {TimeDay, TimeWeek, TimeAll})
        button->show();
    PlaceFilterPanelControls();
    delete ActivityBar;
    ActivityBar = nullptr;
    ViewPanel->hide();
}
