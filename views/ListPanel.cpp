/*
 * Stacks an optional bar, an optional header and the list without gaps, and refits the list's
 * columns whenever the panel is resized. The header must exist before the list is attached to it.
 */
#include "views/ListPanel.h"

#include "platform/gui/ControlLayout.h"
#include "views/ColListCtrl.h"

#include <QVBoxLayout>

ListPanel::ListPanel(QObject*, QWidget* parent, ColListCtrl* list, QWidget* topControl,
                     bool withHeader)
    : QWidget(parent), TopControl(topControl), List(list) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Top to bottom: the bar, the header, the list.
    if (TopControl) {
        layout->addWidget(TopControl);
        SetControlAlign(TopControl, alTop);
    }
    if (withHeader) {
        Header = new THeaderControl(this);
        Header->setFont(List->font());
        layout->addWidget(Header);
    }
    // The stretch factor of 1 gives the list all the spare height.
    layout->addWidget(List, 1);
    SetControlAlign(List, alClient);
    // Header is still null here when the panel was asked for none.
    List->AttachHeader(this, Header);
    List->SetupColumns();
}

void ListPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A list that has moved to another parent no longer follows this panel's width.
    if (List && List->parentWidget() == this)
        List->FitColumns();
}
