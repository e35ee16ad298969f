// What the main window offers before the work behind it exists. Here, and only here, are the
// views and commands that are not built yet: they are disabled, so that no visible command
// silently does nothing and no menu item changes an option that nothing shows. Whoever builds
// one takes it off these lists.
#include "app/TQNT.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

bool TQNT::ViewAvailable(int) {
    // Every view that a command asks for is built.
    return true;
}

void TQNT::DisableCommandsNotBuiltYet() {
    for (QAction* item : View3->actions()) {
        const QVariant tag = item->property("Tag");
        if (tag.isValid() && !ViewAvailable(tag.toInt()))
            item->setEnabled(false);
    }
    // Adding a to-do (F7) leads to its view.
    Addplan->setEnabled(ViewAvailable(8));
}
