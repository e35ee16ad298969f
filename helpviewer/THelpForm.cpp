/*
 * Builds the help window and steers it from four sources: clicks and keys, search results, help
 * ids and posted messages. Each request ends in a load or a history step of Html, whose callback
 * PageChanged then brings the title, the buttons, the tree selection and the hit count into line.
 * TreeFiles and TreeNodes share one index, and row i of Resbox belongs to Results[i], so each pair
 * must be cleared and filled together. Names from the tree and the map are relative to Folder,
 * while Results holds full paths.
 */
#include "helpviewer/THelpForm.h"

#include "platform/core/Text.h"
#include "platform/gui/ControlLayout.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TApplication.h"
#include "services/core/Sentence.h"
#include "services/gui/LxHtml.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Pictures of the tree's entries.
enum TreeImage { ClosedBook = 0, OpenBook = 1, PageImage = 2 };

QIcon TreeIcon(const QStyle* style, int image) {
    switch (image) {
    case ClosedBook:
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    case OpenBook:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

THelpForm::THelpForm(const AnsiString& folder, QWidget* owner) : QWidget(owner), Folder(folder) {
    setObjectName("HelpForm");
    setWindowTitle("Help");
    resize(630, 450);

    // --- Left: the content tree and the search page ---
    PageControl1 = Named(new QTabWidget, "PageControl1");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    tree = Named(new QTreeWidget(TabSheet1), "tree");
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* contentColumn = new QVBoxLayout(TabSheet1);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->addWidget(tree);
    PageControl1->addTab(TabSheet1, "Content");

    TabSheet2 = Named(new QWidget, "TabSheet2");
    Label1 = Named(new QLabel("Search for"), "Label1");
    SearchEdit = Named(new QLineEdit, "SearchEdit");
    SearchB = Named(new QPushButton("Search"), "SearchB");
    Label3 = Named(new QLabel("On this page:"), "Label3");
    NextFoundB = Named(new QToolButton, "NextFoundB");
    NextFoundB->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    NextFoundB->setToolTip("Search for next on current page (F3)");
    FndL = Named(new QLabel, "FndL");
    Label2 = Named(new QLabel("On all pages: (sorted)"), "Label2");
    Resbox = Named(new QListWidget, "Resbox");
    DispB = Named(new QPushButton("Display"), "DispB");
    for (QLabel* label : {Label3, Label2})
        label->setAlignment(Qt::AlignCenter);
    auto* searchColumn = new QVBoxLayout(TabSheet2);
    searchColumn->addWidget(Label1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(SearchEdit, 1);
    searchRow->addWidget(SearchB);
    searchColumn->addLayout(searchRow);
    searchColumn->addSpacing(8);
    searchColumn->addWidget(Label3);
    auto* foundRow = new QHBoxLayout;
    foundRow->addWidget(FndL, 1);
    foundRow->addWidget(NextFoundB);
    searchColumn->addLayout(foundRow);
    searchColumn->addWidget(Label2);
    searchColumn->addWidget(Resbox, 1);
    auto* displayRow = new QHBoxLayout;
    displayRow->addStretch(1);
    displayRow->addWidget(DispB);
    searchColumn->addLayout(displayRow);
    PageControl1->addTab(TabSheet2, "Search");

    // --- Right: the buttons and the page ---
    Panel1 = Named(new QWidget, "Panel1");
    BackButton = Named(new QToolButton, "BackButton");
    BackButton->setText("back");
    BackButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    BackButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    NextButton = Named(new QToolButton, "NextButton");
    NextButton->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    NextButton->setToolTip("forward");
    BrowserOpen = Named(new QToolButton, "BrowserOpen");
    BrowserOpen->setText("Open");
    BrowserOpen->setToolTip("Open the page in your web browser");
    Html = Named(new LxHtml(Panel1), "Html");
    auto* pageColumn = new QVBoxLayout(Panel1);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(4, 4, 10, 4);
    buttonRow->addWidget(BackButton);
    buttonRow->addWidget(NextButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(BrowserOpen);
    pageColumn->addLayout(buttonRow);
    pageColumn->addWidget(Html, 1);

    splitter = Named(new QSplitter(Qt::Horizontal), "splitter");
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(PageControl1);
    splitter->addWidget(Panel1);
    // Extra width goes to the page side; the tree side keeps its width when the window grows.
    splitter->setStretchFactor(1, 1);
    // The two sides and the handle fill the initial width: 217 + 4 + 409 = 630.
    splitter->setSizes({217, 630 - 217 - 4});
    auto* whole = new QHBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(splitter);

    // Connected only now because PageChanged uses the buttons, the tree, FndL and the tabs, which
    // must all exist by then.
    Html->OnPageChanged = [this](QObject* sender) { PageChanged(sender); };
    // Sets the starting state; from then on PageChanged keeps both buttons current.
    BackButton->setEnabled(Html->CanBack());
    NextButton->setEnabled(Html->CanForward());

    // A double click also delivers a click first. Both may share one handler because treeDblClick
    // ignores a page that is already current.
    connect(tree, &QTreeWidget::itemClicked, this, Guarded([this] { treeDblClick(); }));
    connect(tree, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { treeDblClick(); }));
    connect(tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { UpdateTreeIcon(item); });
    connect(tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { UpdateTreeIcon(item); });
    // Index 1 is the search tab, by the order of the addTab calls above.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            SearchEdit->setFocus(); // the search page opens ready for typing
    });
    connect(SearchB, &QPushButton::clicked, this, Guarded([this] { SearchBClick(); }));
    connect(SearchEdit, &QLineEdit::returnPressed, this, Guarded([this] { SearchBClick(); }));
    connect(Resbox, &QListWidget::itemDoubleClicked, this, Guarded([this] { ResboxDblClick(); }));
    connect(DispB, &QPushButton::clicked, this, Guarded([this] { ResboxDblClick(); }));
    connect(NextFoundB, &QToolButton::clicked, this, Guarded([this] { NextFoundBClick(); }));
    connect(BackButton, &QToolButton::clicked, this, Guarded([this] { BackButtonClick(); }));
    connect(NextButton, &QToolButton::clicked, this, Guarded([this] { NextButtonClick(); }));
    connect(BrowserOpen, &QToolButton::clicked, this, Guarded([this] { BrowserOpenClick(); }));
    // Installed on the application, the filter sees the events of other windows too, so
    // eventFilter has to check which window a key belongs to.
    qApp->installEventFilter(this);

    Html->setFocus();
    // The list is taken once: pages added to the folder later are not searched by this window.
    PageFiles = ListPages(Folder);
}

// Undoes the application-wide registration while the window is still whole.
THelpForm::~THelpForm() {
    qApp->removeEventFilter(this);
}

void THelpForm::LoadHelpTree(const AnsiString& path) {
    // Clearing the tree deletes its nodes, so the pointers in TreeNodes must go as well. If
    // reading the file then throws, the tree stays empty and the lists still agree.
    tree->clear();
    TreeFiles.clear();
    TreeNodes.clear();
    const std::vector<HelpTreeEntry> entries = LoadHelpTreeFile(path);
    for (const HelpTreeEntry& entry : entries) {
        // ReadHelpTree gives an entry a parent index smaller than its own, so the parent's node
        // has already been created.
        QTreeWidgetItem* node = entry.Parent < 0
                                    ? new QTreeWidgetItem(tree)
                                    : new QTreeWidgetItem(TreeNodes[size_t(entry.Parent)]);
        node->setText(0, ToQt(entry.Title));
        // The index into TreeFiles travels with the node; SelectedNodeFile reads it back.
        node->setData(0, Qt::UserRole, int(TreeFiles.size()));
        TreeFiles.push_back(entry.File);
        TreeNodes.push_back(node);
    }
    for (size_t i = 0; i < entries.size(); ++i)
        TreeNodes[i]->setExpanded(entries[i].Expanded);
    // Needed besides the expanded and collapsed signals: leaves and branches that start collapsed
    // send none during loading.
    for (QTreeWidgetItem* node : TreeNodes)
        UpdateTreeIcon(node);
}

void THelpForm::LoadHelpMap(const AnsiString& path) {
    // A read that throws leaves the previous map in place, since the assignment is never reached.
    Map = LoadHelpMapFile(path);
}

void THelpForm::UpdateTreeIcon(QTreeWidgetItem* item) {
    // Children are tested first, so an entry without any shows a page whatever its expansion
    // state.
    const int image = item->childCount() == 0 ? PageImage
                      : item->isExpanded()    ? OpenBook
                                              : ClosedBook;
    item->setIcon(0, TreeIcon(style(), image));
}

// With IdFallback set, an unmapped id such as 37 is retried as 0. The test for 0 stops the
// recursion when 0 is unmapped too; then nothing is loaded and the window is not brought up.
void THelpForm::ShowHelpId(int id, bool show) {
    const auto found = Map.find(id);
    if (found != Map.end())
        ShowPage(found->second, show);
    else if (IdFallback && id != 0)
        ShowHelpId(0, show);
}

void THelpForm::ShowPage(const AnsiString& name, bool show) {
    // The parts are joined without a separator, so Folder has to end with one: "/help/" and
    // "a.htm" give "/help/a.htm".
    ShowPageFile(Folder + name, show);
}

// Takes a full path. With show false the page is loaded but the window is neither opened nor
// raised.
void THelpForm::ShowPageFile(const AnsiString& path, bool show) {
    Html->Load(path, true);
    if (show) {
        // A minimised window would take the page without the user ever seeing it.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        // The parameter hides the method's name, hence this->. Raising and activating follow for a
        // window that is already open behind others.
        this->show();
        raise();
        activateWindow();
    }
    // Focus goes to the page so that keys act on it rather than on the tree.
    if (Html->isVisible())
        Html->setFocus();
}

AnsiString THelpForm::CurrentFile() const {
    return Html->CurrentFile();
}

AnsiString THelpForm::SelectedNodeFile() const {
    const QTreeWidgetItem* selected = tree->currentItem();
    // An item can stay current after its selection was cleared; that counts as no selection.
    if (!selected || !selected->isSelected())
        return {};
    const int index = selected->data(0, Qt::UserRole).toInt();
    return index >= 0 && index < int(TreeFiles.size()) ? TreeFiles[size_t(index)] : AnsiString();
}

// Paths are compared as exact text, so another spelling of the same file does not match. For a
// page listed twice the first entry wins.
int THelpForm::IndexOfPage(const AnsiString& path) const {
    for (size_t i = 0; i < TreeFiles.size(); ++i)
        if (Folder + TreeFiles[i] == path)
            return int(i);
    return -1;
}

void THelpForm::PageChanged(QObject*) {
    setWindowTitle(ToQt(Html->Title() + " - Help"));
    BackButton->setEnabled(Html->CanBack());
    NextButton->setEnabled(Html->CanForward());
    // The tree follows links, back and forward.
    const int index = IndexOfPage(CurrentFile());
    // Selecting by code sends no itemClicked, so this does not load the page again.
    if (index != -1 && !TreeNodes[size_t(index)]->isSelected())
        tree->setCurrentItem(TreeNodes[size_t(index)]);
    const int hits = Html->HitCount();
    FndL->setText("Number of times found: " + QString::number(hits));
    // Jumps to the first hit only while the search tab is open after a search; a page opened from
    // the content tree is not scrolled by an old search.
    if (PageControl1->currentWidget() == TabSheet2 && hits > 0 && !LastSearchText.empty())
        Html->ScrollToHit(0);
}

void THelpForm::treeDblClick() {
    const AnsiString file = SelectedNodeFile();
    // An entry without a page does nothing, and the page on display is not loaded again.
    if (!file.empty() && Folder + file != CurrentFile())
        ShowPage(file, true);
}

void THelpForm::SearchBClick() {
    const AnsiString text = FromQt(SearchEdit->text());
    // Repeating the same text steps to the next hit on the current page instead of ranking all
    // pages again.
    if (text == LastSearchText) {
        NextFoundB->click();
        return;
    }
    Sentence words;
    Split(words, text, " ");
    // Remembered before ranking, so a text that was not found also counts as repeated the next
    // time.
    LastSearchText = text;
    Resbox->clear();
    Results.clear();
    // Set before ranking, so the page on display gets the new words even when no page holds all of
    // them.
    Html->SetHighlightWords(words);
    const std::vector<titlefile> hits = RankPages(PageFiles, words);
    if (hits.empty()) {
        MessageBox("The text is not found.", "Help", MB_OK);
        return;
    }
    for (const titlefile& hit : hits) {
        Resbox->addItem(ToQt(hit.title));
        Results.push_back(hit.file);
    }
}

void THelpForm::ResboxDblClick() {
    int index = Resbox->currentRow();
    // Without a chosen row the best hit is taken. With an empty list, index 0 fails the range
    // check below and nothing happens.
    if (index == -1)
        index = 0;
    if (index < 0 || index >= int(Results.size()))
        return;
    // Loads directly rather than through ShowPage, which would put Folder in front of a path that
    // is already full. Choosing the page on display moves to its next hit.
    if (Results[size_t(index)] != CurrentFile())
        Html->Load(Results[size_t(index)], true);
    else
        NextFoundB->click();
}

void THelpForm::NextFoundBClick() {
    Html->NextHit();
}

void THelpForm::PrevFoundBClick() {
    Html->PrevHit();
}

void THelpForm::BackButtonClick() {
    Html->Back();
}

void THelpForm::NextButtonClick() {
    Html->Forward();
}

void THelpForm::BrowserOpenClick() {
    const AnsiString file = CurrentFile();
    std::error_code error;
    // A failed file query returns false through the error code instead of throwing, and is treated
    // like a missing file.
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return;
    if (!ShellOpen(file))
        ShowMessage("Cannot open file");
}

// Returns true when the key is used up; false lets eventFilter go on with the keys of the tree and
// the result list.
bool THelpForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool searchShown = PageControl1->currentWidget() == TabSheet2;
    if (key == Qt::Key_F3) {
        NextFoundB->click();
    } else if (key == Qt::Key_Escape) {
        // Escape leaves in two steps: from the search tab to the contents, and from there it
        // closes the window.
        if (searchShown)
            PageControl1->setCurrentWidget(TabSheet1);
        else
            close();
    } else if (key == Qt::Key_F && modifiers == Qt::ControlModifier) {
        // With the tab already open no currentChanged is sent, so the focus is set directly;
        // otherwise the tab change sets it.
        if (searchShown)
            SearchEdit->setFocus();
        else
            PageControl1->setCurrentWidget(TabSheet2);
    } else {
        return false;
    }
    // No control of the window has a use for these keys; taken here, a key that a control
    // ignores cannot reach the window a second time on its way up.
    return true;
}

bool THelpForm::eventFilter(QObject* target, QEvent* event) {
    // Qt hands a key to the native window object before the widget. Testing for widgets skips that
    // first delivery, which would handle the key twice, and makes the cast below valid.
    if (event->type() == QEvent::KeyPress && target->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(target);
        auto* key = static_cast<QKeyEvent*>(event);
        // The window sees the keys of its controls first.
        if (widget->window() == this && FormKeyDown(key->key(), key->modifiers()))
            return true;
        if (widget == tree) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Guarded only wraps the call; the second pair of parentheses runs it at once.
                Guarded([this] { treeDblClick(); })();
                return true;
            }
            // Typing never jumps around in the tree.
            if (!key->text().isEmpty() && key->text()[0].isPrint())
                return true;
        }
        // Return in the search field is not caught here, so it still reaches returnPressed.
        if (widget == Resbox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Guarded([this] { ResboxDblClick(); })();
            return true;
        }
    }
    return QWidget::eventFilter(target, event);
}

void THelpForm::showEvent(QShowEvent* event) {
    // The first time the window comes up it is placed wholly on a screen; the window system's
    // own choice could leave part of it below the screen's edge.
    if (!Placed && !event->spontaneous()) {
        // Later openings keep the position the user gave the window. Spontaneous show events, such
        // as a restore from minimised, do not count as the first.
        Placed = true;
        CentreOverOwner(*this);
        // The window manager frames the window only after this: its frame was taken as none, so
        // the title bar may still reach above a small screen. Once framed it is fitted again.
        FitOnceFramed(*this, [this](const QMargins& frame, const QRect& area) {
            FitFrameOnScreen(frame, area);
        });
    }
    QWidget::showEvent(event);
}

void THelpForm::FitFrameOnScreen(const QMargins& frame, const QRect& area) {
    // geometry() leaves out the window frame, so its margins are passed separately to keep the
    // title bar inside the area too.
    const QRect fitted = FitFrameInside(geometry(), frame, area, minimumSize());
    // An unchanged rectangle is not set again, which avoids a needless move.
    if (fitted != geometry())
        setGeometry(fitted);
}

bool THelpForm::event(QEvent* event) {
    if (PostedMessageEvent* message = AsPostedMessage(event)) {
        if (message->Message != WM_HELP_SHOW)
            return QWidget::event(event);
        // WParam carries the help id, with -1 reserved for closing the window. An id can therefore
        // not be -1 here.
        if (message->WParam == -1)
            close();
        else
            ShowHelpId(int(message->WParam), true);
        return true;
    }
    return QWidget::event(event);
}
