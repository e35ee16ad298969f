/*
 * Keeps one shared pointer to the installed services, without owning them.
 */
#include "views/MainWindowServices.h"

namespace {
MainWindowServices* Installed = nullptr;
}

MainWindowServices* MainWindow() {
    return Installed;
}

MainWindowServices* SetMainWindow(MainWindowServices* services) {
    // Handing back the old pointer lets a caller restore it later.
    MainWindowServices* previous = Installed;
    Installed = services;
    return previous;
}
