// Texts of language keys in the selected language, for the windows and dialogs of the program.
#pragma once

#include "platform/core/Text.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"

#include <QString>

// The text of `key`, for captions and labels of widgets.
inline QString Tx(const char* key) {
    return ToQt(AppLanguages.Text(key));
}

// The text of `key` as the formatting and message helpers take it.
inline AnsiString TxAnsi(const char* key) {
    return AppLanguages.Text(key);
}
