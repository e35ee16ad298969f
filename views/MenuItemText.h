#pragma once
// The popup menus of the lists: the text of an item (its caption, and the name of its shortcut
// key shown beside it; the key itself is handled by the list's own key handler, not by the
// menu), and emptying a menu that is filled anew each time it opens.
#include "platform/core/AnsiString.h"
#include "platform/gui/QtText.h"

#include <QMenu>
#include <QString>

inline QString MenuItemText(const AnsiString& caption, const char* key = nullptr) {
    QString text = ToQt(caption);
    if (key)
        text += "\t" + QString::fromLatin1(key);
    return text;
}

// Empties a popup menu before it is filled again, submenus included: QMenu::clear deletes the
// items but leaves a submenu made by addMenu alive as the menu's child until the menu goes.
inline void ClearPopupMenu(QMenu* menu) {
    const QList<QMenu*> submenus = menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menu->clear();
    for (QMenu* submenu : submenus)
        delete submenu;
}
