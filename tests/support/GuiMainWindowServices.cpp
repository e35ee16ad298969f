#include "tests/support/GuiMainWindowServices.h"

#include <gtest/gtest.h>

RecordingMainWindow& RecordingMainWindow::AnswerText(std::optional<AnsiString> text) {
    Texts.push_back(std::move(text));
    return *this;
}

RecordingMainWindow&
RecordingMainWindow::AnswerNewSubcategory(std::optional<NewCategoryChoice> choice) {
    NewCategories.push_back(std::move(choice));
    return *this;
}

RecordingMainWindow& RecordingMainWindow::AnswerChoice(Category* chosen) {
    Choices.push_back(chosen);
    return *this;
}

std::optional<AnsiString> RecordingMainWindow::AskText(const AnsiString& caption,
                                                       const AnsiString& label,
                                                       const AnsiString& initial) {
    Calls.push_back({Kind::AskText, caption, label, initial});
    if (Texts.empty()) {
        ADD_FAILURE() << "unexpected text dialog \"" << caption << "\"";
        return std::nullopt;
    }
    std::optional<AnsiString> answer = Texts.front();
    Texts.pop_front();
    return answer;
}

std::optional<NewCategoryChoice>
RecordingMainWindow::AskNewSubcategory(const AnsiString& defaultName, Category* parent) {
    Calls.push_back({Kind::AskNewSubcategory, "", "", defaultName, parent});
    if (NewCategories.empty()) {
        ADD_FAILURE() << "unexpected add-subcategory dialog";
        return std::nullopt;
    }
    std::optional<NewCategoryChoice> answer = NewCategories.front();
    NewCategories.pop_front();
    return answer;
}

Category* RecordingMainWindow::ChooseCategory(Category* start, const AnsiString& label,
                                              const AnsiString& caption) {
    Calls.push_back({Kind::ChooseCategory, caption, label, "", start});
    if (Choices.empty()) {
        ADD_FAILURE() << "unexpected category dialog \"" << caption << "\"";
        return nullptr;
    }
    Category* answer = Choices.front();
    Choices.pop_front();
    return answer;
}

void RecordingMainWindow::AddSubcategoryIn(CatSys* system) {
    Calls.push_back({Kind::AddSubcategoryIn, "", "", "", nullptr, system});
}

void RecordingMainWindow::TreeCategoryToTodo(Plan* task) {
    Calls.push_back({Kind::TreeCategoryToTodo, "", "", "", nullptr, nullptr, task});
}

void RecordingMainWindow::CheckAllAnswersUsed() const {
    const size_t waiting = Texts.size() + NewCategories.size() + Choices.size();
    if (waiting != 0)
        ADD_FAILURE() << waiting << " queued main-window answer(s) were never asked for";
}
