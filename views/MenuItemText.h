#pragma once
// The text of a list's popup menu item: its caption, and the name of its shortcut key shown
// beside it. The key itself is handled by the list's own key handler, not by the menu.
#include "platform/core/AnsiString.h"
#include "platform/gui/QtText.h"

#include <QString>

inline QString MenuItemText(const AnsiString& caption, const char* key = nullptr) {
    QString text = ToQt(caption);
    if (key)
        text += "\t" + QString::fromLatin1(key);
    return text;
}
