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

// The text of `key` without its menu accelerator marks ("&&" stays one "&"), for a menu
// caption shown as a title or a label.
inline QString TxPlain(const char* key) {
    const QString text = Tx(key);
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}
