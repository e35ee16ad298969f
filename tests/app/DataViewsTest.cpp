// The related files, session list and activity views of the main window, the Due and Sessions
// extra panels beside every view, and the filter panel's quick-range buttons.
#include "app/ModalForms.h"
#include "app/TEditFilter.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/FilesCtrl.h"
#include "views/TAddLinkF.h"
#include "views/TCatStat.h"
#include "views/TCatTree.h"
#include "views/TExtraForm.h"
#include "views/TSessionLst.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Converts the label's QString to std::string, so that comparisons with Text() and plain literals
// work directly and a failure prints readable text.
std::string Shown(const QLabel* label) {
    return FromQt(label->text());
}

// A main window on a project with a week of work: two clients' jobs, two activities, two users.
class DataViews : public MainWindowTest {
protected:
    // The clock stands at the 6th, 10:00, a day after the last session added in SetUp. Today is
    // therefore empty while this week is not, which the quick-range tests rely on.
    DataViews() : MainWindowTest(At(6, 10), 1000, 720) {}
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function. The wrapper makes it
        // end this one too, before Window is used.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // The slash makes a nested category: Design is "Website redesign" under "Northwind", so
        // Design->GetParent() is the client whose totals the activity test reads.
        Design = CategoryAt(0, "Northwind/Website redesign");
        Catalogue = CategoryAt(0, "Fabrikam/Spring catalogue");
        Writing = CategoryAt(1, "Writing");
        Meetings = CategoryAt(1, "Meetings");
        Ann = CategoryAt(2, "Ann");
        Bob = CategoryAt(2, "Bob");
        for (int day = 1; day <= 5; ++day) {
            // Two hours a day here and one and a half below give ten sessions over days 1 to 5.
            // The counts 10 and 6 and the two hours checked in the tests come from these two
            // lines, so a change here must be carried into them.
            AddSession({Design, Writing, Ann}, At(day, 8), At(day, 10));
            AddSession({Catalogue, Meetings, Bob}, At(day, 11), At(day, 12, 30));
        }
        Window->Document.fullCalc();
        // Emptied before the jump, so that the history each test starts with holds nothing left
        // over from setting up.
        Window->ViewHistory.clear();
        JumpTo(1);
    }

    // Looked up by name on each call instead of being kept, because the box comes and goes with
    // the activity view. A stored pointer would dangle after a change of view; a lookup finds the
    // present box or gives null.
    QComboBox* SystemBox() const { return Window->findChild<QComboBox*>("ActivityCatSysBox"); }
    // The order is a contract: Down() reports in it, the expected vectors of the tests are written
    // in it, and the layout check expects the buttons from left to right in it.
    std::vector<QToolButton*> QuickRanges() const {
        return {Window->TimeDay, Window->TimeWeek, Window->TimeAll};
    }
    // Which of today, this week and all time are down.
    std::vector<bool> Down() const {
        // One entry per button, so {false, true, false} means that only the week button is down,
        // and three times false that the filter matches none of the quick ranges.
        std::vector<bool> down;
        for (QToolButton* button : QuickRanges())
            down.push_back(button->isChecked());
        return down;
    }
    // Counts by type at any depth below the view area, so it finds a list that no window member
    // points to, such as a second one created by mistake.
    int SessionLists() const {
        return static_cast<int>(Window->ViewArea->findChildren<TSessionLst*>().size());
    }

    // Filled by SetUp and not deleted here. They are of use only while the document keeps its
    // categories, so a test that clears the document must not touch them afterwards.
    Category *Design = nullptr, *Catalogue = nullptr, *Writing = nullptr, *Meetings = nullptr;
    Category *Ann = nullptr, *Bob = nullptr;
};

} // namespace

TEST_F(DataViews, EachViewShowsInTheWindowWithItsTitleAndBackButton) {
    const struct {
        int View;
        const char* Title;
        const char* Content;
    } views[] = {{10, "Related files & web pages", "RelatedFilesList"},
                 {11, "Session list", "SessionListView"},
                 {12, "Activity", "ActivityStat"}};
    // Gives the related files view a row to paint; the pixel check below needs some content in
    // each of the three views.
    Design->SetRelatedFile("/srv/northwind/brief.odt");
    for (const auto& row : views) {
        SCOPED_TRACE(row.View);
        // Starting from view 1 each time fixes where Back leads. The button's text and the view
        // after the click both depend on it.
        Window->JumpToView(1);
        Window->PushToView(row.View);
        // Layouts and paint requests are handled in the event loop, so positions and visibility
        // are read only after it has run.
        QApplication::processEvents();
        ASSERT_EQ(Window->CurrentView, row.View);
        EXPECT_EQ(Shown(Window->ViewCap), row.Title);
        const QRect window = Window->rect();
        for (const QWidget* control :
             {static_cast<QWidget*>(Window->ViewCap), static_cast<QWidget*>(Window->BackButton),
              static_cast<QWidget*>(Window->ToMainButton)}) {
            EXPECT_TRUE(ShownInside(control, *Window));
        }
        EXPECT_EQ(FromQt(Window->BackButton->text()), Text("views.BackTo") + " Time recording");

        // The view's list fills the rest of the window below the title.
        auto* content = Window->findChild<QWidget*>(row.Content);
        ASSERT_NE(content, nullptr);
        EXPECT_TRUE(content->isVisible());
        const QRect area = AreaOf(*content, *Window);
        EXPECT_TRUE(window.contains(area));
        // The window is 1000 by 720, so this leaves under 100 pixels for side margins, and the
        // height allows for the menu, title and bars above the list.
        EXPECT_GT(area.width(), 900);
        EXPECT_GT(area.height(), 400);
        // QRect::bottom() is the last row inside the rectangle: a panel at 0 with height 30 ends
        // at 29. A list starting at 30 passes, and so would one sharing row 29.
        EXPECT_GE(area.top(), AreaOf(*Window->ViewPanel, *Window).bottom());
        // Something is painted there: a header and rows, not an empty area.
        const QImage shot = SaveScreenshot(
            *Window, QString("views/%1-%2").arg(row.View).arg(QString(row.Content).toLower()));
        // The most frequent colour in the area counts as background. More than 200 pixels of other
        // colours mean that text or lines were drawn, without tying the test to exact fonts.
        EXPECT_GT(PixelsUnlike(shot, CommonColor(shot, area), area), 200);

        Window->BackButton->click();
        QApplication::processEvents();
        EXPECT_EQ(Window->CurrentView, 1);
    }
}

TEST_F(DataViews, SessionListButtonsOfRecordingAndEntryLeadToTheListAndBack) {
    // Both views share the one ExtraNav button, so Back has to return to the view the click came
    // from, not to a fixed one.
    for (int view : {1, 4}) {
        SCOPED_TRACE(view);
        Window->JumpToView(view);
        QApplication::processEvents();
        ASSERT_TRUE(Window->ExtraNav->isVisible());
        EXPECT_EQ(FromQt(Window->ExtraNav->text()), Text("menu.Session1"));
        Window->ExtraNav->click();
        QApplication::processEvents();
        ASSERT_EQ(Window->CurrentView, 11);
        // In this view SessionsPanel points to the main list itself, not to an extra panel. The
        // cast gives null for a missing or different widget, which the next check catches before
        // the list is used.
        auto* list = qobject_cast<TSessionLst*>(Window->SessionsPanel);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->SessionCount(), 10);
        EXPECT_TRUE(Window->BackButton->isVisible());
        Window->BackButton->click();
        QApplication::processEvents();
        EXPECT_EQ(Window->CurrentView, view);
        // The member must be reset along with the widget, or later code testing it for null would
        // use a destroyed list.
        EXPECT_EQ(Window->SessionsPanel, nullptr) << "the list goes with its view";
    }
    // The menu item and its key reach the view too.
    Window->Session1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Window->CurrentView, 11);
    EXPECT_TRUE(Window->Session1->isChecked());
}

// Runs through all four on/off combinations in each view and compares what is built with the
// table: an option shows its panel only where the view permits it.
TEST_F(DataViews, ExtraPanelsBesideEveryView) {
    // Per view: whether the Due panel and the Sessions panel may show beside it.
    const struct {
        int View;
        bool Due;
        bool Sessions;
    } views[] = {{0, false, false}, {1, true, true},  {2, false, false}, {4, true, true},
                 {5, true, true},   {6, true, true},  {7, false, true},  {8, true, true},
                 {9, true, true},   {10, true, true}, {11, true, false}, {12, true, true},
                 {30, true, true}};
    for (const auto& row : views)
        for (int options = 0; options < 4; ++options) {
            // Bit 0 is the Due option and bit 1 the Sessions option, so 0 is neither, 1 Due, 2
            // Sessions and 3 both.
            const bool due = options & 1, sessions = options & 2;
            SCOPED_TRACE(std::to_string(row.View) + (due ? " due" : "") +
                         (sessions ? " sessions" : ""));
            // Set directly, without the menu items, so the jump below has to pick them up. It goes
            // to the same view four times in a row, which means that jumping to the view already
            // shown must build its panels anew.
            Window->ShowDue = due;
            Window->ShowSessions = sessions;
            Window->JumpToView(row.View);
            QApplication::processEvents();
            // In view 7 with both options on, for example, this is false and sessionsShown true:
            // one panel, 80 pixels high.
            const bool dueShown = due && row.Due;
            const bool sessionsShown = sessions && row.Sessions;
            EXPECT_EQ(Window->DuePanel != nullptr, dueShown);
            // The session list view is a session list itself: never a second one below it.
            EXPECT_EQ(SessionLists(), (row.View == 11 ? 1 : 0) + (sessionsShown ? 1 : 0));
            // Each shown panel is 80 pixels high; together they stack at the bottom.
            QRect stacked;
            // A panel not expected enters as null and is skipped. This matters in view 11, where
            // SessionsPanel is set but is the full-size main list, which would fail the height
            // check.
            for (QWidget* panel : {dueShown ? Window->DuePanel : nullptr,
                                   sessionsShown ? Window->SessionsPanel : nullptr}) {
                if (!panel)
                    continue;
                EXPECT_TRUE(panel->isVisible());
                EXPECT_EQ(panel->height(), 80);
                const QRect placed = AreaOf(*panel, *Window);
                // The rectangle starts out empty, and an empty one intersects nothing, so the
                // first panel passes and the second is compared with it.
                EXPECT_FALSE(stacked.intersects(placed)) << "the panels do not overlap";
                stacked = stacked.united(placed);
            }
            // With no panel shown the rectangle is still empty and its bottom is meaningless.
            if (!stacked.isEmpty()) {
                EXPECT_EQ(stacked.bottom(), AreaOf(*Window->ViewArea, *Window).bottom());
                // Two panels must span exactly 160 pixels. As they do not overlap, a larger span
                // would mean a gap between them.
                EXPECT_EQ(stacked.height(), 80 * ((dueShown ? 1 : 0) + (sessionsShown ? 1 : 0)));
            }
        }
}

TEST_F(DataViews, ExtraPanelItemsRebuildTheViewShown) {
    // In the session list view the item changes its mark and rebuilds the view, but shows no
    // second list; in the activity view the list comes under the statistics.
    Window->JumpToView(11);
    // A QPointer turns null when its widget is destroyed. A plain pointer could not show whether
    // the list was replaced, since the new one may get the same address.
    QPointer<QWidget> list = Window->SessionsPanel;
    Window->ExtraSessionC1->trigger();
    EXPECT_TRUE(Window->ShowSessions);
    EXPECT_TRUE(Window->ExtraSessionC1->isChecked());
    EXPECT_TRUE(list.isNull()) << "rebuilt";
    // The option is now on, yet the view still holds one list, its own.
    EXPECT_EQ(SessionLists(), 1);

    // The option switched on in the session list view is still on, so this view is built with the
    // extra list from the start.
    Window->JumpToView(12);
    ASSERT_NE(Window->SessionsPanel, nullptr);
    EXPECT_GE(AreaOf(*Window->SessionsPanel, *Window).top(),
              AreaOf(*Window->ActivityStat, *Window).bottom());
    // The second trigger switches the option off again and must rebuild without leaving the
    // activity view.
    Window->ExtraSessionC1->trigger();
    EXPECT_EQ(Window->SessionsPanel, nullptr);
    EXPECT_EQ(Window->CurrentView, 12);
}

TEST_F(DataViews, RelatedFilesViewListsLinksAndItsButtonsAddAndEditThem) {
    Catalogue->SetRelatedFile("https://fabrikam.example/catalogue");
    Window->Related1->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Window->CurrentView, 10);
    FilesCtrl* list = Window->RelatedFilesList;
    ASSERT_NE(list, nullptr);
    // Of the four categories made in the first system only the one given a link is listed; its
    // parent and the other client's job are not.
    EXPECT_EQ(list->links, (std::vector<Category*>{Catalogue}));
    auto* add = Window->findChild<QPushButton*>("NewLinkButton");
    auto* edit = Window->findChild<QPushButton*>("EditLinkButton");
    auto* hint = Window->findChild<QLabel*>("DoubleClickHint");
    for (const QWidget* control :
         {static_cast<const QWidget*>(add), static_cast<const QWidget*>(edit),
          static_cast<const QWidget*>(hint)}) {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(ShownInside(control, *Window));
    }
    EXPECT_EQ(FromQt(hint->text()), Text("related.DoubleClick"));
    // The buttons lie above the list, not over it.
    EXPECT_LE(AreaOf(*add, *Window).bottom(), AreaOf(*list, *Window).top());

    // The hook is static and outlives this test, while the lambdas below capture its locals by
    // reference, so the old value has to be put back. Up to that point only EXPECT checks are
    // used, as an ASSERT would return early and leave the hook in place.
    const auto saved = TExtraForm::ShowDialog;
    TExtraForm::ShowDialog = [&](TAddLinkF& dialog) {
        dialog.PathE->setText("/srv/northwind/brief.odt");
        dialog.Trees->setCurrentIndex(0);
        // Index 0 here and on the line above is the first category system, the one Design belongs
        // to.
        dialog.trees[0]->SelectCategory(Design);
        // Runs the dialog's own confirm handler, so the link is stored by the real code; result()
        // then passes on the outcome the handler set.
        dialog.Button1Click();
        return dialog.result();
    };
    add->click();
    EXPECT_EQ(Design->RelatedFile, "/srv/northwind/brief.odt");
    // The edit step below depends on this selection, as it picks no link itself.
    EXPECT_EQ(list->GetSelectedCategory(), Design) << "the new link is selected";
    EXPECT_EQ(list->links.size(), 2u);

    // Edit works on the selected link.
    TExtraForm::ShowDialog = [&](TAddLinkF& dialog) {
        EXPECT_EQ(dialog.EditedCategory, Design);
        dialog.PathE->setText("/srv/northwind/brief-v2.odt");
        dialog.Button1Click();
        return dialog.result();
    };
    edit->click();
    EXPECT_EQ(Design->RelatedFile, "/srv/northwind/brief-v2.odt");
    TExtraForm::ShowDialog = saved;

    // With no link left there is nothing to edit.
    EXPECT_TRUE(edit->isEnabled());
    Design->SetRelatedFile("");
    Catalogue->SetRelatedFile("");
    // The links were changed on the categories directly, not through the view's buttons, so the
    // list is asked to read them again before it is checked.
    list->Rebuild();
    EXPECT_TRUE(list->links.empty());
    EXPECT_FALSE(edit->isEnabled());

    Window->JumpToView(5);
    // Leaving the view has to clear the window's pointer as well as the list.
    EXPECT_EQ(Window->RelatedFilesList, nullptr);
}

TEST_F(DataViews, ActivityViewShowsTheFirstSystemUnderItsBarAndTheFilterPanel) {
    Window->Activity1->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Window->CurrentView, 12);
    EXPECT_EQ(QKeySequence("Ctrl+8"), Window->Activity1->shortcut());
    QComboBox* systems = SystemBox();
    ASSERT_NE(systems, nullptr);
    ASSERT_EQ(systems->count(), 3);
    EXPECT_EQ(systems->itemText(1).toStdString(), "Activities");
    EXPECT_EQ(systems->currentIndex(), 0);
    EXPECT_EQ(Window->PeriodKindBox->currentIndex(), 0);
    EXPECT_EQ(Window->DisplayModeBox->currentIndex(), 0);
    ASSERT_NE(Window->ActivityStat, nullptr);
    EXPECT_EQ(Window->ActivityStat->CatSysIndex, 0);
    // Asks for the client, not the job, so the value must have been summed up from the child
    // category.
    const CatStatData* northwind = Window->ActivityStat->StatisticsOf(Design->GetParent());
    ASSERT_NE(northwind, nullptr);
    // The statistics hold days, hence the factor 24: the session from 8:00 to 10:00 on the 4th is
    // 2/24 of a day, giving 2 hours. Subtracting FirstPeriod turns the period's overall index into
    // a position within the list. The small tolerance absorbs floating-point rounding.
    EXPECT_NEAR(northwind->ValueAt(Window->ActivityStat->PeriodIndex(At(4, 0)) -
                                   Window->ActivityStat->FirstPeriod) *
                    24,
                2, 1e-6);

    // Title, bar, filter panel and list, top to bottom, all in the window.
    const QWidget* order[] = {Window->ViewPanel, Window->ActivityBar, Window->FilterPanel,
                              Window->ActivityStat};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_TRUE(ShownInside(order[i], *Window)) << i;
        // Each widget is compared with the one before it, so the first has nothing to be compared
        // with.
        if (i > 0)
            EXPECT_GE(AreaOf(*order[i], *Window).top(), AreaOf(*order[i - 1], *Window).bottom())
                << i;
    }
    for (const QWidget* control :
         {static_cast<const QWidget*>(Window->GraphsBut3),
          static_cast<const QWidget*>(Window->EditFilter3),
          static_cast<const QWidget*>(Window->FilterDescr3),
          static_cast<const QWidget*>(Window->findChild<QPushButton*>("ActivityExport"))})
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    // The filter description starts after the filter button: no gap where the ranges were.
    EXPECT_LT(Window->FilterCap3->x(), Window->EditFilter3->geometry().right() + 30);
    for (QToolButton* button : QuickRanges())
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();

    // Leaving for the statistics view brings the quick ranges back, after the filter button.
    Window->JumpToView(5);
    EXPECT_EQ(Window->ActivityBar, nullptr);
    EXPECT_EQ(Window->findChild<QComboBox*>("PeriodKindBox"), nullptr);
    EXPECT_TRUE(Window->FilterPanel->isVisible());
    // Holds the right edge of the last widget checked. Each button must start beyond it and then
    // moves it on, which proves both the order and that none overlap; the filter caption is
    // finally held against the last button.
    int right = Window->EditFilter3->geometry().right();
    for (QToolButton* button : QuickRanges()) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        EXPECT_GT(button->x(), right);
        right = button->geometry().right();
    }
    EXPECT_GT(Window->FilterCap3->x(), right);
}

TEST_F(DataViews, ActivityKeepsPeriodAndDisplayForAnotherSystemAndExportsTheSystemShown) {
    Window->JumpToView(12);
    Window->PeriodKindBox->setCurrentIndex(1);
    Window->DisplayModeBox->setCurrentIndex(1);
    // Watches the first system's list without owning it, to see whether it is destroyed when
    // another system is chosen.
    QPointer<TCatStat> first = Window->ActivityStat;
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->PeriodKind, 1);
    EXPECT_EQ(first->DisplayMode, 1);

    SystemBox()->setCurrentIndex(1);
    EXPECT_TRUE(first.isNull()) << "the list of the system left is destroyed";
    TCatStat* second = Window->ActivityStat;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->CatSysIndex, 1);
    // The new list is a new object, so the period and display chosen before have to be handed over
    // to it.
    EXPECT_EQ(second->PeriodKind, 1) << "weeks";
    EXPECT_EQ(second->DisplayMode, 1) << "bars";
    EXPECT_EQ(second->PeriodDays, 7);
    // One entry after the switch shows that the old list's keeper was removed and not left behind
    // beside the new one.
    EXPECT_EQ(Window->ViewLayoutKeepers.size(), 1u);
    EXPECT_TRUE(second->isVisible());
    EXPECT_GT(second->height(), 300);

    const std::filesystem::path file = Folder.Path() / "activity.csv";
    {
        GuiAnswers answers;
        // The answers are laid out before the click, as the export asks while the click is still
        // being handled: first for a file, then a question that is answered No.
        answers.Choose(file.string()).Box(IDNO);
        Window->findChild<QPushButton*>("ActivityExport")->click();
    }
    std::ifstream in(file);
    std::stringstream text;
    // Reads the whole file, so the searches do not depend on the column order or on which line a
    // name is in.
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Writing"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Meetings"), std::string::npos);
    EXPECT_EQ(text.str().find("Northwind"), std::string::npos) << "not the first system";

    // The next visit starts from the defaults again.
    Window->JumpToView(5);
    Window->JumpToView(12);
    EXPECT_EQ(SystemBox()->currentIndex(), 0);
    // Period and display are carried from one system to the next within a visit, but not from one
    // visit to another.
    EXPECT_EQ(Window->ActivityStat->PeriodKind, 0);
    EXPECT_EQ(Window->ActivityStat->DisplayMode, 0);
}

TEST_F(DataViews, ActivityListHasOneOwnerAndNoPointerOutlivesTheView) {
    Window->JumpToView(12);
    QPointer<TCatStat> stat = Window->ActivityStat;
    ASSERT_FALSE(stat.isNull());
    // The document changing reaches the list shown, and only that one.
    SystemBox()->setCurrentIndex(2);
    EXPECT_TRUE(stat.isNull());
    // Aimed at the replacement list, so the check after HideView concerns the list that was really
    // on screen.
    stat = Window->ActivityStat;
    // Changes the document while that list is shown. If the destroyed list were still registered
    // for changes, it would be called here.
    AddSession({Design, Writing, Ann}, At(6, 8), At(6, 9));
    Window->HideView();
    EXPECT_TRUE(stat.isNull());
    // The window's members are raw pointers and do not clear themselves, so each has to be reset
    // when the view goes.
    EXPECT_EQ(Window->ActivityStat, nullptr);
    EXPECT_EQ(Window->PeriodKindBox, nullptr);
    EXPECT_EQ(Window->DisplayModeBox, nullptr);
    EXPECT_TRUE(Window->ViewLayoutKeepers.empty());
    // Changes after the view went reach nothing of it.
    AddSession({Design, Writing, Ann}, At(6, 9), At(6, 9, 30));
    // Called as a plain method because its button is gone with the view; it has to cope with
    // ActivityStat being null.
    Window->ActivityExportClick();
}

TEST_F(DataViews, ActivityViewOfAProjectWithoutCategorySystemsIsEmpty) {
    // The view is taken down before the document is cleared, so that the test covers building the
    // view on an empty document, not emptying a view already shown.
    Window->HideView();
    Window->Document.Clear();
    ASSERT_TRUE(Window->Document.CatSystems.empty());
    Window->JumpToView(12);
    QApplication::processEvents();
    EXPECT_EQ(Window->CurrentView, 12);
    EXPECT_EQ(Window->ActivityStat, nullptr);
    ASSERT_NE(SystemBox(), nullptr);
    EXPECT_EQ(SystemBox()->count(), 0);
    // With nothing to choose or export, the box and the export button are disabled, though the
    // view itself still opens.
    EXPECT_FALSE(SystemBox()->isEnabled());
    EXPECT_FALSE(Window->findChild<QPushButton*>("ActivityExport")->isEnabled());
    // The other choices have no list to act on.
    Window->PeriodKindBox->setCurrentIndex(1);
    Window->DisplayModeBox->setCurrentIndex(1);
    // A disabled button would swallow a click, so the handler is called directly to reach its case
    // without a list.
    Window->ActivityExportClick();
    Window->JumpToView(5);
    EXPECT_EQ(Window->ActivityBar, nullptr);
}

TEST_F(DataViews, QuickRangeButtonsFollowTheDateFilter) {
    Window->JumpToView(5);
    // Mode -> today, this week, all time down.
    const struct {
        uint8_t Mode;
        std::vector<bool> Down;
    } modes[] = {
        {0, {false, false, true}},  {1, {false, false, false}}, {2, {true, false, false}},
        {3, {false, false, false}}, {4, {false, true, false}},  {5, {false, false, false}},
        {6, {false, false, false}}, {9, {false, false, false}}, {10, {false, false, false}}};
    for (const auto& row : modes) {
        SCOPED_TRACE(int(row.Mode));
        // Writing the mode alone does not move the buttons; UpdateFilterLabel brings them in line.
        // Only modes 0, 4 and 2 match a button, and the others must also release one left down by
        // the row before.
        Window->Document.FilterMode = row.Mode;
        Window->UpdateFilterLabel();
        EXPECT_EQ(Down(), row.Down);
    }

    // The filter dialog's choice reaches the buttons through the label's refresh.
    for (const auto& [mode, down] : std::vector<std::pair<int, std::vector<bool>>>{
             {4, {false, true, false}}, {1, {false, false, false}}}) {
        // The hook answers the modal dialog, which would otherwise wait for a user. The mode is
        // copied under its own name because C++17 lambdas cannot capture a structured binding
        // directly.
        SetModalFormHook([mode = mode](QDialog& form) {
            // A cast to a reference throws if some other form opens, so the test cannot go on with
            // the wrong dialog.
            auto& dialog = dynamic_cast<TEditFilter&>(form);
            dialog.SetTimeTypeIndex(mode);
            dialog.OkBClick();
            return dialog.result();
        });
        Window->EditFilter3->click();
        // Removed at once, so that no later modal form is passed to a lambda expecting the filter
        // dialog.
        SetModalFormHook({});
        EXPECT_EQ(Window->Document.FilterMode, mode);
        EXPECT_EQ(Down(), down) << mode;
    }
}

TEST_F(DataViews, QuickRangeClicksSetTheFilterForEveryView) {
    Window->JumpToView(5);
    // From the filter mode, a click on one button: the mode set and the buttons down after it.
    const struct {
        uint8_t From;
        QToolButton* Clicked;
        uint8_t Mode;
        std::vector<bool> Down;
        // The number of sessions left by the filter, which shows that a click recalculates the
        // document and does not merely move the buttons.
        size_t Sessions;
    } clicks[] = {
        {0, Window->TimeDay, 2, {true, false, false}, 0},
        {0, Window->TimeWeek, 4, {false, true, false}, 6},
        {2, Window->TimeAll, 0, {false, false, true}, 10},
        {1, Window->TimeWeek, 4, {false, true, false}, 6},
        // Clicked while down: the range stays set, and its button down.
        {2, Window->TimeDay, 2, {true, false, false}, 0},
        {0, Window->TimeAll, 0, {false, false, true}, 10},
    };
    for (const auto& row : clicks) {
        SCOPED_TRACE(row.Clicked->objectName().toStdString() + " from " + std::to_string(row.From));
        // Sets the starting state without a click, so the steps a click would take are done here
        // in order: the day range from the mode, the sessions from the range, then label and
        // buttons. Without them the row would start with results of the row before.
        Window->Document.FilterMode = row.From;
        Window->Document.CalcFilterDays();
        Window->Document.fullCalc();
        Window->UpdateFilterLabel();
        // A checkable button flips on a click, so one already down would come up. The rows that
        // click the active range verify that it ends down all the same.
        row.Clicked->click();
        EXPECT_EQ(Window->Document.FilterMode, row.Mode);
        EXPECT_EQ(Down(), row.Down);
        // Sunday 3 to Saturday 9 March holds the sessions of 3 to 5 March; today none.
        EXPECT_EQ(Window->Document.FilteredSessions.size(), row.Sessions);
        // The description has to agree with the mode as well: no filter for 0, today for 2, and
        // this week for 4, the one other mode in the table.
        EXPECT_EQ(Shown(Window->FilterDescr3), row.Mode == 0
                                                   ? Text("filter.none")
                                                   : Text(row.Mode == 2 ? "today" : "this_week"));
    }

    // Without the filter panel shown the handlers do nothing.
    Window->JumpToView(0);
    // Zero differs from the 2 and 4 these handlers set when the panel is shown, so either of them
    // taking effect would be noticed below.
    Window->Document.FilterMode = 0;
    Window->TimeDayClick();
    Window->TimeWeekClick();
    EXPECT_EQ(Window->Document.FilterMode, 0);
}
