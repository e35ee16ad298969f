/*
 * Passes requests made through the registered main window object on to the real window and its
 * dialogs. Constructing the object registers it, and destroying it puts the earlier registration
 * back. In between, most methods forward to Window, which is held by reference and so must outlive
 * this object. Session state and the document are read from the window at each call, so no second
 * copy here can go stale.
 */
#include "app/QNTServices.h"

#include "app/TAddCatForm.h"
#include "app/TCatSysDialog.h"
#include "app/TDateChoser.h"
#include "app/TPlanPropF.h"
#include "app/TQNT.h"
#include "app/TRenameForm.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Plan.h"
#include "views/PlanCtrl.h"
#include "views/TCatTree.h"

// Registering and remembering are one step: what SetMainWindow returns is kept in Previous for the
// destructor.
QNTServices::QNTServices(TQNT& window) : Window(window), Previous(SetMainWindow(this)) {}

QNTServices::~QNTServices() {
    // If another object has been registered since, it stays in place; restoring Previous then
    // would push out the newer one.
    if (MainWindow() == this)
        SetMainWindow(Previous);
}

std::optional<AnsiString> QNTServices::AskText(const AnsiString& caption, const AnsiString& label,
                                               const AnsiString& initial) {
    return AskRenameText(&Window, caption, label, initial);
}

std::optional<NewCategoryChoice> QNTServices::AskNewSubcategory(const AnsiString& defaultName,
                                                                Category* parent) {
    return AskSubcategoryName(&Window, &Window.Document, defaultName, parent);
}

Category* QNTServices::ChooseCategory(Category* start, const AnsiString& label,
                                      const AnsiString& caption) {
    // The leading :: selects the free function. Without it the name would resolve to this method,
    // which would call itself without end.
    return ::ChooseCategory(start, label, caption);
}

std::optional<TDateTime> QNTServices::ChooseDate(TDateTime date) {
    return ChooseDay(&Window, date);
}

void QNTServices::ShowTaskProperties(Plan* task) {
    ShowTaskPropertiesSheet(&Window, &Window.Document, task);
}

void QNTServices::StartSession() {
    Window.StartSession();
}

void QNTServices::StopSession() {
    Window.StopSession();
}

void QNTServices::AddManualClick() {
    Window.AddManualClick(false);
}

void QNTServices::EditSession(Period* session) {
    Window.EditSession(session);
}

bool QNTServices::SessionRunning() {
    return Window.SessionRunning;
}

void QNTServices::AddSubcategoryIn(CatSys* system) {
    Window.AddSubcategoryIn(system);
}

void QNTServices::TreeCategoryToTodo(Plan* task) {
    Window.TreeCategoryToTodo(task);
}

void QNTServices::ShowCategoryInTree(Category* category) {
    Window.ShowCategoryInTree(category);
}

void QNTServices::AddplanClick() {
    // View 8 is the one named "Add to-do" in DefaultViewNames.
    Window.GoToViewPush(8);
}

void QNTServices::SelectTaskCategories(Plan* task) {
    Window.SelectTaskCategories(task);
}

void QNTServices::SetCalendarDay(TDateTime day) {
    // Assigns the day and requests no view change; showing a view is a separate call such as
    // GoToViewPush.
    Window.CalendarDate = day;
}

void QNTServices::GoToViewPush(int viewId) {
    Window.GoToViewPush(viewId);
}

void QNTServices::ShowDaySessions(TDateTime date) {
    Window.ShowDaySessions(date);
}

void QNTServices::ListCategorySessions(Category* category) {
    Window.ListCategorySessions(category);
}

void QNTServices::ShowRunningSessionClick() {
    Window.GoToView(1);
}

void QNTServices::ShowDueTaskClick(Plan* task) {
    Window.GoToTaskClick(task);
}

HalvaneFile* QNTServices::OpenDocument() {
    // This is the address of the window's own document, not a copy, so the caller must not delete
    // it or keep it beyond the window's life.
    return &Window.Document;
}

FilesCtrl* QNTServices::RelatedFilesView() {
    return Window.RelatedFilesList;
}

TImageList* QNTServices::SharedImages() {
    return Window.Images;
}
