/*
 * Keeps one process-wide asker and routes each question through it.
 */
#include "document/YesNoQuestion.h"

#include <utility>

namespace {

QuestionAsker& InstalledAsker() {
    // Constructed empty on first use, so a static initialiser elsewhere can already install one.
    static QuestionAsker asker;
    return asker;
}

} // namespace

QuestionAsker SetQuestionAsker(QuestionAsker asker) {
    return std::exchange(InstalledAsker(), std::move(asker));
}

bool AskYesNo(const AnsiString& text, const AnsiString& caption, QuestionIcon icon) {
    const QuestionAsker& asker = InstalledAsker();
    return asker ? asker(text, caption, icon) : false;
}
