// View 9, the timesheets: a settings panel on top (a detail level per category system, the date,
// the number of weeks, Save and Print) above the timesheet, which is built again at once
// whenever a setting changes. No setting is stored: every visit starts from the defaults.
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "reports/gui/TimeSheetCtrl.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "views/ListPanel.h"
#include "views/TDateTimeChoice.h"
#include "views/VorListPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

QLabel* NewLabel(QWidget* parent, int x, int y, const AnsiString& text) {
    auto* label = new QLabel(ToQt(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QSpinBox* NewSpinEdit(QWidget* parent, int x, int y, int min, int max, int value, int tag) {
    auto* edit = new QSpinBox(parent);
    // ASCII digits, as the lists and date fields show them, whatever the locale's own.
    edit->setLocale(QLocale::c());
    edit->setRange(min, max);
    edit->setValue(value);
    edit->setGeometry(x, y, 50, edit->sizeHint().height());
    SetControlTag(edit, tag);
    return edit;
}

} // namespace

void TQNT::ShowTimesheetCaption() {
    AnsiString caption = AppLanguages.Text("views.Timesheet");
    if (ChosenUser)
        caption += " (" + ChosenUser->GetName() + ")";
    ViewCap->setText(ToQt(caption));
    ViewCap->adjustSize();
}

std::vector<TQNT::TimesheetSystem> TQNT::TimesheetSystemsNow() const {
    // A chosen user stands for the whole users system: it gets no detail level.
    const int users = Document.GetUsersCatSysIndex();
    std::vector<TimesheetSystem> systems;
    for (size_t i = 0; i < Document.CatSystems.size(); ++i) {
        const CatSys* system = Document.CatSystems[i];
        const bool leftOut = int(i) == users && ChosenUser && ChosenUser->HasParent();
        systems.push_back({system->Gid, system->GetName(), !leftOut});
    }
    return systems;
}

void TQNT::ShowTimesheetView() {
    ViewPanel->show();
    ShowTimesheetCaption();

    AlignLayout* area = AlignLayout::Of(ViewArea);
    TimesheetList = new TimeSheetCtrl(nullptr, &Document);
    TimesheetList->setObjectName("TimesheetList");
    auto* listPanel = new ListPanel(nullptr, ViewArea, TimesheetList, nullptr, true);
    listPanel->setObjectName("TimesheetPanel");
    listPanel->setGeometry(0, 1000, ViewArea->width(), 200);
    area->AddControl(listPanel, alClient);
    listPanel->show();
    // The grid gets its starting columns now: a later restore of the default layout would drop
    // the label columns that the sheet adds.
    AddListKeeper(TimesheetList, listPanel, -1, &ListWidthKeepers)->Load(nullptr);

    LowerPanel = new QWidget(ViewArea);
    LowerPanel->setObjectName("LowerPanel");
    LowerPanel->setGeometry(0, 0, ViewArea->width(),
                            100 * std::max(static_cast<int>(Document.CatSystems.size()), 1));
    area->AddControl(LowerPanel, alTop);
    TimesheetWeeks = 1;
    BuildTimesheetSettings({}, Now());
    // Shown only now: children made inside an already visible panel would stay hidden.
    LowerPanel->show();
    area->Realign();
    try {
        TimesheetSettingsChanged(this);
    } catch (const std::exception& failure) {
        // A project the sheet cannot be built from still shows the view, with the reason.
        ShowFailure(failure);
    }
    TimesheetList->setFocus();
}

void TQNT::BuildTimesheetSettings(const std::map<int32_t, int>& kept, TDateTime date) {
    TimesheetSystems = TimesheetSystemsNow();
    QLabel* levelLabel = NewLabel(LowerPanel, 15, 5, AppLanguages.Text("timesheet.DetailLevel"));
    int y = static_cast<int>(std::trunc(5 + levelLabel->height() * 1.5));
    int nameWidth = 0;
    for (const TimesheetSystem& system : TimesheetSystems)
        if (system.Shown)
            nameWidth =
                std::max(nameWidth, fontMetrics().horizontalAdvance(ToQt(system.Name)) + 15);
    levelLabel->move(nameWidth + 10, 5);

    std::vector<int>().swap(DetailLevels);
    bool firstShown = true;
    for (size_t i = 0; i < TimesheetSystems.size(); ++i) {
        const TimesheetSystem& system = TimesheetSystems[i];
        if (!system.Shown) {
            DetailLevels.push_back(-1);
            continue;
        }
        NewLabel(LowerPanel, 15, y, system.Name);
        int value = firstShown && kept.empty() ? 2 : 0;
        if (const auto keptLevel = kept.find(system.Gid); keptLevel != kept.end())
            value = keptLevel->second;
        QSpinBox* level = NewSpinEdit(LowerPanel, nameWidth + 15, y, 0, 9, value, int(i));
        level->setObjectName(QString("DetailLevel%1").arg(i));
        firstShown = false;
        DetailLevels.push_back(level->value());
        connect(level, &QSpinBox::valueChanged, this,
                Guarded([this, level] { TimesheetSettingsChanged(level); }));
        y = static_cast<int>(std::trunc(y + level->height() * 1.5));
    }

    const int x = levelLabel->x() + levelLabel->width() + 30;
    auto* period = new QGroupBox(LowerPanel);
    period->setObjectName("PeriodBox");
    period->setGeometry(x, 5, 220, 80);
    NewLabel(period, 20, 10, AppLanguages.Text("Date") + ":");
    auto* dateChoice = new TDateTimeChoice(period);
    dateChoice->setObjectName("PeriodDateChoice");
    dateChoice->SetShowCheckbox(false);
    dateChoice->setGeometry(20, 30, dateChoice->width() / 2, dateChoice->height());
    dateChoice->SetDateTime(date);
    dateChoice->OnChange = Guarded([this](QObject* sender) { TimesheetSettingsChanged(sender); });
    NewLabel(period, 150, 10, " " + AppLanguages.Text("Weeks") + ":");
    QSpinBox* weeks = NewSpinEdit(period, 150, 30, 1, 999, TimesheetWeeks, -1);
    weeks->setObjectName("TimesheetWeeksEdit");
    connect(weeks, &QSpinBox::valueChanged, this,
            Guarded([this, weeks] { TimesheetSettingsChanged(weeks); }));
    PeriodLabel = NewLabel(period, 20, 60, "");
    PeriodLabel->setObjectName("PeriodLabel");

    const std::pair<const char*, int> buttons[] = {{"menu.Save", ImageDisk},
                                                   {"menu.Print", ImagePrinter}};
    for (int b = 0; b < 2; ++b) {
        auto* button =
            new QPushButton(ToQt(AppLanguages.Text(buttons[b].first) + "..."), LowerPanel);
        button->setObjectName(b == 0 ? "TimesheetSave" : "TimesheetPrint");
        if (Images)
            button->setIcon(QIcon(QPixmap::fromImage(Images->Image(buttons[b].second))));
        button->setGeometry(x + 250, b == 0 ? 20 : 50, std::max(button->sizeHint().width(), 90),
                            25);
        connect(button, &QPushButton::clicked, this, Guarded([this, b] {
                    if (b == 0)
                        TimesheetSaveClick();
                    else
                        TimesheetPrintClick();
                }));
    }

    LowerPanel->resize(LowerPanel->width(), std::max({y, 5 + 80 + 20, 75}));
    // The view is complete from here on: changes reach the sheet.
    PeriodDateChoice = dateChoice;
}

void TQNT::FollowTimesheetSystems() {
    if (!TimesheetList || !PeriodDateChoice || TimesheetSystemsNow() == TimesheetSystems)
        return;
    std::map<int32_t, int> kept;
    for (size_t i = 0; i < TimesheetSystems.size() && i < DetailLevels.size(); ++i)
        if (TimesheetSystems[i].Shown)
            kept[TimesheetSystems[i].Gid] = DetailLevels[i];
    const TDateTime date = PeriodDateChoice->GetDate();
    PeriodDateChoice = nullptr;
    PeriodLabel = nullptr;
    const bool hadFocus = LowerPanel->isAncestorOf(QApplication::focusWidget());
    qDeleteAll(LowerPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    BuildTimesheetSettings(kept, date);
    for (QWidget* control : LowerPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();
    AlignLayout::Of(ViewArea)->Realign();
    if (hadFocus)
        TimesheetList->setFocus();
    try {
        TimesheetSettingsChanged(this);
    } catch (const std::exception&) {
        // Told from inside a document operation, which must not fail for a view; the sheet
        // has dropped its rows already, and the next change of a setting shows the reason.
    }
}

void TQNT::HideTimesheetView() {
    ViewPanel->hide();
    // The list goes with its keeper, the settings with LowerPanel (DestroyViewControls).
    TimesheetList = nullptr;
    PeriodDateChoice = nullptr;
    PeriodLabel = nullptr;
}

void TQNT::TimesheetSettingsChanged(QObject* sender) {
    // Changes that come while the view is being built, or after it was hidden, do nothing.
    if (!PeriodDateChoice || !TimesheetList)
        return;
    if (auto* edit = qobject_cast<QSpinBox*>(sender)) {
        const int tag = ControlTag(edit);
        if (tag == -1)
            TimesheetWeeks = edit->value();
        else if (tag >= 0 && static_cast<size_t>(tag) < DetailLevels.size())
            DetailLevels[static_cast<size_t>(tag)] = edit->value();
    }
    const TDateTime date = PeriodDateChoice->GetDate();
    const TDateTime first = DayNumberOf(date) - (DayOfWeek(date) - 1);
    const TDateTime last = first + 7.0 * TimesheetWeeks - 1;
    PeriodLabel->setText(ToQt(DaySpanText(first, last, true)));
    PeriodLabel->adjustSize();
    TimesheetList->Configure(DetailLevels, date, TimesheetWeeks);
}

void TQNT::TimesheetSaveClick() {
    if (TimesheetList)
        TimesheetList->ExportCsv();
}

void TQNT::TimesheetPrintClick() {
    if (TimesheetList)
        TimesheetList->PrintTimesheet();
}
