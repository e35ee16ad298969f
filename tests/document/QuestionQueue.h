#pragma once
// Answers the document's Yes/No questions for a test: it keeps every question asked and answers
// from a queue (Yes once the queue is empty). The previous asker comes back at destruction.
#include "document/YesNoQuestion.h"

#include <deque>
#include <string>
#include <vector>

struct AskedQuestion {
    std::string Text;
    std::string Caption;
    QuestionIcon Icon;
};

class QuestionQueue {
public:
    QuestionQueue() {
        Previous = SetQuestionAsker(
            [this](const AnsiString& text, const AnsiString& caption, QuestionIcon icon) {
                Asked.push_back({text, caption, icon});
                if (Answers.empty())
                    return true;
                const bool yes = Answers.front();
                Answers.pop_front();
                return yes;
            });
    }
    ~QuestionQueue() { SetQuestionAsker(Previous); }
    QuestionQueue(const QuestionQueue&) = delete;
    QuestionQueue& operator=(const QuestionQueue&) = delete;

    void Answer(bool yes) { Answers.push_back(yes); }

    std::vector<AskedQuestion> Asked;
    std::deque<bool> Answers;

private:
    QuestionAsker Previous;
};
