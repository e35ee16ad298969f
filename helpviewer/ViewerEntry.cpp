/*
 * Starts the viewer, or passes a help id to a copy that is already running. The program path gives
 * the name under which a window is looked up. When none is found, a form is built, published,
 * loaded and run until its event loop ends; otherwise the running window is raised and gets the
 * id.
 */
#include "helpviewer/ViewerEntry.h"

#include "helpviewer/THelpForm.h"
#include "platform/core/Text.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/WindowMessages.h"
#include "services/core/HelpViewerName.h"
#include "services/gui/OneInstance.h"

#include <filesystem>
#include <memory>

namespace {

// The viewer's one published window.
OneInstance ViewerInstance;

} // namespace

int RunBrelsom(const std::vector<AnsiString>& parameters, const AnsiString& viewerPath) {
    try {
        if (Application)
            Application->SetTitle("Help");
        const bool oneParameter = parameters.size() == 1;
        // Without exactly one parameter id stays 0 and no WM_HELP_SHOW is posted below.
        const int id = oneParameter ? StrToInt(parameters[0]) : 0;
        const AnsiString name = HelpViewerInstanceName(viewerPath);
        HWND running = ViewerInstance.FindInstance(name);
        std::unique_ptr<THelpForm> form;
        // With -1 and no running copy no form is made and the call returns 0.
        if (!running && id != -1) {
            AnsiString folder = std::filesystem::path(viewerPath).parent_path().string();
            if (folder.empty() || folder.back() != '/')
                folder += '/';
            form = std::make_unique<THelpForm>(folder);
            // Another copy may have published its window while this one was being made.
            running = ViewerInstance.FindInstance(name);
            if (!running) {
                ViewerInstance.RegisterInstance(name, WindowHandle(form.get()));
                form->LoadHelpTree(folder + "helptree.txt");
                form->LoadHelpMap(folder + "helpmap.txt");
                // Set, like the map, before the id is posted, so an unmapped id can fall back to
                // page 0.
                form->IdFallback = true;
                if (oneParameter)
                    PostMessage(form.get(), WM_HELP_SHOW, id, 0);
                form->show();
                QApplication::exec();
                // The form is destroyed only at the return, so its handle is withdrawn while the
                // window still exists.
                ViewerInstance.Release();
                return 0;
            }
        }
        if (running) {
            SetForegroundWindow(running);
            if (oneParameter)
                PostMessage(running, WM_HELP_SHOW, id, 0);
        }
    } catch (const std::exception& failure) {
        ShowFailure(failure);
    }
    return 0;
}
