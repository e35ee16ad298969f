/*
 * Default deletion behaviour: marking only sets a flag, while Destroy marks and then frees the
 * object.
 */
#include "document/GidObj.h"

void GidObj::MarkDeleted() {
    Deleted = true;
}

void GidObj::UnmarkDeleted() {
    Deleted = false;
}

void GidObj::Destroy() {
    MarkDeleted();
    delete this;
}

bool GidObj::RedirectGids() {
    return false;
}

GidObj* GidObj::RedirectTarget(uint32_t, uint32_t) {
    return nullptr;
}
