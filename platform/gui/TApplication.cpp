#include "platform/gui/TApplication.h"
#include "platform/gui/QtText.h"

#include "platform/core/Exception.h"
#include "platform/gui/Dialogs.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this)
        Application = nullptr;
}

AnsiString TApplication::Title() const {
    return FromQt(applicationDisplayName());
}

void TApplication::SetTitle(const AnsiString& title) {
    // The application's name, not its display name: a display name of its own is added by Qt
    // to the title of every window ("Zorvik - project — Zorvik"). The display name follows the
    // name while it has none of its own.
    setApplicationName(ToQt(title));
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
    return ::MessageBox(text, caption, flags);
}

void TApplication::ShowException(const std::exception& error) {
    ShowFailure(error);
}

void ShowFailure(const std::exception& error) {
    AnsiString message = error.what();
    // Internal consistency failures carry no text; an empty box would tell the user nothing.
    if (message.empty())
        message = "Something went wrong inside the program. It goes on running; please save "
                  "your work.";
    ::MessageBox(message, Application ? Application->Title() : AnsiString(), MB_OK | MB_ICONERROR);
}

void TApplication::ProcessMessages() {
    processEvents();
}

int TApplication::Run() {
    return exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception("An unknown error stopped the last command."));
    }
    // The event counts as handled: the failed handler must not be run a second time by Qt.
    return true;
}
