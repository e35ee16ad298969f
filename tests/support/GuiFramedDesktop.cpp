#include "tests/support/GuiFramedDesktop.h"

#include "tests/support/GuiRunEvents.h"

#include <QWidget>
#include <QWindow>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts `arguments` with its output thrown away, ended by the kernel when this process ends.
// `keepOpen` is a descriptor the program inherits.
pid_t StartProgram(std::vector<std::string> arguments, int keepOpen = -1) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start " + arguments.front());
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDOUT_FILENO);
        ::dup2(nothing, STDERR_FILENO);
        if (keepOpen >= 0)
            ::fcntl(keepOpen, F_SETFD, 0);
        ::execvp(argv.front(), argv.data());
        ::_exit(127);
    }
    return child;
}

void End(pid_t program) {
    if (program <= 0)
        return;
    ::kill(program, SIGTERM);
    // A stopped program handles the end only once it goes on.
    ::kill(program, SIGCONT);
    int status = 0;
    ::waitpid(program, &status, 0);
}

} // namespace

FramedDesktop::FramedDesktop(QSize screen) {
    // Xvfb takes a free display number itself and writes it to the descriptor it is given.
    int numberPipe[2];
    if (::pipe2(numberPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const std::string size =
        std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + "x24";
    Display = StartProgram({"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0",
                            size, "-nolisten", "tcp"},
                           numberPipe[1]);
    ::close(numberPipe[1]);
    std::string number;
    char c = 0;
    while (::read(numberPipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(numberPipe[0]);
    if (number.empty()) {
        End(Display);
        throw std::runtime_error("the virtual display (Xvfb) did not start");
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    WindowManager = StartProgram({"openbox", "--sm-disable"});
}

FramedDesktop::~FramedDesktop() {
    End(WindowManager);
    End(Display);
}

bool FramedDesktop::WindowManagerFrames() {
    // A window mapped while the window manager was still starting may never be framed: a new
    // one is shown until one is.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QWidget probe;
        probe.resize(200, 100);
        probe.show();
        if (RunEventsUntil([&] { return !probe.windowHandle()->frameMargins().isNull(); }, 2000))
            return true;
    }
    return false;
}

void FramedDesktop::PauseWindowManager() {
    ::kill(WindowManager, SIGSTOP);
}

void FramedDesktop::ResumeWindowManager() {
    ::kill(WindowManager, SIGCONT);
}
