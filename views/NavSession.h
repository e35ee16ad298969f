#pragma once
// The bar above the session list: a Back button and the path of the categories chosen in the
// trees. It records each new combination of chosen categories in the document's history, and
// Back asks the main window to choose the previous combination again.
#include "views/DocumentObserver.h"

#include <QWidget>

class HalvaneFile;
class NavSession;
class QLabel;
class QToolButton;
class TImageList;

// The bar's observer of the document's time-spending rows, which are rebuilt whenever the
// chosen categories change.
class NavView : public DocumentObserver<> {
public:
    NavView(NavSession* owner, HalvaneFile* document);

    void Update(doc* source) override;

    NavSession* Owner;

protected:
    void DocumentGone() override;
};

class NavSession : public QWidget {
    Q_OBJECT
public:
    // `images` gives the Back button its arrow (image 6); may be null.
    NavSession(QWidget* owner, HalvaneFile* document, TImageList* images = nullptr);

    // Chooses the previous combination of categories again; nothing with fewer than two
    // entries in the history.
    void Back();
    // Appends the chosen categories to the history when they differ from its last entry.
    void RecordSelection();
    // Shows the chosen categories' paths in the label, fitted to its width.
    void UpdatePath();
    void LayoutLabel();

    HalvaneFile* Document;
    QToolButton* BackBut;
    QLabel* PathLabel;
    NavView View;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
