#pragma once
// Brelsom's window: the content tree and the search page on the left, the back, forward and
// open buttons and the page view on the right. It shows the page of a help id on WM_HELP_SHOW
// (posted by the main program, by a second start of the viewer and by the entry point) and
// closes on WM_HELP_SHOW with -1. Its texts are English.
#include "helpviewer/HelpFiles.h"
#include "helpviewer/HelpSearch.h"
#include "platform/core/AnsiString.h"
#include "platform/gui/WindowMessages.h"

#include <QWidget>

#include <vector>

class LxHtml;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

constexpr UINT WM_HELP_SHOW = WM_USER + 2;

class THelpForm : public QWidget {
    Q_OBJECT

public:
    // `folder` is the viewer's folder (with its trailing separator): the pages and the two files
    // that describe the manual lie there.
    explicit THelpForm(const AnsiString& folder, QWidget* owner = nullptr);
    ~THelpForm() override;

    void LoadHelpTree(const AnsiString& path);
    void LoadHelpMap(const AnsiString& path);
    // Shows the page of `id`; an id the map lacks shows the page of id 0 once IdFallback is on,
    // and changes nothing when that is missing too.
    void ShowHelpId(int id, bool show);
    void ShowPage(const AnsiString& name, bool show);
    // Loads the page with history; with `show` the window comes up (restored when minimised).
    void ShowPageFile(const AnsiString& path, bool show);
    AnsiString CurrentFile() const;
    AnsiString SelectedNodeFile() const;
    int IndexOfPage(const AnsiString& path) const;

    bool IdFallback = false;

    // Components, named as in the window's description.
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QTreeWidget* tree;
    QWidget* TabSheet2;
    QLabel* Label1;
    QLineEdit* SearchEdit;
    QPushButton* SearchB;
    QLabel* Label3;
    QToolButton* NextFoundB;
    QLabel* FndL;
    QLabel* Label2;
    QListWidget* Resbox;
    QPushButton* DispB;
    QSplitter* splitter;
    QWidget* Panel1;
    QToolButton* BackButton;
    QToolButton* NextButton;
    QToolButton* BrowserOpen;
    LxHtml* Html;

    // The search's state: the listed hits' paths (in the order of Resbox) and the last text.
    std::vector<AnsiString> Results;
    const std::vector<AnsiString>& Pages() const { return PageFiles; }
    const AnsiString& LastSearch() const { return LastSearchText; }

    void SearchBClick();
    void ResboxDblClick();
    void NextFoundBClick();
    void PrevFoundBClick();
    void BackButtonClick();
    void NextButtonClick();
    void BrowserOpenClick();
    void treeDblClick();

    // Moves the window, and makes it smaller when it must, so that it lies wholly inside
    // `area` with a frame of `frame` around it, its title bar included.
    void FitFrameOnScreen(const QMargins& frame, const QRect& area);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void PageChanged(QObject* sender);
    // Sees every key of the window's controls first: F3, Escape and Ctrl+F; true when used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void UpdateTreeIcon(QTreeWidgetItem* item);

    AnsiString Folder;
    std::vector<AnsiString> TreeFiles;
    std::vector<QTreeWidgetItem*> TreeNodes;
    HelpMap Map;
    std::vector<AnsiString> PageFiles;
    AnsiString LastSearchText;
    bool Placed = false;
};
