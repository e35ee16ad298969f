/*
 * Runs a dialog's own modal loop, or lets one process-wide hook give the result in its place.
 */
#include "platform/gui/ModalForms.h"

#include "platform/gui/Dialogs.h"

namespace {
ModalFormHook& InstalledHook() {
    static ModalFormHook hook;
    return hook;
}
} // namespace

int ShowModal(QDialog& form) {
    CentreOverOwner(form);
    if (InstalledHook())
        return InstalledHook()(form);
    return form.exec();
}

ModalFormHook SetModalFormHook(ModalFormHook hook) {
    // Taken out first, since the next line overwrites the stored hook.
    ModalFormHook previous = std::move(InstalledHook());
    InstalledHook() = std::move(hook);
    return previous;
}
