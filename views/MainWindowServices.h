#pragma once
// What the views ask of the main window: its dialogs and the few commands that reach beyond one
// view. The main window implements this interface and installs itself; the views find it with
// MainWindow(). Tests install a recording fake instead.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <optional>

class CatSys;
class Category;
class FilesCtrl;
class HalvaneFile;
class Period;
class Plan;
class TImageList;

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

    // Session commands of the main window. StartSession starts recording on the start categories
    // (refusals are its own); StopSession stops the running session and leaves the recording
    // state; SessionRunning tells whether the window is recording.
    virtual void StartSession() = 0;
    virtual void StopSession() = 0;
    virtual bool SessionRunning() = 0;
    // The manual-session dialog, preset with the categories a new session would get.
    virtual void AddManualClick() = 0;
    // The modal session-edit dialog; it applies its changes itself.
    virtual void EditSession(Period* session) = 0;
    // Selects `category` in the main window's tree of its system (null: nothing); the new
    // selection has reached the document when this returns.
    virtual void ShowCategoryInTree(Category* category) = 0;
    // Switches to the view for adding a to-do item.
    virtual void AddplanClick() = 0;
    // Selects the task's category of every system in the main window's trees.
    virtual void SelectTaskCategories(Plan* task) = 0;
    // The modal task-properties dialog.
    virtual void ShowTaskProperties(Plan* task) = 0;
    // The modal date dialog, preset with `date` (0: its own default): the date after OK,
    // nothing after Cancel.
    virtual std::optional<TDateTime> ChooseDate(TDateTime date) = 0;

    // The calendar opened a day: the main window remembers it for its calendar and to-do views.
    virtual void SetCalendarDay(TDateTime day) = 0;
    // Switches to view `viewId` once the current event is handled, remembering the current
    // view for Back.
    virtual void GoToViewPush(int viewId) = 0;
    // Shows the sessions of the day of `date`.
    virtual void ShowDaySessions(TDateTime date) = 0;
    // The modal session list window on the sessions filed at `category` itself.
    virtual void ListCategorySessions(Category* category) = 0;
    // The due list's running-session line was clicked: shows the time-recording view.
    virtual void ShowRunningSessionClick() = 0;
    // A due list's to-do line was clicked: shows the to-do list with `task`.
    virtual void ShowDueTaskClick(Plan* task) = 0;

    // The open project; the list of the related-files view while that view is built; the
    // shared 16 x 16 image list. Null where the main window has none.
    virtual HalvaneFile* OpenDocument() { return nullptr; }
    virtual FilesCtrl* RelatedFilesView() { return nullptr; }
    virtual TImageList* SharedImages() { return nullptr; }
};

// The installed main window, or null (then the commands that need it do nothing).
MainWindowServices* MainWindow();
// Installs `services` (null: none) and returns the one it replaces.
MainWindowServices* SetMainWindow(MainWindowServices* services);
