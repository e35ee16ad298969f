// The category dialog, the name and add-category dialogs, the category-systems dialog with its
// list, the task-properties sheet and the date dialog: what each returns to its opener, the
// shapes the user sees, and a picture of each for review.
#include "app/CatSysList.h"
#include "app/ModalForms.h"
#include "app/StartPaths.h"
#include "app/TAddCatForm.h"
#include "app/TCatSysDialog.h"
#include "app/TDateChoser.h"
#include "app/TNewZorF.h"
#include "app/TPlanPropF.h"
#include "app/TQNT.h"
#include "app/TRenameForm.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/YesNoQuestion.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/QtText.h"
#include "services/core/SettingsFolder.h"
#include "tests/app/AppFixtures.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/TempFolder.h"
#include "tests/views/CatTreeFixture.h"
#include "tests/views/TestLists.h"
#include "views/TMonthCal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using journal::Project;

namespace {

// TDateTime counts days, with the time of day as the fraction, so adding the two parts gives one
// moment. Seconds and milliseconds are zero, which lets texts formatted to the minute be compared
// exactly.
TDateTime At(int year, int month, int day, int hour, int min) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// Plays the user of every modal form for the life of the object.
class FormPlayer {
public:
    // SetModalFormHook hands back the hook that was in force, and the destructor reinstalls it.
    // Players in nested scopes therefore unwind in reverse order, and a test leaves no hook behind
    // that refers to its dead locals.
    explicit FormPlayer(ModalFormHook hook) : Previous(SetModalFormHook(std::move(hook))) {}
    ~FormPlayer() { SetModalFormHook(std::move(Previous)); }

private:
    ModalFormHook Previous;
};

// Shows the form as the modal run would, so that its show handling runs and it can be grabbed.
void ShowNow(QDialog& form) {
    // show() returns at once, unlike a modal run, so the test keeps control. The event loop is
    // then pumped once to let queued show and layout work finish before sizes, positions or
    // visibility are read.
    form.show();
    QApplication::processEvents();
}

// "A B C | users 2": the names in order and the users index.
std::string Describe(const CatSysList& list) {
    // Each name brings its own trailing blank, so an empty list without users gives "| users -1"
    // with no blank in front. Expected texts must follow this form.
    std::string text;
    for (const CatSysDescr& entry : list.Descriptors)
        text += entry.Name + " ";
    text += "| users " + std::to_string(list.UsersIndex);
    // The flags must agree with the index.
    for (size_t i = 0; i < list.Descriptors.size(); ++i)
        if (list.Descriptors[i].IsUsers != (static_cast<int>(i) == list.UsersIndex))
            text += " (flag of " + list.Descriptors[i].Name + " disagrees)";
    return text;
}

// Runs "op arg; op arg" on the list: add NAME, del I, up I, down I, rename I NAME, users ITEM.
// Returns the rows selected after each delete or move, joined by blanks.
std::string RunSteps(CatSysList& list, const std::string& script) {
    // An empty script yields no step at all, which is how the "untouched" cases run. Words are
    // split at blanks, so a name in a script must be a single word.
    std::istringstream steps(script);
    std::string step, selections;
    while (std::getline(steps, step, ';')) {
        std::istringstream words(step);
        std::string op;
        words >> op;
        if (op == "add") {
            std::string name;
            words >> name;
            list.Add(name);
        } else if (op == "rename") {
            int i = 0;
            std::string name;
            words >> i >> name;
            list.Rename(i, name);
        } else {
            // Rows count from 0, but the number after "users" is an item of the users choice: 0
            // means none and n means row n - 1. So "users 4" on A B C D marks row 3.
            int i = 0;
            words >> i;
            if (op == "del")
                selections += std::to_string(list.Delete(i)) + " ";
            else if (op == "up")
                selections += std::to_string(list.MoveUp(i)) + " ";
            else if (op == "down")
                selections += std::to_string(list.MoveDown(i)) + " ";
            else if (op == "users")
                list.ChooseUsers(i);
            else
                ADD_FAILURE() << "unknown step " << step;
        }
    }
    return selections;
}

// Builds entries as an open project has them: the old name equals the name and Index is the
// original place. The users flag is not set here. StartEditing gets the users row separately, and
// Describe then checks that flags and row agree.
std::vector<CatSysDescr> Existing(const std::vector<std::string>& names) {
    std::vector<CatSysDescr> entries;
    for (size_t i = 0; i < names.size(); ++i) {
        CatSysDescr entry;
        entry.OldName = entry.Name = names[i];
        entry.Index = static_cast<int32_t>(i);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

// --- The list of the category-systems dialog ---

TEST(CatSysList, OperationsKeepTheUsersMarkOnItsSystem) {
    const struct {
        const char* Label;
        // Each script starts from A B C with C as the users system. For "users 1;del 0" the mark
        // first goes to row 0, then that row is deleted, leaving B C with no mark.
        const char* Script;
        const char* Expected;
        // The row to select afterwards. Deleting the last row selects the one before it, so "del
        // 2" gives 1, and emptying the list gives -1. A refused delete or move gives back the row
        // it was asked for, as "del 3" gives 3.
        const char* Selections;
    } cases[] = {
        {"untouched", "", "A B C | users 2", ""},
        {"added systems go to the end", "add D;add E", "A B C D E | users 2", ""},
        {"deleting above the users keeps the same system marked", "del 0", "B C | users 1", "0 "},
        {"deleting the users system leaves none marked", "del 2", "A B | users -1", "1 "},
        {"deleting the first entry when it is the users", "users 1;del 0", "B C | users -1", "0 "},
        {"deleting below the users changes nothing of the mark", "users 1;del 2", "A B | users 0",
         "1 "},
        {"deleting the only entry", "del 0;del 0;del 0", "| users -1", "0 0 -1 "},
        {"deleting outside the list changes nothing", "del 3;del -1", "A B C | users 2", "3 -1 "},
        {"the users system moved up stays marked", "up 2", "A C B | users 1", "1 "},
        {"moving an entry up past the users system", "users 1;up 1", "B A C | users 1", "0 "},
        {"moving an entry down past the users system", "down 1", "A C B | users 1", "2 "},
        {"the users system moved down stays marked", "users 2;down 1", "A C B | users 2", "2 "},
        {"first row cannot move up, last cannot move down", "up 0;down 2", "A B C | users 2",
         "0 2 "},
        {"renaming keeps the place", "rename 1 Bee", "A Bee C | users 2", ""},
        {"choosing none", "users 0", "A B C | users -1", ""},
        {"choosing beyond the list marks none", "users 9", "A B C | users -1", ""},
        {"a new system can become the users", "add D;users 4", "A B C D | users 3", ""},
    };
    for (const auto& row : cases) {
        // A fresh list for each case keeps one script's edits out of the next.
        CatSysList list;
        list.StartEditing(Existing({"A", "B", "C"}), 2);
        const std::string selections = RunSteps(list, row.Script);
        EXPECT_EQ(Describe(list), row.Expected) << row.Label;
        EXPECT_EQ(selections, row.Selections) << row.Label;
    }
}

TEST(CatSysList, ChangedComparesTheListWithWhereItStarted) {
    const struct {
        const char* Label;
        // Chooses the rules to compare by. For a new project the names and their order count, but
        // not the users mark. For an open project a moved mark counts too, and so does identity:
        // "del 2;add C" gives A B C again, yet C is a new system and the list is changed.
        bool Editing;
        const char* Script;
        bool Changed;
    } cases[] = {
        {"new project, proposal untouched", false, "", false},
        {"new project, only the users moved", false, "users 1", false},
        {"new project, a name changed", false, "rename 0 X", true},
        {"new project, renamed and renamed back", false, "rename 0 X;rename 0 A", false},
        {"new project, reordered", false, "up 1", true},
        {"new project, one more", false, "add D", true},
        {"open project, untouched", true, "", false},
        {"open project, another users system", true, "users 1", true},
        {"open project, the users system deleted", true, "del 2", true},
        {"open project, moved down and back", true, "down 0;up 1", false},
        {"open project, a new system named like an old one", true, "del 2;add C", true},
    };
    for (const auto& row : cases) {
        CatSysList list;
        if (row.Editing) {
            list.StartEditing(Existing({"A", "B", "C"}), 2);
        } else {
            // Proposed entries carry just a name, as there is no earlier system for them to refer
            // to. The users row is passed beside them.
            std::vector<CatSysDescr> proposal(3);
            proposal[0].Name = "A";
            proposal[1].Name = "B";
            proposal[2].Name = "C";
            list.ProposeNew(proposal, 2);
        }
        RunSteps(list, row.Script);
        // Changed is read after Confirm, so it judges the final list and not the steps: "down 0;up
        // 1" goes through B A C and back to A B C, which is no change.
        list.Confirm();
        EXPECT_EQ(list.Changed, row.Changed) << row.Label;
    }
}

// --- The category-systems dialog ---

class CategorySystemsDialog : public testing::Test {
protected:
    // The dialogs are made in the test bodies, which run after SetUp, so they pick up the English
    // texts that the expectations use.
    void SetUp() override { UseEnglishTexts(); }

    // Reads the rows of the visible list widget, whereas Describe reads the entries behind it. A
    // test can thus check either side of the dialog.
    std::vector<std::string> Rows(const TNewZorF& dialog) {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.list->count(); ++i)
            rows.push_back(FromQt(dialog.list->item(i)->text()));
        return rows;
    }
};

TEST_F(CategorySystemsDialog, DefaultsLeftCheckedGiveTheThreeDefaultsUnchanged) {
    TNewZorF dialog(nullptr);
    dialog.ProposeDefaults();
    ShowNow(dialog);
    SaveScreenshot(dialog, "CategorySystemsCompact");
    // The compact shape is 270 pixels lower than the full one (88 against 358), and OK stands
    // higher by the same 270 (39 against 309). A change to one shape should keep these pairs in
    // step.
    EXPECT_EQ(dialog.height(), 88);
    EXPECT_EQ(dialog.OkB->y(), 39);
    EXPECT_FALSE(dialog.list->isVisible()) << "the compact shape shows only the check box";

    dialog.OkB->click();

    // For a new project OK counts as accepted even with nothing changed, so the opener gets the
    // defaults. An open project behaves differently: there an untouched OK ends as a cancel.
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(Describe(dialog), "Projects Activities Users | users 2");
    EXPECT_FALSE(dialog.Changed);
}

TEST_F(CategorySystemsDialog, EditsAreDiscardedWhenTheDefaultsAreCheckedAgain) {
    TNewZorF dialog(nullptr);
    dialog.ProposeDefaults();
    ShowNow(dialog);
    // The box starts checked, so this click unchecks it and opens the full form with the list.
    dialog.DefCatTree->click();
    EXPECT_EQ(dialog.height(), 358);
    EXPECT_EQ(dialog.OkB->y(), 309);
    EXPECT_TRUE(dialog.list->isVisible());
    dialog.list->setCurrentRow(0);
    dialog.DelB->click();
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Activities", "Users"}));

    dialog.DefCatTree->click();
    dialog.OkB->click();

    EXPECT_EQ(dialog.result(), IDOK);
    // Both the deleted name and the users mark have to come back. After the deletion the mark
    // would stand at row 1, so "users 2" shows that the whole proposal was restored.
    EXPECT_EQ(Describe(dialog), "Projects Activities Users | users 2");
    EXPECT_FALSE(dialog.Changed);
}

TEST_F(CategorySystemsDialog, ButtonsEditTheListThroughTheNameDialog) {
    Project project({"Clients", "Work", "People"});
    TNewZorF dialog(nullptr);
    dialog.FillFromDocument(project.Document);
    ShowNow(dialog);
    EXPECT_FALSE(dialog.DefCatTree->isVisible());
    EXPECT_TRUE(dialog.list->isVisible()) << "editing always shows the whole form";
    // Item 0 of the choice stands for no users system, so system rows are shifted by one: item 1
    // is row 0.
    EXPECT_EQ(dialog.UserCatChoice->currentIndex(), 0) << "the project marks no users system";

    std::vector<std::string> asked;
    std::vector<const char*> typed = {"Projects", "Tools"};
    // Runs for each name dialog that the buttons open and notes what it shows before typing. The
    // cast to a reference throws if some other form appears, so a wrong dialog cannot pass
    // unnoticed.
    FormPlayer player([&](QDialog& form) {
        auto& ask = dynamic_cast<TRenameForm&>(form);
        asked.push_back(FromQt(ask.windowTitle()) + " / " + FromQt(ask.NameEdit->text()));
        // Two names are prepared for three dialogs, so the third one finds none left and is
        // cancelled.
        if (typed.empty())
            return IDCANCEL;
        ask.NameEdit->setText(typed.front());
        typed.erase(typed.begin());
        return IDOK;
    });
    // Clients becomes Projects and Tools is added at the end: Projects Work People Tools. Moving
    // row 3 up gives Projects Work Tools People, and users item 2 then marks row 1, Work.
    dialog.list->setCurrentRow(0);
    dialog.EditB->click();
    dialog.AddB->click();
    dialog.AddB->click(); // cancelled: nothing added
    dialog.list->setCurrentRow(3);
    dialog.UpB->click();
    dialog.UserCatChoice->setCurrentIndex(2);
    // Qt emits activated when the user picks an item, not when setCurrentIndex is called from
    // code. The signal is raised by hand so that the dialog handles the choice as a real pick.
    dialog.UserCatChoice->activated(2);
    SaveScreenshot(dialog, "CategorySystemsEdit");

    EXPECT_EQ(asked,
              (std::vector<std::string>{"Rename the category system / Clients",
                                        "Add a category system / ", "Add a category system / "}));
    EXPECT_EQ(Describe(dialog), "Projects Work Tools People | users 1");
    EXPECT_EQ(dialog.list->currentRow(), 2) << "the selection follows the moved entry";
    // Renaming leaves OldName alone, which keeps the link to the existing system. An added entry
    // has Index -1 instead, and so it has no original name to show.
    EXPECT_EQ(dialog.Descriptors[0].OldName, "Clients");
    EXPECT_EQ(dialog.Descriptors[2].Index, -1);
    EXPECT_EQ(TNewZorF::OriginalNameText(dialog.Descriptors[0]), "[was: Clients]");
    EXPECT_EQ(TNewZorF::OriginalNameText(dialog.Descriptors[2]), "") << "a new system";

    dialog.OkB->click();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_TRUE(dialog.Changed);
}

TEST_F(CategorySystemsDialog, OkOnAnUntouchedProjectChangesNothing) {
    Project project({"Clients", "Work", "People"});
    TNewZorF dialog(nullptr);
    dialog.FillFromDocument(project.Document);
    ShowNow(dialog);

    dialog.OkB->click();

    // An unchanged open project gives the cancel result although OK was clicked, so an opener that
    // tests just the result does nothing.
    EXPECT_EQ(dialog.result(), IDCANCEL) << "the opener must not rebuild the project";
    EXPECT_FALSE(dialog.Changed);
}

TEST_F(CategorySystemsDialog, AnEmptyListIsRefusedAndTheDialogStaysOpen) {
    TNewZorF dialog(nullptr);
    dialog.ProposeDefaults();
    ShowNow(dialog);
    dialog.DefCatTree->click();
    // Row 0 is deleted three times because the following entries move up into its place.
    for (int i = 0; i < 3; ++i) {
        dialog.list->setCurrentRow(0);
        dialog.DelB->click();
    }
    // The answer has to be queued before OK is clicked, since the message box is asked for and
    // answered inside click().
    GuiAnswers answers;
    answers.Box(IDOK);

    dialog.OkB->click();

    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].Text, "A project needs at least one category system.");
    EXPECT_EQ(answers.Shown()[0].Flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(dialog.isVisible());
    // Visibility alone would not show that OK was refused; the result must not say accepted
    // either.
    EXPECT_NE(dialog.result(), IDOK);
}

// --- The category dialog ---

class CategoryChooser : public testing::Test {
protected:
    // Runs the chooser on "Clients" starting at `start`; `act` plays the user and returns the
    // modal result.
    Category* Choose(Category* start, std::function<int(TCatSysDialog&, TCatTree&)> act) {
        // Counting starts anew with each choice, so a test can demand exactly one dialog per call,
        // or none.
        Calls = 0;
        FormPlayer player([&](QDialog& form) {
            ++Calls;
            auto& dialog = dynamic_cast<TCatSysDialog&>(form);
            dialog.resize(300, 300);
            ShowNow(dialog);
            // The tree is looked up on each run because it belongs to one choice: it is found
            // under Panel1 while the dialog runs and is gone afterwards.
            auto* tree = dialog.Panel1->findChild<TCatTree*>();
            // ASSERT_NE cannot be used here, as it returns without a value and this lambda must
            // return an int. A missing tree is recorded as a failure and the dialog is cancelled
            // below.
            EXPECT_NE(tree, nullptr);
            // The texts are copied while the dialog is up, so they can be checked after the choice
            // has ended.
            Caption = FromQt(dialog.windowTitle());
            Label = FromQt(dialog.Label1->text());
            return tree ? act(dialog, *tree) : IDCANCEL;
        });
        return Dialog.Choose(&P.Document, TestImages(), start, "Pick one", "Move");
    }

    // The dialog reads its texts when it is made, so English is chosen before any member.
    struct English {
        // Members are constructed in the order they are declared, so this one must stay above
        // Dialog. SetUp would come too late, because it runs after all members exist.
        English() { UseEnglishTexts(); }
    } ChosenFirst;
    // Clients: Alpha (with Child), beta, gamma.
    Project P{{"Clients"}, {"beta", "Alpha/Child", "gamma"}};
    // One dialog serves every choice of a test, so the table of cases also checks that a choice
    // leaves nothing behind that spoils the next.
    TCatSysDialog Dialog{nullptr};
    int Calls = 0;
    AnsiString Caption, Label;
};

TEST_F(CategoryChooser, ResultsOfOkCancelNoSelectionAndDoubleClick) {
    const struct {
        const char* Label;
        std::function<int(TCatSysDialog&, TCatTree&)> Act;
        const char* Expected;
    } cases[] = {
        {"OK keeps the start category",
         [](TCatSysDialog& d, TCatTree&) {
             // The form is merely shown, not run modally, so each action reads the result that the
             // click has set and passes it on as the outcome of the modal run.
             d.OkBut->click();
             return d.result();
         },
         "Child"},
        {"Cancel",
         [](TCatSysDialog& d, TCatTree&) {
             d.CancelBut->click();
             return d.result();
         },
         "none"},
        {"Esc",
         [](TCatSysDialog& d, TCatTree&) {
             // QDialog turns the Esc key into reject(), so calling it directly takes the same way
             // out.
             d.reject();
             return d.result();
         },
         "none"},
        {"OK with no selected row",
         [](TCatSysDialog& d, TCatTree& tree) {
             // -1 means that no row is selected. OK is still accepted then, but the opener gets no
             // category, not the one it started with.
             tree.Selected = -1;
             d.OkBut->click();
             return d.result();
         },
         "none"},
        {"another row, then OK",
         [](TCatSysDialog& d, TCatTree& tree) {
             // Rows count from the root: Clients 0, Alpha 1, Child 2, beta 3, gamma 4. Child has a
             // row because the choice starts on it, and that puts beta at 3.
             Click(tree, 60, RowY(tree, 3));
             d.OkBut->click();
             return d.result();
         },
         "beta"},
        {"double click on a row accepts it",
         [](TCatSysDialog& d, TCatTree& tree) {
             // No button is clicked after this, so the accepted result has to come from the double
             // click itself.
             DoubleClick(tree, 60, RowY(tree, 4));
             return d.result();
         },
         "gamma"},
    };
    for (const auto& row : cases) {
        Category* chosen = Choose(P["Alpha/Child"], row.Act);
        // A null category is written as "none", so all the ways of choosing nothing can stand in
        // the same table as the names.
        EXPECT_EQ(chosen ? chosen->GetName() : "none", row.Expected) << row.Label;
        EXPECT_EQ(Calls, 1) << row.Label;
    }
    EXPECT_EQ(Caption, "Move");
    EXPECT_EQ(Label, "Pick one");
    EXPECT_TRUE(Dialog.Panel1->findChildren<TCatTree*>().isEmpty())
        << "each choice removes its tree";
}

TEST_F(CategoryChooser, WithoutAStartCategoryNothingIsShown) {
    // The action would click OK if a dialog came up. With no start category the chooser returns
    // null before any form is run, so the count stays 0.
    Category* chosen = Choose(nullptr, [](TCatSysDialog& d, TCatTree&) {
        d.OkBut->click();
        return d.result();
    });
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(Calls, 0);

    RecordingMainWindow main;
    EXPECT_EQ(ChooseCategory(nullptr, "label", "caption"), nullptr);
}

TEST_F(CategoryChooser, ResizingKeepsTheButtonsCentredAndTheTextPanelFitted) {
    // The checks sit inside the hook and would be skipped silently if no dialog were run. This
    // flag proves that they were reached.
    bool checked = false;
    Choose(P["beta"], [&](TCatSysDialog& d, TCatTree&) {
        d.Label1->setText(
            QString("A long explanation that wraps over several lines. ").repeated(4));
        // Covers growing, shrinking and an odd width. The halves are whole numbers, so 429 gives
        // 214 and the button centres must lie at 164 and 264.
        for (int width : {429, 300, 640}) {
            d.resize(width, 322);
            QApplication::processEvents();
            EXPECT_EQ(d.OkBut->x() + d.OkBut->width() / 2, width / 2 - 50) << width;
            EXPECT_EQ(d.CancelBut->x() + d.CancelBut->width() / 2, width / 2 + 50) << width;
            // The panel has to follow the label, whose height depends on how the text wraps at
            // this width. The next check makes sure that the label is tall enough for all its
            // wrapped lines.
            EXPECT_EQ(d.Panel2->height(), d.Label1->height() + 10) << width;
            EXPECT_GE(d.Label1->height(), d.Label1->heightForWidth(d.Label1->width())) << width;
        }
        d.resize(429, 322);
        QApplication::processEvents();
        SaveScreenshot(d, "CategoryChooser");
        checked = true;
        return IDCANCEL;
    });
    EXPECT_TRUE(checked);
}

// --- The name and add-category dialogs ---

TEST(NameDialog, OpensWithTheOldTextSelectedAndReturnsWhatIsTyped) {
    UseEnglishTexts();
    TRenameForm form(nullptr, "Change the name", "Name", "Old name");
    ShowNow(form);
    SaveScreenshot(form, "NameDialog");
    // The form adds the colon itself, so callers pass the bare word.
    EXPECT_EQ(FromQt(form.Label2->text()), "Name:");
    EXPECT_EQ(form.NameEdit->selectedText(), "Old name");
    // The keys go to the edit without clearing it first. If the old text were not selected, the
    // result would hold both texts.
    QTest::keyClicks(form.NameEdit, "New");
    EXPECT_EQ(form.Text(), "New") << "typing replaces the selected text";
    // Sent to the form and not to the edit, so the test covers the dialog's own handling of Esc.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), IDCANCEL);

    const struct {
        const char* Label;
        int Result;
        const char* Typed;
        const char* Expected;
    } cases[] = {
        {"OK", IDOK, "Renamed", "Renamed"},
        {"OK with nothing typed is the opener's to judge", IDOK, "", "[empty]"},
        {"Cancel", IDCANCEL, "Renamed", "[none]"},
    };
    for (const auto& row : cases) {
        // The form is neither shown nor clicked here. Setting the text and returning a result is
        // enough, as AskRenameText decides by that result whether to hand the text back.
        FormPlayer player([&](QDialog& dialog) {
            dynamic_cast<TRenameForm&>(dialog).NameEdit->setText(row.Typed);
            return row.Result;
        });
        auto text = AskRenameText(nullptr, "Caption", "Label", "Old");
        // Keeps two outcomes apart: no value means cancelled, while an empty string means OK with
        // an empty line, which the opener has to handle itself.
        EXPECT_EQ(!text ? "[none]" : text->empty() ? "[empty]" : *text, row.Expected) << row.Label;
    }
}

TEST(AddCategoryDialog, ShowsOnlyTheNameLineWhateverIsTyped) {
    UseEnglishTexts();
    Project project({"Clients"}, {"Alpha"});
    TAddCatForm form(nullptr, &project.Document, project["Alpha"], "New category");
    ShowNow(form);
    QTest::keyClicks(form.NameEdit, "X");
    // click() works on a hidden button as long as it is enabled. The task part must stay hidden
    // and the form must keep its height of 100 even when this button is triggered.
    form.AddTask->click();
    SaveScreenshot(form, "AddCategoryDialog");

    EXPECT_EQ(FromQt(form.windowTitle()), "Add a subcategory of Alpha");
    EXPECT_EQ(form.height(), 100);
    EXPECT_EQ(form.OkBut->y(), 40);
    EXPECT_EQ(form.CancelBut->y(), 40);
    EXPECT_FALSE(form.TaskGroup->isVisible());
    EXPECT_FALSE(form.AddTask->isVisible());

    FormPlayer player([](QDialog& dialog) {
        // Only the name is set, so the other two values checked below are the defaults that the
        // dialog returns: no task, and priority entry 5.
        dynamic_cast<TAddCatForm&>(dialog).NameEdit->setText("Design");
        return IDOK;
    });
    auto choice = AskSubcategoryName(nullptr, &project.Document, "New category", project["Alpha"]);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Name, "Design");
    EXPECT_FALSE(choice->AddTask);
    EXPECT_EQ(choice->PriorIndex, 5) << "priority 4";
}

// --- Task properties ---

class TaskProperties : public testing::Test {
protected:
    void SetUp() override { UseEnglishTexts(); }

    // A task on Web/Shop, Design and Anna in three systems.
    Plan* AddTask() {
        auto* task = new Plan(&P.Document);
        // One category per system, in the order of the systems. The third is the root of Users,
        // which is why the sheet shows the system's own name as its value.
        task->Categories = {journal::At(P.System(0), "Web/Shop"),
                            journal::At(P.System(1), "Design"), P.System(2)->GetRoot()};
        task->Priority = 7;
        task->ExtraText = "Call back";
        P.Document.AddTask(task);
        return task;
    }

    // "caption | value" per line.
    static std::vector<std::string> Lines(const TPlanPropF& sheet) {
        // A heading has an empty caption and an italic value, so it reads " | Categories:
        // (italic)". The mark tells headings from ordinary values.
        std::vector<std::string> lines;
        for (const auto& [caption, value] : sheet.Lines)
            lines.push_back(FromQt(caption->text()) + " | " + FromQt(value->text()) +
                            (value->font().italic() ? " (italic)" : ""));
        return lines;
    }

    // Declared before the project, so the time already stands still when tasks are made. It is the
    // source of the creation time 2024-03-05 09:30 on the sheet.
    FrozenClock Clock{2024, 3, 5, 9, 30};
    Project P{{"Clients", "Activities", "Users"}};
};

TEST_F(TaskProperties, SheetListsCategoriesTimeAndProperties) {
    Plan* task = AddTask();
    TPlanPropF sheet(nullptr, &P.Document, task);
    ShowNow(sheet);
    SaveScreenshot(sheet, "TaskProperties");

    EXPECT_EQ(Lines(sheet), (std::vector<std::string>{
                                " | Categories: (italic)",
                                "Clients: | Web / Shop",
                                "Activities: | Design",
                                "Users: | Users",
                                " | Time recorded in these categories: (italic)",
                                "Time: | 0:00 [h:min]",
                                " | Properties: (italic)",
                                "Done: | Not yet",
                                "Priority: | 7",
                                "Text: | Call back",
                                "Created: | 2024-03-05 09:30",
                                "Stop date: | not finished yet",
                            }));
    const QLabel* last = sheet.Lines.back().second;
    // The caption and the value of a line can differ in height, so the taller one counts, and
    // Close follows 5 pixels below it.
    EXPECT_EQ(sheet.CloseB->y(),
              last->y() + std::max(last->height(), sheet.Lines.back().first->height()) + 5)
        << "Close stands directly below the last line";
    EXPECT_EQ(sheet.height(), sheet.NextTop + 60);
}

TEST_F(TaskProperties, StateFinishAndFilterTexts) {
    const struct {
        const char* Label;
        int State;
        // 0 stands for no finish date, which a done task shows as "unknown". For a task still to
        // do the date is ignored, even when one is set.
        TDateTime Finish;
        uint8_t FilterMode;
        const char* StateText;
        const char* StopText;
        bool InFilter;
    } cases[] = {
        {"done with a finish date", PlanDone, At(2024, 3, 4, 17, 5), 0, "Yes, done",
         "2024-03-04 17:05", false},
        {"done without a finish date", PlanDone, 0, 0, "Yes, done", "unknown", false},
        {"to do, whatever its finish date", PlanToDo, At(2024, 3, 4, 17, 5), 0, "Not yet",
         "not finished yet", false},
        {"a date filter counts filtered sessions only", PlanToDo, 0, 2, "Not yet",
         "not finished yet", true},
    };
    for (const auto& row : cases) {
        Plan* task = AddTask();
        task->State = row.State;
        task->Finish = row.Finish;
        P.Document.FilterMode = row.FilterMode;
        // The filter days are worked out anew after the mode changes and before the sheet is
        // built, so that the sheet sees the filter of this case.
        P.Document.CalcFilterDays();
        TPlanPropF sheet(nullptr, &P.Document, task);
        const std::vector<std::string> lines = Lines(sheet);
        // The checks below pick lines by position: 5 is the time, 7 the state and 11 the stop
        // date. The count is asserted first, since a shorter list would make these reads run past
        // its end.
        ASSERT_EQ(lines.size(), 12u) << row.Label;
        EXPECT_EQ(lines[7], std::string("Done: | ") + row.StateText) << row.Label;
        EXPECT_EQ(lines[11], std::string("Stop date: | ") + row.StopText) << row.Label;
        // Comparing the search result with the flag also checks that the note is absent in the
        // cases without a filter.
        EXPECT_EQ(lines[5].find("(only the sessions that pass the filter)") != std::string::npos,
                  row.InFilter)
            << row.Label;
    }
}

TEST_F(TaskProperties, TimeSpentCountsTheSessionsOnTheTasksCategories) {
    Plan* task = AddTask();
    auto* session = new Period(&P.Document);
    // From 8:00 to 9:15 is 75 minutes, shown as 1:15. The session carries the same three
    // categories as the task, and this is what makes its time count on the sheet.
    session->Start = At(2024, 3, 5, 8, 0);
    session->Stop(At(2024, 3, 5, 9, 15));
    session->Categories = task->Categories;
    P.Document.AddSession(session);

    TPlanPropF sheet(nullptr, &P.Document, task);
    EXPECT_EQ(FromQt(sheet.Lines[5].second->text()), "1:15 [h:min]");
}

// --- The date dialog ---

TEST(DateDialog, OkReturnsTheCalendarsDayAndCancelNothing) {
    UseEnglishTexts();
    // The preset has a time of day, but the expected results are at 00:00: choosing a day drops
    // the time, even when the day itself is kept.
    const TDateTime preset = At(2024, 5, 17, 14, 0);
    const struct {
        const char* Label;
        int Button;
        int MoveDays;
        const char* Expected;
    } cases[] = {
        {"OK on the preset day", IDOK, 0, "2024-05-17 00:00"},
        {"OK after choosing the next day", IDOK, 1, "2024-05-18 00:00"},
        {"Cancel", IDCANCEL, 1, "none"},
    };
    for (const auto& row : cases) {
        // Starts at a value that differs from 0, so finding 0 after a cancel proves that the
        // dialog ran and its Date was read.
        TDateTime dateAfterRun = -1;
        FormPlayer player([&](QDialog& form) {
            auto& dialog = dynamic_cast<TDateChoser&>(form);
            ShowNow(dialog);
            // The Cancel case also moves the calendar by a day, to show that a changed selection
            // is dropped and not returned.
            dialog.Calendar->setSelectedDate(dialog.Calendar->selectedDate().addDays(row.MoveDays));
            (row.Button == IDOK ? dialog.OkB : dialog.CancelB)->click();
            dateAfterRun = dialog.Date;
            return dialog.result();
        });
        auto chosen = ChooseDay(nullptr, preset);
        // In this format "mm" directly after "hh" means minutes, while the first "mm" is the
        // month.
        EXPECT_EQ(chosen ? FormatDateTime("yyyy-mm-dd hh:mm", *chosen) : "none", row.Expected)
            << row.Label;
        if (!chosen) {
            EXPECT_EQ(dateAfterRun, 0) << "a cancelled dialog keeps Date at 0";
        }
    }
}

TEST(DateDialog, ButtonsSitBelowTheCalendar) {
    UseEnglishTexts();
    TDateChoser dialog(nullptr);
    dialog.SetDate(At(2024, 5, 17, 0, 0));
    ShowNow(dialog);
    SaveScreenshot(dialog, "DateDialog");
    // The positions are derived from the calendar's actual height instead of fixed numbers, with a
    // gap of 6 pixels above the buttons and again below them.
    EXPECT_EQ(dialog.OkB->y(), dialog.Calendar->y() + dialog.Calendar->height() + 6);
    EXPECT_EQ(dialog.CancelB->y(), dialog.OkB->y());
    EXPECT_EQ(dialog.height(), dialog.OkB->y() + dialog.OkB->height() + 6);
    EXPECT_EQ(FromQt(dialog.windowTitle()), "Choose a date");
}

// --- The main window's part ---

TEST(MainWindowDialogs, TheDocumentsQuestionsAreAskedInAYesNoBox) {
    TempFolder folder;
    UseOwnFolders(folder.Path());
    // Clears any asker set earlier, so the questions below can reach a message box only through
    // what the window sets up.
    SetQuestionAsker({});
    // As at a real start, no texts are there before the window loads them.
    EXPECT_THROW(AppLanguages.SelectLanguage("none"), Exception);
    {
        // The window lives in its own block, so that it is destroyed before the last check looks
        // at the dialog pointer.
        TQNT window(nullptr, TQNT::StartInfo{ProgramFolder(), {}});
        EXPECT_TRUE(_CatSysDialog);
        EXPECT_TRUE(_DateChoser);

        GuiAnswers answers;
        // Answers are used in the order they are queued: yes for the first question, no for the
        // second.
        answers.Box(IDYES).Box(IDNO);
        EXPECT_TRUE(AskYesNo("Mark as done?", "Zorvik", QuestionIcon::Question));
        EXPECT_FALSE(AskYesNo("Undo?", "Zorvik", QuestionIcon::Information));
        ASSERT_EQ(answers.Shown().size(), 2u);
        EXPECT_EQ(answers.Shown()[0].Text, "Mark as done?");
        EXPECT_EQ(answers.Shown()[0].Flags, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(answers.Shown()[1].Flags, MB_YESNO | MB_ICONINFORMATION);
    }
    EXPECT_FALSE(_CatSysDialog) << "the dialog goes with the window";
}
