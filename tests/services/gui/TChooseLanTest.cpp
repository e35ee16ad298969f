/*
 * Checks the dialog in which the user picks a language from the loaded packs. Filling the list
 * makes the packs current one after another, so the dialog has to select the previous language
 * again, and its construction fails when there is none. A choice made with OK or a double click
 * ends up in ChosenAbbreviation and closes the dialog with result 1. The fixture loads two packs
 * with the same abbreviation to show how the list and the row selection treat them.
 */
#include "services/gui/TChooseLan.h"
#include "platform/core/Exception.h"
#include "services/core/Languages.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Packs in this order: English (EN), Deutsch (DE), a second file declaring DE, Français (FR).
class ChooseLanTest : public testing::Test {
protected:
    // The load order fixes the rows: English 0, the two DE packs 1 and 2, French 3. FR is made
    // current because it is not the first pack, so a dialog that failed to restore the language
    // would be noticed.
    void SetUp() override {
        Load("1.lng", "English", "EN");
        Load("2.lng", "Deutsch", "DE");
        Load("3.lng", "Deutsch (neu)", "DE");
        // The name is split into two literals because a hex escape takes in every hex digit after
        // it, and the "a" of "ais" would become part of \xA7.
        Load("4.lng",
             "Fran\xC3\xA7"
             "ais",
             "FR");
        Langs.SelectLanguage("FR");
    }

    void Load(const char* file, const std::string& name, const std::string& abbreviation) {
        auto path = Folder.Write(file, "[meta]\nLanguage=" + name +
                                           "\nLanguageAbbreviation=" + abbreviation + "\n");
        ASSERT_TRUE(Langs.LoadLanguageFile(path.string()));
    }

    std::vector<std::string> Rows(const TChooseLan& dialog) {
        std::vector<std::string> rows;
        for (int i = 0; i < dialog.ListBox1->count(); ++i)
            rows.push_back(dialog.ListBox1->item(i)->text().toStdString());
        return rows;
    }

    TempFolder Folder;
    Languages Langs;
};

} // namespace

TEST_F(ChooseLanTest, ListsEveryPackByNameAndKeepsTheCurrentLanguage) {
    TChooseLan dialog(nullptr, &Langs);
    // A pack is listed by making the first pack of its abbreviation current, so the second file
    // declaring DE shows the first one's name.
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"English", "Deutsch", "Deutsch",
                                                      "Fran\xC3\xA7"
                                                      "ais"}));
    EXPECT_EQ(Langs.CurrentAbbreviation(), "FR");
    EXPECT_EQ(Langs.Text("meta.Language"), "Fran\xC3\xA7"
                                           "ais");
    EXPECT_EQ(dialog.ListBox1->objectName(), "ListBox1");
    EXPECT_EQ(dialog.OkBut->objectName(), "OkBut");
    EXPECT_EQ(dialog.OkBut->text(), "Ok");
    EXPECT_TRUE(dialog.ChosenAbbreviation.empty());
}

TEST_F(ChooseLanTest, OkTakesTheSelectedRowAndDoesNothingWithoutOne) {
    TChooseLan dialog(nullptr, &Langs);
    dialog.show();
    QTest::mouseClick(dialog.OkBut, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "no row selected: the dialog stays";
    EXPECT_TRUE(dialog.ChosenAbbreviation.empty());

    // Escape closes a QDialog by default, so the dialog has to hold it back for this to pass.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "without a close box or Cancel only a choice ends it";

    // Rows 1 and 2 both stand for DE, and the later one ends up selected.
    dialog.SelectAbbreviation("DE");
    EXPECT_EQ(dialog.ListBox1->currentRow(), 2) << "the last row of a shared abbreviation";
    // The chosen row is marked: its background is not that of the rows around it.
    const QImage picture = SaveScreenshot(dialog, "TChooseLan");
    QListWidget* list = dialog.ListBox1;
    // The row's rectangle is relative to the list's viewport while the picture shows the whole
    // dialog, so its corner is mapped before the colour is taken.
    const auto rowColor = [&](int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        return CommonColor(picture,
                           QRect(list->viewport()->mapTo(&dialog, rect.topLeft()), rect.size()));
    };
    EXPECT_NE(rowColor(2), rowColor(1));
    EXPECT_NE(rowColor(2), rowColor(3));
    // The two unselected neighbours must match, so that the difference of row 2 comes from its
    // selection.
    EXPECT_EQ(rowColor(1), rowColor(3));
    QTest::mouseClick(dialog.OkBut, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.ChosenAbbreviation, "DE");
}

TEST_F(ChooseLanTest, DoubleClickChoosesTheRow) {
    TChooseLan dialog(nullptr, &Langs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = dialog.ListBox1;
    QRect row = list->visualItemRect(list->item(0));
    // Item views receive the mouse on their viewport, and the row's rectangle uses the same
    // coordinates. A plain click comes first, as in a real double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(dialog.ChosenAbbreviation, "EN");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(ChooseLanTest, SelectingAnUnknownAbbreviationSelectsNoRow) {
    TChooseLan dialog(nullptr, &Langs);
    // Selects row 0 first, so that there is a selection for the unknown abbreviation to leave in
    // place.
    dialog.SelectAbbreviation("EN");
    dialog.SelectAbbreviation("XX");
    EXPECT_EQ(dialog.ListBox1->currentRow(), 0) << "an unknown abbreviation changes nothing";
}

TEST_F(ChooseLanTest, FailsWhenTheCurrentLanguageIsNotAvailable) {
    // The failed selection also leaves no pack current, which is the state the dialog is then
    // built in.
    EXPECT_THROW(Langs.SelectLanguage("NONE"), Exception);
    try {
        TChooseLan dialog(nullptr, &Langs);
        FAIL() << "the dialog needs a language it can select again";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Requested language not available");
    }
    EXPECT_THROW(Langs.Text("meta.Language"), Exception) << "no pack is current afterwards";
}
