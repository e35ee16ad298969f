/*
 * Walks a menu tree depth first and sets captions from the language texts; the widget form passes
 * its top-level actions to the action form, which calls itself for submenus. Lookup goes by object
 * name, not by the caption shown, so a menu can be translated again after a language change.
 */
#include "services/gui/LanguagesGui.h"
#include "platform/gui/QtText.h"

#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QMenu>

namespace {

AnsiString ComponentName(const QAction& item) {
    QString name = item.objectName();
    if (name.isEmpty() && item.menu())
        name = item.menu()->objectName();
    return FromQt(name);
}

} // namespace

void TranslateMenu(QAction* item, const Languages& languages) {
    if (!item || item->isSeparator() || item->text() == "-")
        return;
    AnsiString name = ComponentName(*item);
    if (!name.empty()) {
        AnsiString caption = languages.Text("menu." + name);
        if (!caption.empty())
            item->setText(QString::fromStdString(caption));
    }
    if (QMenu* subMenu = item->menu())
        for (QAction* child : subMenu->actions())
            TranslateMenu(child, languages);
}

void TranslateMenu(QWidget* menu, const Languages& languages) {
    if (!menu)
        return;
    for (QAction* item : menu->actions())
        TranslateMenu(item, languages);
}

void ShowLanguageErrorsInDialogs(Languages& languages) {
    // The handler captures nothing, so it stays valid after this call returns.
    languages.ShowLoadError = [](const AnsiString& message) { ShowMessage(message); };
}
