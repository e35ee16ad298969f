#pragma once
// The dialogs the program makes once, with its main window: the category dialog and the date
// dialog, and the message box through which the document asks its Yes/No questions.
class QWidget;

// Makes _CatSysDialog and _DateChoser (owned by `mainWindow`) and installs the document's
// question asker.
void CreateStartDialogs(QWidget* mainWindow);

// The document's questions as a Yes/No message box.
void InstallQuestionAsker();
