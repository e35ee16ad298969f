/*
 * Builds real Qt menus and language files, then checks the captions that translation leaves and
 * the dialogs that a bad file brings up. Menu texts are looked up in the selected language by
 * object name, so a pack has to be loaded and selected before TranslateMenu() runs. Items without
 * a usable text keep the caption they were built with.
 */
#include "services/gui/LanguagesGui.h"
#include "platform/core/Exception.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/TempFolder.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// One English pack with the texts of the menu keys given.
void LoadEnglish(Languages& langs, const TempFolder& folder, const std::string& texts) {
    // The texts must bring their own section heading and end in a line break, or "[meta]" would
    // join their last line.
    auto file =
        folder.Write("EN.lng", texts + "[meta]\nLanguage=English\nLanguageAbbreviation=EN\n");
    // ASSERT_TRUE needs a void function and leaves only this helper; the calling test goes on
    // after a failure.
    ASSERT_TRUE(langs.LoadLanguageFile(file.string())) << langs.LastError();
    langs.SelectLanguage("EN");
}

QAction* Item(QMenu* menu, const char* caption, const char* name) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

} // namespace

TEST(TranslateMenu, SetsCaptionsByObjectNameAndKeepsWhatHasNoText) {
    TempFolder folder;
    Languages langs;
    LoadEnglish(langs, folder,
                "[menu]\nFile1=&File\nOpen1=&Open...\nChild1=Child text\nDeep1=Deep text\n"
                "Edit1=\nNamed1=Named menu\n");

    QMenuBar bar;
    QMenu* file = bar.addMenu("file as built");
    file->setObjectName("File1");
    QAction* open = Item(file, "open as built", "Open1");
    QAction* separator = file->addSeparator();
    // Carries a name that does have a text, so its caption stays empty because it is a separator
    // and not for lack of a key.
    separator->setObjectName("Open1");
    QAction* unnamed = file->addAction("no name");
    QMenu* missing = file->addMenu("missing as built");
    // This key is not in the pack. The items below it must still be reached, as they must under
    // the menu without a name.
    missing->menuAction()->setObjectName("Missing1");
    QAction* child = Item(missing, "child as built", "Child1");
    QMenu* anonymous = missing->addMenu("anonymous");
    QAction* deep = Item(anonymous, "deep as built", "Deep1");
    QMenu* edit = bar.addMenu("edit as built");
    edit->setObjectName("Edit1");
    QMenu* named = bar.addMenu("named as built");
    // The menu and its action have different names. Named1 has a text and Edit1 an empty one, so
    // if the menu's name were used first, the caption would stay "named as built".
    named->menuAction()->setObjectName("Named1");
    named->setObjectName("Edit1");

    TranslateMenu(&bar, langs);

    struct Expect {
        const char* Label;
        QAction* Item;
        const char* Caption;
    };
    // A submenu's caption is the text of its menuAction(), so that action is compared for menus.
    const Expect expected[] = {
        {"submenu by the menu's name", file->menuAction(), "&File"},
        {"item", open, "&Open..."},
        {"separator left alone", separator, ""},
        {"item without a name", unnamed, "no name"},
        {"item whose key is missing", missing->menuAction(), "missing as built"},
        {"child of an item whose key is missing", child, "Child text"},
        {"grandchild under a submenu without a name", deep, "Deep text"},
        {"empty text keeps the caption", edit->menuAction(), "edit as built"},
        {"the action's name before the menu's", named->menuAction(), "Named menu"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.Item->text().toStdString(), e.Caption) << e.Label;
    EXPECT_TRUE(separator->isSeparator());
}

TEST(TranslateMenu, NeedsALanguage) {
    Languages none;
    QMenu menu;
    Item(&menu, "x", "Open1");
    try {
        TranslateMenu(&menu, none);
        // Reached only if nothing was thrown; without it the test would pass in that case.
        FAIL() << "no language is selected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "No language selected");
    }
}

TEST(ShowLanguageErrorsInDialogs, ShowsEachBadFileAndLoadsTheRest) {
    TempFolder folder;
    folder.Write("a.lng", "[meta]\nLanguageAbbreviation=AA\nbroken line\n");
    folder.Write("b.lng", "[meta]\nLanguageAbbreviation=BB\n");
    Languages langs;
    // Has to come before LoadLanguages(), which is when the errors turn up.
    ShowLanguageErrorsInDialogs(langs);

    GuiAnswers answers;
    answers.Message();
    langs.LoadLanguages(folder.Path().string());

    // The file with the broken line still counts as a language: only that line is reported, in a
    // single dialog, and AA and BB are both there.
    EXPECT_EQ(langs.LanguageCount(), 2);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].Kind, DialogKind::ShowMessage);
    // The message gives the full path and the line as written, so the user can find the spot.
    EXPECT_EQ(answers.Shown()[0].Text, "File: " + (folder / "a.lng").string() +
                                           " Cannot find expected '=' on line: broken line");
}
