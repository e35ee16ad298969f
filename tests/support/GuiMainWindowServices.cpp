/*
 * Stands in for the main window in tests: each service call is noted in Calls, and the dialogs
 * take their results from queues filled beforehand, one queue per type of answer. A call is
 * recorded first, then the test's callback runs if one is set, and only then is an answer taken.
 * No real session is run; Running is just a flag that StartSession and StopSession switch. A test
 * ends with CheckAllAnswersUsed to learn of answers that were never taken.
 */
#include "tests/support/GuiMainWindowServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

RecordingMainWindow::Call MadeCall(RecordingMainWindow::Kind what) {
    // The empty braces give the fields a caller does not set a defined value instead of leaving
    // them indeterminate.
    RecordingMainWindow::Call call{};
    call.What = what;
    return call;
}

// The next queued answer; a dialog without one fails the running test and is cancelled.
template <typename Answer>
Answer NextAnswer(std::deque<Answer>& queue, const std::string& dialog, Answer cancelled) {
    // An empty queue is a test failure, but the caller still gets its `cancelled` value, so the
    // code under test carries on as after a cancelled dialog.
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << dialog;
        return cancelled;
    }
    Answer answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

} // namespace

RecordingMainWindow& RecordingMainWindow::AnswerText(std::optional<AnsiString> text) {
    // An empty optional is a real entry: AskText later returns it as a cancelled dialog, without
    // the failure that an empty queue causes.
    Texts.push_back(std::move(text));
    return *this;
}

RecordingMainWindow&
RecordingMainWindow::AnswerNewSubcategory(std::optional<NewCategoryChoice> choice) {
    NewCategories.push_back(std::move(choice));
    return *this;
}

RecordingMainWindow& RecordingMainWindow::AnswerChoice(Category* chosen) {
    // Null may be queued too and then means a category dialog that was cancelled on purpose.
    Choices.push_back(chosen);
    return *this;
}

std::optional<AnsiString> RecordingMainWindow::AskText(const AnsiString& caption,
                                                       const AnsiString& label,
                                                       const AnsiString& initial) {
    // Already in the list when WhileAsking runs, so the callback can inspect this call. It can
    // even queue the answer, since the queue is read only afterwards.
    Calls.push_back({Kind::AskText, caption, label, initial});
    if (WhileAsking)
        WhileAsking();
    return NextAnswer(Texts, "text dialog \"" + caption + "\"", std::optional<AnsiString>());
}

std::optional<NewCategoryChoice>
RecordingMainWindow::AskNewSubcategory(const AnsiString& defaultName, Category* parent) {
    // The fields are filled by position: the default name goes where AskText puts its initial
    // text, and the parent follows it.
    Calls.push_back({Kind::AskNewSubcategory, "", "", defaultName, parent});
    if (WhileAsking)
        WhileAsking();
    return NextAnswer(NewCategories, "add-subcategory dialog", std::optional<NewCategoryChoice>());
}

Category* RecordingMainWindow::ChooseCategory(Category* start, const AnsiString& label,
                                              const AnsiString& caption) {
    Calls.push_back({Kind::ChooseCategory, caption, label, "", start});
    if (WhileAsking)
        WhileAsking();
    return NextAnswer(Choices, "category dialog \"" + caption + "\"",
                      static_cast<Category*>(nullptr));
}

void RecordingMainWindow::AddSubcategoryIn(CatSys* system) {
    // The null fills the category's place so that `system` lands in its own; the calls that record
    // a task this way pass two nulls.
    Calls.push_back({Kind::AddSubcategoryIn, "", "", "", nullptr, system});
}

void RecordingMainWindow::TreeCategoryToTodo(Plan* task) {
    Calls.push_back({Kind::TreeCategoryToTodo, "", "", "", nullptr, nullptr, task});
}

RecordingMainWindow& RecordingMainWindow::AnswerDate(std::optional<TDateTime> date) {
    Dates.push_back(date);
    return *this;
}

void RecordingMainWindow::StartSession() {
    Calls.push_back(MadeCall(Kind::StartSession));
    Running = true;
}

void RecordingMainWindow::StopSession() {
    // OnStopSession runs while SessionRunning() still answers true; the flag drops only after it
    // returns.
    Calls.push_back(MadeCall(Kind::StopSession));
    if (OnStopSession)
        OnStopSession();
    Running = false;
}

// Not recorded in Calls, so asking for the state does not disturb a test that compares the list of
// calls.
bool RecordingMainWindow::SessionRunning() {
    return Running;
}

void RecordingMainWindow::AddManualClick() {
    Calls.push_back(MadeCall(Kind::AddManualClick));
}

void RecordingMainWindow::EditSession(Period* session) {
    // Set by field name rather than by position, which spares the row of empty values before it.
    Call call = MadeCall(Kind::EditSession);
    call.Session = session;
    Calls.push_back(call);
}

void RecordingMainWindow::ShowCategoryInTree(Category* category) {
    // The callback comes after the recording and receives the same category, so a test can act out
    // what the real tree would trigger.
    Calls.push_back({Kind::ShowCategoryInTree, "", "", "", category});
    if (OnShowCategoryInTree)
        OnShowCategoryInTree(category);
}

void RecordingMainWindow::AddplanClick() {
    Calls.push_back(MadeCall(Kind::AddplanClick));
}

void RecordingMainWindow::SelectTaskCategories(Plan* task) {
    Calls.push_back({Kind::SelectTaskCategories, "", "", "", nullptr, nullptr, task});
    if (OnSelectTaskCategories)
        OnSelectTaskCategories(task);
}

void RecordingMainWindow::ShowTaskProperties(Plan* task) {
    Calls.push_back({Kind::ShowTaskProperties, "", "", "", nullptr, nullptr, task});
}

std::optional<TDateTime> RecordingMainWindow::ChooseDate(TDateTime date) {
    Call call = MadeCall(Kind::ChooseDate);
    call.Date = date;
    Calls.push_back(call);
    if (WhileAsking)
        WhileAsking();
    // With no date queued the test fails and the caller gets an empty optional, not the date it
    // passed in.
    return NextAnswer(Dates, "date dialog", std::optional<TDateTime>());
}

void RecordingMainWindow::SetCalendarDay(TDateTime day) {
    Call call = MadeCall(Kind::SetCalendarDay);
    call.Date = day;
    Calls.push_back(call);
}

void RecordingMainWindow::GoToViewPush(int viewId) {
    Call call = MadeCall(Kind::GoToViewPush);
    call.ViewId = viewId;
    Calls.push_back(call);
}

void RecordingMainWindow::ListCategorySessions(Category* category) {
    Call call = MadeCall(Kind::ListCategorySessions);
    call.Subject = category;
    Calls.push_back(call);
}

void RecordingMainWindow::ShowDaySessions(TDateTime date) {
    // Runs WhileAsking like the dialogs that ask something, but returns nothing and takes from no
    // queue, so a test need not prepare an answer.
    Call call = MadeCall(Kind::ShowDaySessions);
    call.Date = date;
    Calls.push_back(call);
    if (WhileAsking)
        WhileAsking();
}

void RecordingMainWindow::ShowRunningSessionClick() {
    // OnDueLineClick is shared with ShowDueTaskClick and gets no argument; the newest entry in
    // Calls tells which of the two was clicked.
    Calls.push_back(MadeCall(Kind::ShowRunningSessionClick));
    if (OnDueLineClick)
        OnDueLineClick();
}

void RecordingMainWindow::ShowDueTaskClick(Plan* task) {
    Call call = MadeCall(Kind::ShowDueTaskClick);
    call.Task = task;
    Calls.push_back(call);
    if (OnDueLineClick)
        OnDueLineClick();
}

void RecordingMainWindow::CheckAllAnswersUsed() const {
    // The four queues are added up, so one unused text and two unused dates are reported as 3,
    // without their kinds. A further queue would have to join this sum, or its leftovers would go
    // unnoticed.
    const size_t waiting = Texts.size() + NewCategories.size() + Choices.size() + Dates.size();
    if (waiting != 0)
        ADD_FAILURE() << waiting << " queued main-window answer(s) were never asked for";
}
