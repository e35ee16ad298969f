#pragma once
// The modal-form seam lives with the platform layer, so the reports can use it too.
#include "platform/gui/ModalForms.h"
