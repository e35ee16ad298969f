/*
 * Makes the two shared dialogs under the main window and turns the document's Yes/No questions
 * into message boxes, where IDYES counts as true.
 */
#include "app/StartDialogs.h"

#include "app/TCatSysDialog.h"
#include "app/TDateChoser.h"
#include "document/YesNoQuestion.h"
#include "platform/gui/Dialogs.h"

void CreateStartDialogs(QWidget* mainWindow) {
    _CatSysDialog = new TCatSysDialog(mainWindow);
    _DateChoser = new TDateChoser(mainWindow);
    InstallQuestionAsker();
}

void InstallQuestionAsker() {
    SetQuestionAsker([](const AnsiString& text, const AnsiString& caption, QuestionIcon icon) {
        // Any icon kind but Information gets the question mark.
        const unsigned iconFlag =
            icon == QuestionIcon::Information ? MB_ICONINFORMATION : MB_ICONQUESTION;
        return MessageBox(text, caption, MB_YESNO | iconFlag) == IDYES;
    });
}
