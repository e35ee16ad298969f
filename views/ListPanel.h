#pragma once
// The panel that hosts one column list: an optional bar on top, an optional header whose
// sections are the list's columns, and the list filling the rest. Deleting the panel deletes all
// three.
#include <QWidget>

class ColListCtrl;
class THeaderControl;

class ListPanel : public QWidget {
    Q_OBJECT
public:
    // `owner` is kept so callers pass the same arguments as to other panels; Qt ownership follows
    // `parent`.
    ListPanel(QObject* owner, QWidget* parent, ColListCtrl* list, QWidget* topControl,
              bool withHeader);

    QWidget* TopControl = nullptr;
    ColListCtrl* List = nullptr;
    THeaderControl* Header = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
