#pragma once
// A main window for view tests: installs itself as the views' MainWindow() for its lifetime,
// records every call, and answers the dialogs from a queue. A dialog asked for without a queued
// answer fails the running test and is cancelled; answers never asked for fail it at the end.
//
//     RecordingMainWindow main;
//     main.AnswerText("Renamed");
//     tree.RenameSelected();
//     EXPECT_EQ(main.Calls[0].Caption, "Change the name");
#include "views/MainWindowServices.h"

#include <deque>
#include <functional>
#include <vector>

class RecordingMainWindow : public MainWindowServices {
public:
    RecordingMainWindow() : Previous(SetMainWindow(this)) {}
    ~RecordingMainWindow() override {
        SetMainWindow(Previous);
        CheckAllAnswersUsed();
    }
    RecordingMainWindow(const RecordingMainWindow&) = delete;
    RecordingMainWindow& operator=(const RecordingMainWindow&) = delete;

    enum class Kind {
        AskText,
        AskNewSubcategory,
        ChooseCategory,
        AddSubcategoryIn,
        TreeCategoryToTodo,
        StartSession,
        StopSession,
        AddManualClick,
        EditSession,
        ShowCategoryInTree,
        AddplanClick,
        SelectTaskCategories,
        ShowTaskProperties,
        ChooseDate,
        SetCalendarDay,
        GoToViewPush,
        ShowDaySessions,
        ShowRunningSessionClick,
        ShowDueTaskClick,
        ListCategorySessions
    };
    struct Call {
        Kind What;
        AnsiString Caption;
        AnsiString Label;
        // The preset text or default name.
        AnsiString Text;
        Category* Subject = nullptr;
        CatSys* System = nullptr;
        Plan* Task = nullptr;
        Period* Session = nullptr;
        // The preset of the date dialog; the day of the calendar's calls.
        TDateTime Date = 0;
        // The view switched to.
        int ViewId = 0;
    };
    std::vector<Call> Calls;

    // The next text dialog: OK with `text`, or Cancel for nothing.
    RecordingMainWindow& AnswerText(std::optional<AnsiString> text);
    // The next add-subcategory dialog: OK with `choice`, or Cancel for nothing.
    RecordingMainWindow& AnswerNewSubcategory(std::optional<NewCategoryChoice> choice);
    // The next category dialog: OK with `chosen`, or Cancel for null.
    RecordingMainWindow& AnswerChoice(Category* chosen);
    // Runs while each dialog is open, before it is answered: what else may change the document
    // meanwhile (another copy's records, a timer).
    std::function<void()> WhileAsking;

    std::optional<AnsiString> AskText(const AnsiString& caption, const AnsiString& label,
                                      const AnsiString& initial) override;
    std::optional<NewCategoryChoice> AskNewSubcategory(const AnsiString& defaultName,
                                                       Category* parent) override;
    Category* ChooseCategory(Category* start, const AnsiString& label,
                             const AnsiString& caption) override;
    void AddSubcategoryIn(CatSys* system) override;
    void TreeCategoryToTodo(Plan* task) override;

    // The next date dialog: OK with `date`, or Cancel for nothing.
    RecordingMainWindow& AnswerDate(std::optional<TDateTime> date);
    // What SessionRunning answers; StartSession sets it and StopSession clears it.
    bool Running = false;
    // What the real window would do besides recording the call (a test that needs the document
    // to change sets these): stop the running session; select a category in its tree.
    std::function<void()> OnStopSession;
    std::function<void(Category*)> OnShowCategoryInTree;
    // Selects the task's categories in the trees, one system after the other.
    std::function<void(Plan*)> OnSelectTaskCategories;

    void StartSession() override;
    void StopSession() override;
    bool SessionRunning() override;
    void AddManualClick() override;
    void EditSession(Period* session) override;
    void ShowCategoryInTree(Category* category) override;
    void AddplanClick() override;
    void SelectTaskCategories(Plan* task) override;
    void ShowTaskProperties(Plan* task) override;
    std::optional<TDateTime> ChooseDate(TDateTime date) override;

    // What the real window does besides recording the click of a due-list line (it may change
    // the document and so rebuild the list while the click is being handled).
    std::function<void()> OnDueLineClick;

    void SetCalendarDay(TDateTime day) override;
    void GoToViewPush(int viewId) override;
    void ShowDaySessions(TDateTime date) override;
    void ListCategorySessions(Category* category) override;
    void ShowRunningSessionClick() override;
    void ShowDueTaskClick(Plan* task) override;

    // What the related-files commands find: the document, the list and the image list.
    HalvaneFile* ShownDocument = nullptr;
    FilesCtrl* ShownRelatedFiles = nullptr;
    TImageList* ShownImages = nullptr;

    HalvaneFile* OpenDocument() override { return ShownDocument; }
    FilesCtrl* RelatedFilesView() override { return ShownRelatedFiles; }
    TImageList* SharedImages() override { return ShownImages; }

private:
    void CheckAllAnswersUsed() const;

    std::deque<std::optional<AnsiString>> Texts;
    std::deque<std::optional<NewCategoryChoice>> NewCategories;
    std::deque<Category*> Choices;
    std::deque<std::optional<TDateTime>> Dates;
    MainWindowServices* Previous;
};
