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

#include <QGroupBox>
#include <QLabel>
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

    const int systems = static_cast<int>(Document.CatSystems.size());
    LowerPanel = new QWidget(ViewArea);
    LowerPanel->setObjectName("LowerPanel");
    LowerPanel->setGeometry(0, 0, ViewArea->width(), 100 * std::max(systems, 1));
    area->AddControl(LowerPanel, alTop);

    QLabel* levelLabel = NewLabel(LowerPanel, 15, 5, AppLanguages.Text("timesheet.DetailLevel"));
    int y = static_cast<int>(std::trunc(5 + levelLabel->height() * 1.5));
    // A chosen user stands for the whole users system: it gets no detail level.
    const int users = Document.GetUsersCatSysIndex();
    const auto leftOut = [&](int i) { return i == users && ChosenUser && ChosenUser->HasParent(); };
    int nameWidth = 0;
    for (int i = 0; i < systems; ++i)
        if (!leftOut(i))
            nameWidth = std::max(nameWidth, fontMetrics().horizontalAdvance(
                                                ToQt(Document.CatSystems[size_t(i)]->GetName())) +
                                                15);
    levelLabel->move(nameWidth + 10, 5);

    std::vector<int>().swap(DetailLevels);
    TimesheetWeeks = 1;
    bool firstShown = true;
    for (int i = 0; i < systems; ++i) {
        if (leftOut(i)) {
            DetailLevels.push_back(-1);
            continue;
        }
        NewLabel(LowerPanel, 15, y, Document.CatSystems[size_t(i)]->GetName());
        QSpinBox* level = NewSpinEdit(LowerPanel, nameWidth + 15, y, 0, 9, firstShown ? 2 : 0, i);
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
    auto* date = new TDateTimeChoice(period);
    date->setObjectName("PeriodDateChoice");
    date->SetShowCheckbox(false);
    date->setGeometry(20, 30, date->width() / 2, date->height());
    date->SetDateTime(Now());
    date->OnChange = Guarded([this](QObject* sender) { TimesheetSettingsChanged(sender); });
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
    // Shown only now: children made inside an already visible panel would stay hidden.
    LowerPanel->show();
    area->Realign();
    // The view is complete from here on: changes reach the sheet.
    PeriodDateChoice = date;
    try {
        TimesheetSettingsChanged(this);
    } catch (const std::exception& failure) {
        // A project the sheet cannot be built from still shows the view, with the reason.
        ShowFailure(failure);
    }
    TimesheetList->setFocus();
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
