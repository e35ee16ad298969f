// The filter dialog: what it shows for the document's filter, which edits OK accepts and which
// it refuses with which message, and what reaches the document.
#include "app/TEditFilter.h"
#include "document/CatSys.h"
#include "document/HalvaneFile.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/views/ViewFixtures.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <string>

using namespace journal;

namespace {

AnsiString Text(const char* key) {
    return AppLanguages.Text(key);
}

// Counts the notifications of the document's views.
struct Notifications : view {
    // Counts every call whatever changed, so a test can tell one combined notification from
    // several.
    void Update(doc*) override { ++Count; }
    void DocDestroyed(doc*) override {}
    int Count = 0;
};

// Clients and Users; the clock stands at 6 March 2024; a stored custom range of March 2024.
struct Filtered : Project {
    // The dates are set before CalcFilterDays so that it runs on the complete range. The counter
    // is attached last, so nothing the set-up does can be counted and each test starts from 0.
    Filtered() : Project({"Clients", "Users"}), Clock(EncodeDate(2024, 3, 6)) {
        UseEnglishTexts();
        Document.FilterFrom = EncodeDate(2024, 3, 1);
        Document.FilterTo = EncodeDate(2024, 3, 31);
        Document.CalcFilterDays();
        Document.Views.AttachView(&Views);
    }
    // The counter is a member and the document belongs to the base, so the counter dies first. It
    // has to be detached here, or the document would keep a pointer to a destroyed view.
    ~Filtered() { Document.Views.DetachView(&Views); }
    // Moves the selection within the category's own system and leaves other systems alone. The old
    // category loses its flag before the pointer is replaced, which keeps flag and pointer in
    // step; choosing the current category again still ends with it selected.
    void Select(Category* category) {
        CatSys* system = category->GetCatSys();
        system->CurrentCategory->Selected = false;
        system->CurrentCategory = category;
        category->Selected = true;
    }

    FrozenClock Clock;
    Notifications Views;
};

// Replaces the text of all six edits, in the order year, month, day of the start and then of the
// end. The array reference makes the compiler reject a list of any other length.
void Type(TEditFilter& form, const char* const (&fields)[6]) {
    QLineEdit* edits[] = {form.FromYearE, form.FromMonthE, form.FromDayE,
                          form.ToYearE,   form.ToMonthE,   form.ToDayE};
    for (int i = 0; i < 6; ++i)
        edits[i]->setText(fields[i]);
}

} // namespace

TEST(FilterDialog, ShowsTheDocumentsFilterInWords) {
    Filtered project;
    {
        // The edits are filled from the stored range even while the custom box is hidden, so
        // switching to that item starts from March 2024.
        TEditFilter form(nullptr, &project.Document);
        EXPECT_EQ(form.FilterL->text().toStdString(),
                  Text("filter.Filter") + ": " + Text("filter.none"));
        EXPECT_FALSE(form.RemoveB->isEnabled());
        EXPECT_EQ(form.TimeTypeIndex(), 0);
        EXPECT_TRUE(form.CustomBox->isHidden());
        EXPECT_EQ(form.FromYearE->text(), "2024");
        EXPECT_EQ(form.ToDayE->text(), "31");
    }
    // Only the first system gets a category. The second stays unfiltered and must add nothing to
    // the label, which reads "Acme" followed by the period.
    project.Select(At(project.System(0), "Acme"));
    project.Document.FilterMode = 4;
    TEditFilter form(nullptr, &project.Document);
    EXPECT_EQ(form.FilterL->text().toStdString(),
              Text("filter.Filter") + ": Acme, " + Text("this_week"));
    EXPECT_TRUE(form.RemoveB->isEnabled());
    EXPECT_EQ(form.TimeTypeIndex(), 4);

    form.SetTimeTypeIndex(1);
    EXPECT_FALSE(form.CustomBox->isHidden()) << "the custom range shows with its item only";
    form.SetTimeTypeIndex(2);
    EXPECT_TRUE(form.CustomBox->isHidden());
}

TEST(FilterDialog, OkAcceptsOrRefusesTheEditsOfTheCustomRange) {
    // Refused rows leave From and To at 0 because they are not compared. The reversed range, 1 May
    // to 1 April, is expected back exactly as typed, neither swapped nor refused.
    const struct {
        const char* Label;
        int Mode;
        const char* Fields[6];
        const char* Refusal; // key of the message, empty when accepted
        const char* Typed;   // the text the number message names
        TDateTime From, To;  // stored after an acceptance
    } cases[] = {
        {"a custom range",
         1,
         {"2024", "2", "10", "2024", "2", "20"},
         "",
         "",
         EncodeDate(2024, 2, 10),
         EncodeDate(2024, 2, 20)},
        {"an end before the start",
         1,
         {"2024", "5", "1", "2024", "4", "1"},
         "",
         "",
         EncodeDate(2024, 5, 1),
         EncodeDate(2024, 4, 1)},
        {"29 February of a common year",
         1,
         {"2023", "2", "29", "2023", "3", "1"},
         "date.Invalid",
         "",
         0,
         0},
        {"month 13", 1, {"2024", "1", "1", "2024", "13", "1"}, "date.Invalid", "", 0, 0},
        {"year 0", 1, {"0", "1", "1", "2024", "1", "1"}, "date.Invalid", "", 0, 0},
        {"a letter", 1, {"2024", "1", "1", "2o24", "1", "1"}, "number.Invalid", "2o24", 0, 0},
        {"the number -10000",
         1,
         {"2024", "-10000", "1", "2024", "1", "1"},
         "number.Invalid",
         "-10000",
         0,
         0},
        {"an empty edit", 1, {"2024", "1", "", "2024", "1", "1"}, "number.Invalid", "", 0, 0},
        {"another mode: the hidden edits are not read",
         7,
         {"x", "y", "z", "", "", ""},
         "",
         "",
         EncodeDate(2024, 3, 1),
         EncodeDate(2024, 3, 31)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        // A new project and form for each row keep the notification count and the stored filter
        // free of earlier rows.
        Filtered project;
        TEditFilter form(nullptr, &project.Document);
        form.SetTimeTypeIndex(row.Mode);
        Type(form, row.Fields);
        GuiAnswers answers;
        // An answer is queued only where a message is expected; it has to be ready before the
        // click, which opens the box.
        if (*row.Refusal)
            answers.Box(IDOK);

        form.OkBClick();

        if (!*row.Refusal) {
            EXPECT_EQ(form.result(), 1);
            EXPECT_EQ(project.Document.FilterMode, row.Mode);
            EXPECT_EQ(project.Document.FilterFrom, row.From);
            EXPECT_EQ(project.Document.FilterTo, row.To);
            // Mode and both dates are stored, yet the views hear of it once.
            EXPECT_EQ(project.Views.Count, 1);
            continue;
        }
        // In this dialog OK leaves 1 and Cancel leaves 2, so 0 means that neither has closed it.
        EXPECT_EQ(form.result(), 0) << "the dialog stays open";
        // ASSERT ends the test here if no box was shown, since the next line reads the first
        // element.
        ASSERT_EQ(answers.Shown().size(), 1u);
        const DialogRequest& box = answers.Shown()[0];
        // A number that cannot be read is named in the message: "2o24" follows the text after a
        // space, and an empty edit leaves just that space. The date message names no value, as
        // each number was readable and only their combination failed, as with 29 February 2023.
        if (std::string(row.Refusal) == "number.Invalid") {
            EXPECT_EQ(box.Text, Text("number.Invalid") + " " + row.Typed);
            EXPECT_EQ(box.Caption, Text("number.Error"));
        } else {
            EXPECT_EQ(box.Text, Text("date.Invalid"));
            EXPECT_EQ(box.Caption, Text("date.Error"));
        }
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
        // The row asked for mode 1, so the untouched 0 shows that the mode was not stored ahead of
        // the check.
        EXPECT_EQ(project.Document.FilterMode, 0) << "nothing reaches the document";
        EXPECT_EQ(project.Views.Count, 0);
    }
}

// Remove changes only what the form shows; the document follows on OK. Categories are selected in
// both systems to prove that neither is skipped.
TEST(FilterDialog, RemoveClearsEverySystemAndTheDatesOnlyWithOk) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Filtered project;
        Category* acme = At(project.System(0), "Acme");
        Category* ann = At(project.System(1), "Ann");
        project.Select(acme);
        project.Select(ann);
        project.Document.FilterMode = 1;
        TEditFilter form(nullptr, &project.Document);

        form.RemoveBClick();
        EXPECT_EQ(form.TimeTypeIndex(), 0);
        EXPECT_TRUE(form.CustomBox->isHidden());
        EXPECT_EQ(form.FilterL->text().toStdString(),
                  Text("filter.Filter") + ": " + Text("filter.none"));
        if (ok)
            form.OkBClick();
        else
            form.CancelB->click();

        EXPECT_EQ(form.result(), ok ? 1 : 2);
        // After OK each system points at its root, which stands for no filter, and the selected
        // flag has moved there too. After Cancel, Acme and Ann are still current.
        EXPECT_EQ(project.System(0)->CurrentCategory, ok ? project.System(0)->GetRoot() : acme);
        EXPECT_EQ(project.System(1)->CurrentCategory, ok ? project.System(1)->GetRoot() : ann);
        EXPECT_EQ(acme->Selected, !ok);
        EXPECT_EQ(project.System(0)->GetRoot()->Selected, ok);
        EXPECT_EQ(project.Document.FilterMode, ok ? 0 : 1);
        EXPECT_EQ(project.Document.FilterTo, EncodeDate(2024, 3, 31)) << "the range stays stored";
    }
}

TEST(FilterDialog, StoresAValidModeWhenNoItemIsChecked) {
    const struct {
        const char* Label;
        uint8_t DocumentMode;
        uint8_t Stored;
    } cases[] = {
        {"the to-do list's one-day mode is kept", 10, 10},
        {"a mode no one knows becomes no date filter", 200, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Filtered project;
        project.Document.FilterMode = row.DocumentMode;
        TEditFilter form(nullptr, &project.Document);
        // Neither 10 nor 200 has a radio button, so the index is -1. OK must then fall back on the
        // document's own mode, keeping 10 and turning 200 into 0, and never store the -1.
        EXPECT_EQ(form.TimeTypeIndex(), -1);

        form.OkBClick();

        EXPECT_EQ(form.result(), 1);
        EXPECT_EQ(project.Document.FilterMode, row.Stored);
    }
}

TEST(FilterDialog, EveryItemAndEditFitsItsBox) {
    Filtered project;
    // Mode 1 makes the custom box visible, so its edits are measured as the user sees them.
    project.Document.FilterMode = 1;
    TEditFilter form(nullptr, &project.Document);
    form.show();
    for (const QRadioButton* item : form.TimeTypeItems) {
        // A widget's geometry is relative to its parent and rect() starts at the parent's own
        // corner, so the two compare directly. The width check below adds what this one misses: an
        // item inside the box can still be too narrow for its text.
        EXPECT_TRUE(form.TimeType->rect().contains(item->geometry())) << item->text().toStdString();
        EXPECT_GE(item->width(), item->sizeHint().width()) << item->text().toStdString();
    }
    for (const QWidget* edit :
         {form.FromYearE, form.FromMonthE, form.FromDayE, form.ToYearE, form.ToMonthE, form.ToDayE})
        EXPECT_TRUE(form.CustomBox->rect().contains(edit->geometry()));
    EXPECT_TRUE(form.GroupBox1->rect().contains(form.CustomBox->geometry()));
    EXPECT_TRUE(form.rect().contains(form.GroupBox1->geometry()));
    // The note wraps, so its needed height depends on its width. That height is compared with the
    // space from the note's top to the form's lower edge: with a form 300 high and the note at
    // 260, it may need at most 40.
    EXPECT_LE(form.CatFilterInfo->heightForWidth(form.CatFilterInfo->width()),
              form.height() - form.CatFilterInfo->y())
        << "the note under the buttons fits the form";
    SaveScreenshot(form, "filter-dialog");
}
