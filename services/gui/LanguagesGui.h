#pragma once
// The parts of the language lookup that touch Qt: menus translated by their items' object names,
// and load failures shown in a message dialog.
#include "services/core/Languages.h"

class QAction;
class QWidget;

// Gives the item the text of "menu." + its object name (for a submenu, the name of its action or
// else of the menu) when that text is not empty, then does the same for its sub-items in order.
// Separators are left alone; an item without a name or whose key is missing keeps its caption,
// but its sub-items are still translated. Throws "No language selected" without a language.
void TranslateMenu(QAction* item, const Languages& languages = AppLanguages);
// Translates every item of a menu bar or a popup menu.
void TranslateMenu(QWidget* menu, const Languages& languages = AppLanguages);

// Makes `languages` show each file that fails to load in the program's message dialog.
void ShowLanguageErrorsInDialogs(Languages& languages = AppLanguages);
