// The timesheets view of the main window: View > Timesheets shows the sheet filled from the
// project, the settings panel rebuilds it at every change, a chosen user leaves the users
// system out, and every visit starts from the defaults.
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "platform/gui/QtText.h"
#include "reports/gui/TimeSheetCtrl.h"
#include "services/core/Languages.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/TDateTimeChoice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// A main window on a project with a week of work for two users, on Wednesday 6 March 2024.
class TimesheetView : public MainWindowTest {
protected:
    TimesheetView() : MainWindowTest(At(6, 10), 1000, 720) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        Category* design = CategoryAt(0, "Northwind/Website redesign");
        Category* invoices = CategoryAt(0, "Northwind/Invoices");
        Category* catalogue = CategoryAt(0, "Fabrikam/Spring catalogue");
        Category* writing = CategoryAt(1, "Writing");
        Category* meetings = CategoryAt(1, "Meetings");
        Ann = CategoryAt(2, "Ann");
        Bob = CategoryAt(2, "Bob");
        // 2, 2.25 and 2.5 hours a day, Friday 1 to Tuesday 5 March.
        const std::vector<std::vector<Category*>> work = {
            {design, writing, Ann}, {invoices, meetings, Bob}, {catalogue, writing, Ann}};
        for (int day = 1; day <= 5; ++day)
            for (int i = 0; i < 3; ++i)
                AddSession(work[size_t(i)], At(day, 8 + 3 * i), At(day, 10 + 3 * i, 15 * i));
        Window->Document.fullCalc();
    }

    void ShowTimesheets() {
        Window->Timesheets1->trigger();
        QApplication::processEvents();
    }
    template <typename T> T* Child(const char* name) const { return Window->findChild<T*>(name); }
    // The sheet's texts as the grid paints them.
    std::set<AnsiString> PaintedTexts() const {
        TimeSheetCtrl* list = Window->TimesheetList;
        RecordingCanvas canvas(list->ClientWidth(), list->ClientHeight());
        list->PaintTo(canvas);
        const std::vector<AnsiString> texts = canvas.Texts();
        return {texts.begin(), texts.end()};
    }

    Category *Ann = nullptr, *Bob = nullptr;
};

} // namespace

TEST_F(TimesheetView, ViewTimesheetsShowsTheSheetFilledInTheMainWindow) {
    EXPECT_EQ(QKeySequence("Ctrl+7"), Window->Timesheets1->shortcut());
    ShowTimesheets();
    ASSERT_EQ(9, Window->CurrentView);
    TimeSheetCtrl* list = Window->TimesheetList;
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(Window->Timesheets1->isChecked());
    EXPECT_EQ(AppLanguages.Text("views.Timesheet"), FromQt(Window->ViewCap->text()));
    // The grid takes the area below the settings panel, inside the window.
    const QRect area(list->mapTo(Window.get(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(Window->rect().contains(area));
    EXPECT_GT(area.height(), 200);
    EXPECT_GT(area.width(), 900);
    EXPECT_GE(area.top(), Window->LowerPanel->mapTo(Window.get(), QPoint(0, 0)).y() +
                              Window->LowerPanel->height());
    // Every setting and button of the panel can be seen inside the window.
    for (const char* name :
         {"DetailLevel0", "DetailLevel1", "DetailLevel2", "PeriodBox", "PeriodDateChoice",
          "TimesheetWeeksEdit", "PeriodLabel", "TimesheetSave", "TimesheetPrint"}) {
        auto* control = Child<QWidget>(name);
        ASSERT_NE(nullptr, control) << name;
        EXPECT_TRUE(ShownInside(control, *Window)) << name;
    }

    // The week of Sunday 3 March: one row per project at detail level 2, and the total.
    EXPECT_EQ("2024-03-03 until 2024-03-09", FromQt(Child<QLabel>("PeriodLabel")->text()));
    EXPECT_EQ((std::vector<int>{2, 0, 0}), Window->DetailLevels);
    ASSERT_EQ(5, list->GetCount());
    EXPECT_EQ("Projects", list->Header->Sections[0]->Text);
    const std::set<AnsiString> texts = PaintedTexts();
    for (const char* shown :
         {"2024-03-03 until 2024-03-09", "Total", "2.0", "6.0", "6.8", "7.5", "20.3"})
        EXPECT_TRUE(texts.count(shown)) << shown;

    SaveScreenshot(*Window, "views/Timesheets");
}

TEST_F(TimesheetView, EveryChangeOfASettingRebuildsTheSheet) {
    ShowTimesheets();
    TimeSheetCtrl* list = Window->TimesheetList;
    ASSERT_NE(nullptr, list);

    Child<QSpinBox>("TimesheetWeeksEdit")->setValue(2);
    EXPECT_EQ("2024-03-03 until 2024-03-16", FromQt(Child<QLabel>("PeriodLabel")->text()));
    EXPECT_EQ(2, list->WeekCount);
    EXPECT_EQ(TotalRow, list->Rows.back().Kind) << "two weeks end in a grand total";

    Child<QSpinBox>("DetailLevel1")->setValue(1);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), Window->DetailLevels);
    ASSERT_EQ(2, list->LabelColumns);
    EXPECT_EQ("Activities", list->Header->Sections[1]->Text);

    // A date on a Sunday starts the period that day.
    QSpinBox* weeks = Child<QSpinBox>("TimesheetWeeksEdit");
    weeks->setValue(1);
    Window->PeriodDateChoice->SetDateTime(At(10, 12));
    Window->TimesheetSettingsChanged(Window->PeriodDateChoice);
    EXPECT_EQ("2024-03-10 until 2024-03-16", FromQt(Child<QLabel>("PeriodLabel")->text()));

    // Leaving and coming back starts from the defaults.
    Window->JumpToView(2);
    EXPECT_EQ(nullptr, Window->TimesheetList);
    EXPECT_EQ(nullptr, Window->PeriodDateChoice);
    ShowTimesheets();
    EXPECT_EQ((std::vector<int>{2, 0, 0}), Window->DetailLevels);
    EXPECT_EQ(1, Window->TimesheetWeeks);
    EXPECT_EQ("2024-03-03 until 2024-03-09", FromQt(Child<QLabel>("PeriodLabel")->text()));
}

// The detail levels and the number of weeks show ASCII digits, as the sheet and the date field
// beside them do, also where the locale has digits of its own.
TEST(TimesheetDigits, LevelsAndWeeksShowTheDigitsTheSheetShows) {
    const QLocale before;
    for (const char* name : {"ar_EG", "fa_IR", "en_US"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(name));
        TempFolder folder;
        auto window = ShowMainWindow(folder.Path(), 1000, 720);
        window->Timesheets1->trigger();
        QApplication::processEvents();
        auto* weeks = window->findChild<QSpinBox*>("TimesheetWeeksEdit");
        auto* level = window->findChild<QSpinBox*>("DetailLevel0");
        ASSERT_NE(nullptr, weeks);
        ASSERT_NE(nullptr, level);
        weeks->setValue(12);
        EXPECT_EQ("12", FromQt(weeks->text()));
        EXPECT_EQ("2", FromQt(level->text()));
    }
    QLocale::setDefault(before);
}

TEST_F(TimesheetView, AChosenUserLeavesTheUsersSystemOut) {
    Window->ChosenUserGid = Bob->Gid;
    ShowTimesheets();
    ASSERT_NE(nullptr, Window->TimesheetList);
    EXPECT_EQ((std::vector<int>{2, 0, -1}), Window->DetailLevels);
    EXPECT_EQ(nullptr, Child<QSpinBox>("DetailLevel2")) << "no detail level for the users";
    EXPECT_NE(nullptr, Child<QSpinBox>("DetailLevel1"));
    EXPECT_EQ(AppLanguages.Text("views.Timesheet") + " (Bob)", FromQt(Window->ViewCap->text()));
    // Only Bob's work: the invoices.
    EXPECT_EQ(3, Window->TimesheetList->GetCount());
    EXPECT_EQ("Northwind \\ Invoices", Window->TimesheetList->CellText(0, 1, false));
}

TEST_F(TimesheetView, SaveStartsTheCsvExport) {
    ShowTimesheets();
    GuiAnswers answers;
    answers.CancelDialog();
    Child<QPushButton>("TimesheetSave")->click();
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(DialogKind::SaveFile, answers.Shown()[0].Kind);
    EXPECT_EQ("Timesheet_2024-03-03_until_2024-03-09.csv", answers.Shown()[0].Text);
}
