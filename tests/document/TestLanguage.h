/*
 * Writes a language file into a temporary folder, loads it and selects it as the current language.
 * The TaskList fixture calls this for every test, so the work is done once and later calls return
 * at once.
 */
#pragma once
// A small language pack with the texts the document's questions and action names use, loaded
// and selected for the whole test program, so tests can spell out the texts they expect.
#include "services/core/Languages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

inline void UseTestLanguage() {
    // Static, so the folder lasts until the program ends; the function is inline, so all test
    // sources share this folder and the flag below.
    static TempFolder folder;
    static bool loaded = false;
    if (loaded)
        return;
    const auto file = folder.Write("TT.lng", "[meta]\n"
                                             "LanguageAbbreviation=TT\n"
                                             "[task]\n"
                                             "Task=Task\n"
                                             "SetCompleted=Done: %s?\n"
                                             "SetUncompleted=Open again: %s?\n"
                                             "[undo]\n"
                                             "LastAction=Last change:\n"
                                             "UndoLast=Undo it?\n"
                                             "[actions]\n"
                                             "AddSession=add session\n"
                                             "AddCat=add category\n"
                                             "AddToDo=add task\n"
                                             "MoveCat=move category\n"
                                             "Link=link\n"
                                             "EditToDo=edit task\n"
                                             "EditSession=edit session\n"
                                             "RenameCat=rename category\n"
                                             "DelCat=delete category\n"
                                             "DelSession=delete session\n"
                                             "DelTodo=delete task\n"
                                             "DelObj=delete object\n");
    // A failed assertion leaves the function here, with `loaded` still false, so the next caller
    // tries again.
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(file.string()));
    AppLanguages.SelectLanguage("TT");
    loaded = true;
}
