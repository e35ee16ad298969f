#pragma once
// What the views ask of the main window, answered by the main window. A separate object because
// the window's own members already use some of the interface's names (SessionRunning is its
// running flag); the window owns it and installs it for the views while it lives.
#include "views/MainWindowServices.h"

class TQNT;

class QNTServices : public MainWindowServices {
public:
    explicit QNTServices(TQNT& window);
    ~QNTServices() override;
    QNTServices(const QNTServices&) = delete;
    QNTServices& operator=(const QNTServices&) = delete;

    std::optional<AnsiString> AskText(const AnsiString& caption, const AnsiString& label,
                                      const AnsiString& initial) override;
    std::optional<NewCategoryChoice> AskNewSubcategory(const AnsiString& defaultName,
                                                       Category* parent) override;
    Category* ChooseCategory(Category* start, const AnsiString& label,
                             const AnsiString& caption) override;
    void AddSubcategoryIn(CatSys* system) override;
    void TreeCategoryToTodo(Plan* task) override;
    void StartSession() override;
    void StopSession() override;
    bool SessionRunning() override;
    void AddManualClick() override;
    void EditSession(Period* session) override;
    void ShowCategoryInTree(Category* category) override;
    void AddplanClick() override;
    void SelectTaskCategories(Plan* task) override;
    void ShowTaskProperties(Plan* task) override;
    std::optional<TDateTime> ChooseDate(TDateTime date) override;
    void SetCalendarDay(TDateTime day) override;
    void GoToViewPush(int viewId) override;
    void ShowDaySessions(TDateTime date) override;
    void ListCategorySessions(Category* category) override;
    void ShowRunningSessionClick() override;
    void ShowDueTaskClick(Plan* task) override;
    HalvaneFile* OpenDocument() override;
    FilesCtrl* RelatedFilesView() override;
    TImageList* SharedImages() override;

private:
    TQNT& Window;
    MainWindowServices* Previous;
};
