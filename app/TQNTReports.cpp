// The report windows the main window opens: the statistics window and the session list window.
// Both are modal and made anew for each command.
#include "app/TQNT.h"
#include "platform/gui/ModalForms.h"
#include "reports/gui/TListForm.h"
#include "reports/gui/TStatForm.h"

void TQNT::GraphsBtnClick(QWidget* sender) {
    QWidget* panel = sender ? sender->parentWidget() : nullptr;
    if (!panel || !panel->isVisible())
        return;
    TStatForm form(nullptr, &Document);
    ShowModal(form);
}

void TQNT::ListCategorySessions(Category* category) {
    if (!category)
        return;
    TListForm form(nullptr, 0, false, &Document, category);
    ShowModal(form);
}

void TQNT::ShowDaySessionList(TDateTime day) {
    TListForm form(nullptr, day, true, &Document, nullptr);
    ShowModal(form);
}
