/*
 * Finds, publishes and messages a running copy by name. A set Mapping marks this object as the
 * publisher, and both FindInstance and RegisterInstance then throw.
 */
#include "services/core/OneInstance.h"

#include "platform/core/Exception.h"

OneInstance SingleInstance;

OneInstance::OneInstance() = default;
OneInstance::~OneInstance() = default;

uint32_t OneInstance::FindInstance(const AnsiString& name) {
    InstanceName = name;
    if (Mapping)
        throw Exception();
    return FindPublishedHandle(name);
}

void OneInstance::RegisterInstance(const AnsiString& name, uint32_t handle) {
    InstanceName = name;
    if (Mapping)
        throw Exception();
    // A failure to publish passes on as the platform's EFileError, whose message says why.
    Mapping = std::make_unique<InstanceServer>(name, handle);
}

bool OneInstance::PostToInstance(uint32_t handle, uint32_t message, int64_t wParam,
                                 int64_t lParam) {
    // The handle is looked up under InstanceName, so FindInstance has to run first with the name
    // of the copy addressed.
    return PostToPublishedHandle(InstanceName, handle, PublishedMessage{message, wParam, lParam});
}
