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
        TreeCategoryToTodo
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
    };
    std::vector<Call> Calls;

    // The next text dialog: OK with `text`, or Cancel for nothing.
    RecordingMainWindow& AnswerText(std::optional<AnsiString> text);
    // The next add-subcategory dialog: OK with `choice`, or Cancel for nothing.
    RecordingMainWindow& AnswerNewSubcategory(std::optional<NewCategoryChoice> choice);
    // The next category dialog: OK with `chosen`, or Cancel for null.
    RecordingMainWindow& AnswerChoice(Category* chosen);

    std::optional<AnsiString> AskText(const AnsiString& caption, const AnsiString& label,
                                      const AnsiString& initial) override;
    std::optional<NewCategoryChoice> AskNewSubcategory(const AnsiString& defaultName,
                                                       Category* parent) override;
    Category* ChooseCategory(Category* start, const AnsiString& label,
                             const AnsiString& caption) override;
    void AddSubcategoryIn(CatSys* system) override;
    void TreeCategoryToTodo(Plan* task) override;

private:
    void CheckAllAnswersUsed() const;

    std::deque<std::optional<AnsiString>> Texts;
    std::deque<std::optional<NewCategoryChoice>> NewCategories;
    std::deque<Category*> Choices;
    MainWindowServices* Previous;
};
