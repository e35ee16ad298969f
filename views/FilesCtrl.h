#pragma once
// The list of the related-files view: every category that carries a related file (a file, a
// folder or a web or mail address), with its category path and the link. Enter or a double
// click opens the link with the desktop, Delete removes it after a question. The rows follow the
// document: every change rebuilds them, category systems in document order, each tree depth
// first with a category before its descendants.
#include "platform/core/AnsiString.h"
#include "views/ColListCtrl.h"
#include "views/DocumentObserver.h"

#include <functional>
#include <vector>

class Category;
class FilesCtrl;
class HalvaneFile;
class TImageList;

// The list's observer of the document.
class FilesView : public DocumentObserver<> {
public:
    FilesView(FilesCtrl* owner, HalvaneFile* document);

    void Update(doc* source) override;

    FilesCtrl* Owner;

protected:
    void DocumentGone() override;
};

class FilesCtrl : public ColListCtrl {
    Q_OBJECT
public:
    FilesCtrl(QWidget* owner, HalvaneFile* document);
    ~FilesCtrl() override;

    int GetCount() override;
    void SetupColumns() override;
    void DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) override;
    void CellMouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                       int x, int y) override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void SelectionChanged() override;

    // Collects the linked categories again. The selected category stays selected while it keeps
    // its link; otherwise the selection is kept within the rows. The scroll range follows.
    void Rebuild();
    // Null without a valid selection.
    Category* GetSelectedCategory();
    // Selects the row of `category`; nothing happens when it has none.
    void SelectCategory(Category* category);
    // Opens the selected link. Only existing files and folders and http, https and mailto
    // addresses are handed to the desktop; anything else, or a failure, is reported.
    void OpenSelected();

    FilesView View;
    std::vector<Category*> links;
    HalvaneFile* Document;
    // The shared image list (the document icon); taken from the main window when there is one.
    TImageList* Images = nullptr;
    // Told after the selection moved or the rows were collected again.
    std::function<void()> OnSelectionChange;

private:
    void CollectLinks(Category* category);
    // The press being handled is the second of a double click.
};
