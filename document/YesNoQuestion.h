#pragma once
// The Yes/No questions the document asks before some edits (completing a task, undoing an
// action). The document links no user interface: the program installs an asker that shows a
// message box. Without one every question is answered No, so nothing changes unasked.
#include "platform/core/AnsiString.h"

#include <functional>

enum class QuestionIcon { Question, Information };

// True when the user answered Yes.
using QuestionAsker =
    std::function<bool(const AnsiString& text, const AnsiString& caption, QuestionIcon icon)>;

// Installs `asker` for the whole process (an empty one: every answer is No) and returns the one
// it replaces.
QuestionAsker SetQuestionAsker(QuestionAsker asker);

bool AskYesNo(const AnsiString& text, const AnsiString& caption, QuestionIcon icon);
