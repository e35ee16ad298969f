// Views 10 and 11: the related files (every link from a category to a file or a web page, with
// buttons to add and edit one) and the session list (every session that passes the filter,
// filling the view). The session list is the same frame as the Sessions extra panel and lives in
// SessionsPanel, so the window's removal of the extra panels takes it away.
#include "app/TQNT.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TApplication.h"
#include "services/gui/AppText.h"
#include "views/FilesCtrl.h"
#include "views/ListPanel.h"
#include "views/TExtraForm.h"
#include "views/TSessionLst.h"
#include "views/VorListPanel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace {

// Tall enough for a row of buttons with a margin above and below.
constexpr int ButtonBarHeight = 36;

QPushButton* NewButton(QWidget* parent, int x, int width, const QString& caption,
                       TImageList* images, int image) {
    auto* button = new QPushButton(caption, parent);
    if (images)
        button->setIcon(QIcon(QPixmap::fromImage(images->Image(image))));
    button->setGeometry(x, 5, std::max(width, button->sizeHint().width()), 25);
    button->show();
    return button;
}

} // namespace

void TQNT::ShowRelatedFilesView() {
    ViewPanel->show();
    ViewCap->setText(TxPlain("menu.Related1"));
    ViewCap->adjustSize();

    AlignLayout* area = AlignLayout::Of(ViewArea);
    LowerPanel = new QWidget(ViewArea);
    LowerPanel->setObjectName("LowerPanel");
    LowerPanel->setGeometry(0, 0, ViewArea->width(), ButtonBarHeight);
    area->AddControl(LowerPanel, alTop);
    LowerPanel->show();

    if (!ExtraForm)
        ExtraForm = std::make_unique<TExtraForm>();
    TExtraForm* commands = ExtraForm.get();
    QPushButton* add =
        NewButton(LowerPanel, 10, 130, Tx("related.NewLink"), Images, ImageDocumentHover);
    add->setObjectName("NewLinkButton");
    QPushButton* edit = NewButton(LowerPanel, std::max(160, add->geometry().right() + 20), 130,
                                  Tx("related.EditLink"), Images, ImageDocument);
    edit->setObjectName("EditLinkButton");
    connect(add, &QPushButton::clicked, this, Guarded([commands] { commands->AddLinkClick(); }));
    connect(edit, &QPushButton::clicked, this, Guarded([commands] { commands->EditLinkClick(); }));
    auto* hint = new QLabel(Tx("related.DoubleClick"), LowerPanel);
    hint->setObjectName("DoubleClickHint");
    hint->setTextFormat(Qt::PlainText);
    hint->move(std::max(300, edit->geometry().right() + 10), 10);
    hint->adjustSize();
    hint->show();

    RelatedFilesList = new FilesCtrl(nullptr, &Document);
    RelatedFilesList->setObjectName("RelatedFilesList");
    auto* panel = new ListPanel(nullptr, ViewArea, RelatedFilesList, nullptr, true);
    panel->setGeometry(0, 1000, ViewArea->width(), 200);
    area->AddControl(panel, alClient);
    panel->show();
    AddListKeeper(RelatedFilesList, panel, -1, &ListWidthKeepers);
    // Editing needs a chosen link.
    FilesCtrl* list = RelatedFilesList;
    const QPointer<QPushButton> editButton = edit;
    list->OnSelectionChange = [list, editButton] {
        if (editButton)
            editButton->setEnabled(list->GetSelectedCategory() != nullptr);
    };
    list->OnSelectionChange();
    area->Realign();
    RelatedFilesList->setFocus();
}

void TQNT::HideRelatedFilesView() {
    ViewPanel->hide();
    // The list goes with its keeper, the buttons with LowerPanel (DestroyViewControls).
    RelatedFilesList = nullptr;
}

void TQNT::ShowSessionListView() {
    ViewPanel->show();
    ViewCap->setText(TxPlain("menu.Session1"));
    ViewCap->adjustSize();

    auto* list = new TSessionLst(this, &Document, Images);
    list->setObjectName("SessionListView");
    list->setParent(ViewArea);
    list->setGeometry(0, 1000, ViewArea->width(), 200);
    AlignLayout::Of(ViewArea)->AddControl(list, alClient);
    list->show();
    SessionsPanel = list;
    AlignLayout::Of(ViewArea)->Realign();
    list->vt->setFocus();
}

void TQNT::HideSessionListView() {
    ViewPanel->hide();
    // The list itself is one of the extra panels: RemoveExtraPanels destroys it.
}
