#pragma once
// What the views ask of the main window: its dialogs and the few commands that reach beyond one
// view. The main window implements this interface and installs itself; the views find it with
// MainWindow(). Tests install a recording fake instead.
#include "platform/core/AnsiString.h"

#include <optional>

class CatSys;
class Category;
class Plan;

// What the add-subcategory dialog gives back after OK.
struct NewCategoryChoice {
    AnsiString Name;
    bool AddTask = false;
    AnsiString ExtraText;
    // Index in the priority list, which shows 9 down to 1 (index 5 is priority 4).
    int PriorIndex = 5;
};

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The small text dialog (caption, label, text preset and selected): the text after OK,
    // nothing after Cancel.
    virtual std::optional<AnsiString> AskText(const AnsiString& caption, const AnsiString& label,
                                              const AnsiString& initial) = 0;
    // The add-subcategory dialog for `parent`, with `defaultName` preset: the answers after OK,
    // nothing after Cancel.
    virtual std::optional<NewCategoryChoice> AskNewSubcategory(const AnsiString& defaultName,
                                                               Category* parent) = 0;
    // The category dialog with a chooser tree of `start`'s system, `start` selected: the category
    // chosen (always in that system) after OK, null after Cancel.
    virtual Category* ChooseCategory(Category* start, const AnsiString& label,
                                     const AnsiString& caption) = 0;
    // Lets the user pick a parent in `system` and adds a subcategory there through the main
    // window's tree of that system.
    virtual void AddSubcategoryIn(CatSys* system) = 0;
    // Selects `task` in the main window's to-do list when that list is shown.
    virtual void TreeCategoryToTodo(Plan* task) = 0;
};

// The installed main window, or null (then the commands that need it do nothing).
MainWindowServices* MainWindow();
// Installs `services` (null: none) and returns the one it replaces.
MainWindowServices* SetMainWindow(MainWindowServices* services);
