#include "app/ProgramEntry.h"

#include "app/ProductNames.h"
#include "app/StartLanguage.h"
#include "app/StartPaths.h"
#include "app/TQNT.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/WindowMessages.h"
#include "services/core/Languages.h"
#include "services/core/OptionsFile.h"
#include "services/core/SettingsFolder.h"
#include "services/gui/OneInstance.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int SignalPipe[2] = {-1, -1};
// A signal came before the main window was ready to end unattended.
bool TerminationPending = false;

void OnTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the event loop reads the byte.
    [[maybe_unused]] ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

void QuitOnTerminationSignals() {
    if (SignalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // Nobody may be there to answer a question (logout, shutdown, kill): the window ends
        // the way it does when the desktop session ends, and no close with its questions runs.
        // exit() also ends a dialog's loop that is open right now, and makes any later one
        // return at once.
        if (_QNT && _QNT->StartFinished) {
            // For the rest of the run: the window's end stores the settings once more.
            _QNT->Unattended = true;
            _QNT->SessionEnding();
        } else
            TerminationPending = true;
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

namespace {

// A running copy cannot be handed a project file: the user is told that it was not opened, in
// the stored language when its file can be read, else in English.
void TellProjectNotOpened(const AnsiString& file, const AnsiString& programFolder) {
    AnsiString format = "Zorvik is already running, so %s was not opened. Open it in the "
                        "running Zorvik with File > Open.";
    try {
        // Broken language files are the running copy's to report.
        AppLanguages.ShowLoadError = [](const AnsiString&) {};
        AppLanguages.LoadLanguages(programFolder + "languages/");
        const StartLanguage pick = PickStartLanguage(AppLanguages, ReadLanguageChoice());
        if (!pick.Select.empty()) {
            AppLanguages.SelectLanguage(pick.Select);
            const AnsiString text = AppLanguages.Text("main.ProjectNotOpened");
            if (!text.empty())
                format = text;
        }
    } catch (const std::exception&) {
        // The English text is shown.
    }
    MessageBox(Format(format, {file}), "", MB_OK | MB_ICONINFORMATION);
}

} // namespace

int RunZorvik(const std::vector<AnsiString>& parameters, const AnsiString& programFolder) {
    try {
        if (Application)
            Application->SetTitle(ProductName);
        // The settings folder rule applied to the program folder this run uses.
        SetSettingsFolder(ChooseSettingsFolder(programFolder, ApplicationDataFolder()));
        if (ReadOneInstancePerSettingsLoc()) {
            const HWND running = SingleInstance.FindInstance(MainInstanceName());
            if (running) {
                SetForegroundWindow(running);
                PostMessage(running, WM_SHOW_MAIN, 0, 0);
                if (!parameters.empty())
                    TellProjectNotOpened(parameters.front(), programFolder);
                return 0;
            }
        }
        QuitOnTerminationSignals();
        auto window = std::make_unique<TQNT>(nullptr, TQNT::StartInfo{programFolder, parameters});
        if (TerminationPending) {
            // Asked to end while the window was still being made.
            window->Unattended = true;
            window->SessionEnding();
            return 0;
        }
        window->ShowOnScreen();
        QApplication::exec();
        // The window stores its state while the document still holds the project; the
        // project's objects then end with the process instead of being freed one by one.
        window->SaveStateOnExit();
        window->Document.AbandonContentAtExit();
    } catch (const std::exception& failure) {
        ShowFailure(failure);
    }
    return 0;
}
