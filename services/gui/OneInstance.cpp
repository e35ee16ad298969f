#include "services/gui/OneInstance.h"

#include "platform/core/Exception.h"
#include "platform/gui/PublishedWindow.h"

#include <QCoreApplication>

#include <set>

OneInstance SingleInstance;

namespace {

std::set<OneInstance*>& LiveInstances() {
    static std::set<OneInstance*> live;
    return live;
}

// The global instance outlives the application object; its socket watchers must go while the
// event loop they belong to still exists.
void ReleaseAllInstances() {
    for (OneInstance* instance : LiveInstances())
        instance->Release();
}

} // namespace

OneInstance::OneInstance() {
    LiveInstances().insert(this);
}

OneInstance::~OneInstance() {
    LiveInstances().erase(this);
    Release();
}

HWND OneInstance::FindInstance(const AnsiString& name) {
    InstanceName = name;
    if (Mapping)
        throw Exception();
    return FindPublishedWindow(name);
}

void OneInstance::RegisterInstance(const AnsiString& name, HWND window) {
    InstanceName = name;
    if (Mapping)
        throw Exception();
    // A failure to publish passes on as the platform's EFileError, whose message says why.
    Mapping = std::make_unique<PublishedWindow>(name, window);
    static bool releaseAtExit = false;
    if (!releaseAtExit && QCoreApplication::instance()) {
        qAddPostRoutine(ReleaseAllInstances);
        releaseAtExit = true;
    }
}

void OneInstance::Release() {
    Mapping.reset();
}
