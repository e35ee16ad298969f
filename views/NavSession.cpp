#include "views/NavSession.h"

#include "document/HalvaneFile.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TApplication.h"
#include "views/CategoryPathText.h"
#include "views/MainWindowServices.h"

#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int BarHeight = 25;
constexpr int LabelLeft = 40;
// The label keeps this much of the bar's width free: the button and a margin on the right.
constexpr int LabelRoom = 48;
} // namespace

// --- NavView ---

NavView::NavView(NavSession* owner, HalvaneFile* document)
    : DocumentObserver(document, SpendingSet), Owner(owner) {}

void NavView::Update(doc*) {
    Owner->RecordSelection();
}

void NavView::DocumentGone() {
    Owner->Document = nullptr;
}

// --- NavSession ---

NavSession::NavSession(QWidget* owner, HalvaneFile* document, TImageList* images)
    : QWidget(owner), Document(document), BackBut(new QToolButton(this)),
      PathLabel(new QLabel(this)), View(this, document) {
    setFixedHeight(BarHeight);
    BackBut->setGeometry(10, 1, 22, 22);
    BackBut->setAutoRaise(true);
    if (images && images->Count() > ImageArrowLeft)
        BackBut->setIcon(QPixmap::fromImage(images->Image(ImageArrowLeft)));
    else
        BackBut->setText("<");
    // Qt greys the arrow itself while the button is disabled.
    BackBut->setEnabled(false);
    connect(BackBut, &QToolButton::clicked, this, Guarded([this] { Back(); }));
    // Category names are the user's text: never read as mark-up or accelerators.
    PathLabel->setTextFormat(Qt::PlainText);
    PathLabel->setGeometry(LabelLeft, 4, std::max(width() - LabelRoom, 0), 17);
    PathLabel->setText("-");
}

void NavSession::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutLabel();
}

void NavSession::LayoutLabel() {
    PathLabel->resize(std::max(width() - LabelRoom, 0), PathLabel->height());
    UpdatePath();
}

void NavSession::UpdatePath() {
    if (!Document)
        return;
    ShowCategoryPath(Document->GetStartCategories(), PathLabel);
}

void NavSession::RecordSelection() {
    if (!Document)
        return;
    const treesel current = Document->GetStartCategories();
    std::vector<treesel>& history = Document->SelectionHistory;
    bool differs = history.empty();
    if (!differs) {
        const treesel& last = history.back();
        // An entry made before a category system was added is shorter: a missing place differs.
        for (size_t i = 0; i < current.size() && !differs; ++i)
            differs = i >= last.size() || last[i] != current[i];
    }
    if (differs) {
        history.push_back(current);
        if (history.size() >= 2)
            BackBut->setEnabled(true);
    }
    UpdatePath();
}

void NavSession::Back() {
    if (!Document || Document->SelectionHistory.size() < 2)
        return;
    std::vector<treesel>& history = Document->SelectionHistory;
    const treesel entry = history[history.size() - 2];
    history.pop_back();
    MainWindowServices* main = MainWindow();
    for (Category* category : entry) {
        // Each re-selection rebuilds the rows at once and may record the combination in force.
        if (main && Document)
            main->ShowCategoryInTree(category);
    }
    if (!Document || Document->SelectionHistory.size() < 2)
        BackBut->setEnabled(false);
}
