#pragma once
// Modal forms of the main program go through here, so tests can play the user's part instead of
// waiting on a real dialog (message boxes have their own seam in platform/gui/Dialogs.h).
#include <QDialog>

#include <functional>

// Plays the user of a modal form: acts on the form and returns its modal result.
using ModalFormHook = std::function<int(QDialog& form)>;

// Shows the form modally and returns its result; the installed hook answers instead when set.
int ShowModal(QDialog& form);
// Installs a hook for the whole process (an empty one: real forms again); returns the old one.
ModalFormHook SetModalFormHook(ModalFormHook hook);
