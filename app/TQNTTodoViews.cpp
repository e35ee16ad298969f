// Views 7 and 8, the to-dos: the to-do list (only my data, completed to-dos shown or hidden,
// adding a to-do, recording time on the selected one) and the view that adds a to-do with its
// text, priority, due date and one category per category system. Also the Extras menu's
// "Hide completed tasks".
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/AlignLayout.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "views/CategoryPathText.h"
#include "views/ListPanel.h"
#include "views/PlanCtrl.h"
#include "views/TCatTree.h"
#include "views/TDateTimeChoice.h"
#include "views/VorListPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

void TQNT::SetUpTodoViews() {
    TodoPanel->setFixedHeight(52);
    OnlyMe2->setChecked(true);
    OnlyMe2->setGeometry(8, 4, 300, 20);
    ShCompleted->setGeometry(8, 26, 300, 20);
    connect(OnlyMe2, &QCheckBox::clicked, this, Guarded([this] { OnlyMe2Click(); }));
    connect(ShCompleted, &QCheckBox::clicked, this, Guarded([this] { ShCompletedClick(); }));
    connect(TaskAddB, &QPushButton::clicked, this, Guarded([this] { TaskAddBClick(); }));
    connect(TimeRecOnTask, &QPushButton::clicked, this, Guarded([this] { TimeRecOnTaskClick(); }));
    connect(Hidecompletedtasks1, &QAction::triggered, this,
            Guarded([this] { Hidecompletedtasks1Click(); }));

    AddTodoPanel->setFixedHeight(140);
    NewTodoDescrEdit = new QLineEdit(AddTodoPanel);
    NewTodoDescrEdit->setObjectName("NewTodoDescrEdit");
    NewTodoDueDate = new TDateTimeChoice(AddTodoPanel);
    NewTodoDueDate->setObjectName("NewTodoDueDate");
    NewTodoDueDate->SetKind(dtkDate);
    NewTodoDueDate->SetShowCheckbox(true);
    NewTodoDueDate->SetChecked(false);
    NewTodoDueDate->SetDateTime(Now());
    // The button of the panel that Enter presses.
    connect(NewTodoDescrEdit, &QLineEdit::returnPressed, this, Guarded([this] { AddTodoClick(); }));
    connect(AddTodo, &QPushButton::clicked, this, Guarded([this] { AddTodoClick(); }));
}

void TQNT::LayOutTodoPanels() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{OnlyMe2, ShCompleted, TaskAddB, TimeRecOnTask, Label4,
                                         Label5, Label6, CatNewTodoL, AddTodo})
        control->adjustSize();
    const int checks = std::max(OnlyMe2->width(), ShCompleted->width()) + 24;
    TaskAddB->setGeometry(8 + checks, 13, TaskAddB->width() + 16, 26);
    TimeRecOnTask->setGeometry(TaskAddB->x() + TaskAddB->width() + 8, 13,
                               TimeRecOnTask->width() + 16, 26);

    const int labels = std::max({Label4->width(), Label5->width(), Label6->width()}) + 16;
    Label4->move(8, 10);
    // The text field takes what a narrow window leaves, at most its usual width.
    const int room = std::clamp(ClientArea->width() - labels - 8, 200, 521);
    NewTodoDescrEdit->setGeometry(labels, 6, room, NewTodoDescrEdit->sizeHint().height());
    Label6->move(8, 40);
    PriorCB->setGeometry(labels, 36, 160, PriorCB->sizeHint().height());
    Label5->move(8, 70);
    NewTodoDueDate->setGeometry(labels, 66, 160, NewTodoDueDate->height());
    // Beside the due date, where it stays inside the smallest window.
    AddTodo->setGeometry(labels + 160 + 24, 62, AddTodo->width() + 24, 28);
    CatNewTodoL->move(8, 100);
}

// View 7: the to-do list

void TQNT::ShowTodoView() {
    LayOutTodoPanels();
    TodoPanel->show();
    ViewPanel->show();
    QString caption = ToQt(AppLanguages.Text("views.ToDoList"));

    const int systems = static_cast<int>(Document.CatSystems.size());
    TaskListCtrl = new PlanCtrl(nullptr, &Document, true, Images);
    TaskListCtrl->setObjectName("TaskListCtrl");
    auto* panel = new ListPanel(nullptr, ViewArea, TaskListCtrl, nullptr, true);
    panel->setObjectName("TaskListPanel");
    panel->setGeometry(0, 2000, ViewArea->width(), std::max(ViewArea->height(), 200));
    AlignLayout::Of(ViewArea)->AddControl(panel, alClient);
    panel->show();
    AddListKeeper(TaskListCtrl, panel, 2 * systems + 3, &ListWidthKeepers);
    AlignLayout::Of(ViewArea)->Realign();

    // Every visit starts with completed to-dos hidden, whatever the Extras option says.
    ShCompleted->setChecked(false);
    ShCompletedClick();
    NewTodoDueDate->SetDateTime(Now());
    NewTodoDueDate->SetChecked(false);
    if (OnlyMe2->isChecked() != OnlyMyData) {
        OnlyMe2->setChecked(OnlyMyData);
        OnlyMe2Click();
    }

    if (CalendarDate != 0) {
        // The day opened in a calendar: only the to-dos due that day.
        Document.FilterMode = 10;
        Document.FilterFrom = Document.FilterTo = CalendarDate;
        Document.CalcFilterDays();
        Document.BuildTaskList();
        Document.Views.NotifyViews();
        caption += " " + ToQt(DateText(CalendarDate, true));
        CalendarDate = 0;
    }
    ViewCap->setText(caption);
    ViewCap->adjustSize();
    TaskListCtrl->setFocus();
}

void TQNT::HideTodoView() {
    TodoPanel->hide();
    // The list goes first, so the views told below do not include it.
    DestroyViewControls();
    ViewPanel->hide();
    // Any date filter goes with the list. The totals are computed again and every view told,
    // so none shows figures of the filtered state.
    const bool filtered = Document.FilterMode != 0;
    Document.FilterMode = 0;
    Document.CalcFilterDays();
    if (filtered) {
        Document.fullCalc();
        Document.Views.NotifyViews();
    } else {
        Document.BuildTaskList();
    }
}

void TQNT::ShCompletedClick() {
    Document.SetHideCompletedTasks(!ShCompleted->isChecked());
}

void TQNT::OnlyMe2Click() {
    SetOnlyMyData(OnlyMe2->isChecked());
}

void TQNT::TaskAddBClick() {
    GoToViewPush(8);
}

void TQNT::TimeRecOnTaskClick() {
    if (!TodoPanel->isVisibleTo(this) || !TaskListCtrl)
        return;
    Plan* task = TaskListCtrl->GetSelectedTask();
    if (!task)
        return;
    if (ChosenUser) {
        const Category* category = task->CategoryIn(ChosenUser);
        // A user above or below the chosen one is the same person's branch; a sibling is not.
        if (!category ||
            (!ChosenUser->IsDescendantOf(category) && !category->IsDescendantOf(ChosenUser))) {
            // Nothing is pending after a refusal: the next view must not select another
            // user's categories.
            PendingTask = nullptr;
            MessageBox(AppLanguages.Text("task.NotCurrentUser"),
                       AppLanguages.Text("task.TimeRecFor"), MB_OK | MB_ICONERROR);
            return;
        }
    }
    PendingTask = task;
    GoToViewPush(1);
}

void TQNT::Hidecompletedtasks1Click() {
    Hidecompletedtasks1->setChecked(!HideCompletedTasksOption);
    HideCompletedTasksOption = Hidecompletedtasks1->isChecked();
    Document.SetHideCompletedTasks(HideCompletedTasksOption);
}

// View 8: adding a to-do

void TQNT::ShowAddTodoView() {
    LayOutTodoPanels();
    ViewPanel->show();
    ViewCap->setText(ToQt(AppLanguages.Text("task.AddNew")));
    ViewCap->adjustSize();
    AddTodoPanel->show();
    PriorCB->setCurrentIndex(4);

    LowerPanel = new QWidget(ViewArea);
    LowerPanel->setObjectName("LowerPanel");
    LowerPanel->setGeometry(0, 2000, ViewArea->width(), std::max(ViewArea->height(), 200));
    new AlignLayout(LowerPanel);
    AlignLayout::Of(ViewArea)->AddControl(LowerPanel, alClient);
    LowerPanel->show();
    AlignLayout::Of(ViewArea)->Realign();
    BuildCategoryTrees(LowerPanel, CatTreeCompact, true);

    // The labels take the panel's width, which the window's column gives it only later.
    AddTodoPanel->resize(ClientArea->width(), AddTodoPanel->height());
    const int left = CatNewTodoL->x() + CatNewTodoL->width() + 12;
    const int bottom = BuildCategoryLabels(AddTodoPanel, left, CatNewTodoL->y(), -1);
    AddTodoPanel->setFixedHeight(std::max(bottom, CatNewTodoL->y() + CatNewTodoL->height()) + 6);
    DescribeSelection();
    NewTodoDescrEdit->setFocus();
}

void TQNT::HideAddTodoView() {
    ViewPanel->hide();
    AddTodoPanel->hide();
    // The trees, labels, splitters and the lower panel go in DestroyViewControls.
}

void TQNT::AddTodoClick() {
    if (!AddTodoPanel->isVisibleTo(this) || Document.IsReadOnly())
        return;
    if (!CheckCategorisation(AppLanguages.Text("task.AddNew")))
        return;
    auto task = std::make_unique<Plan>(&Document);
    SelectionToNewSession(task.get());
    const AnsiString text = FromQt(NewTodoDescrEdit->text());
    task->ExtraText = text;
    if (NewTodoDueDate->Checked())
        task->Due = DatePart(NewTodoDueDate->GetDate());
    task->Priority = PriorCB->currentIndex() + 1;

    const AnsiString shown = text.empty() ? AppLanguages.Text("task.emptyDescr") : "'" + text + "'";
    const AnsiString question = AppLanguages.Text("task.AddNew") + " " + shown + " " +
                                AppLanguages.Text("task.onCat") + " " +
                                FullPathsText(task->Categories) + ".";
    if (MessageBox(question, AppLanguages.Text("task.AddNew"), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
        return;
    Plan* added = task.release();
    // The document owns the task from here, also when it refuses it.
    Document.AddTask(added);
    PendingTask = added;
    if (BackButton->isVisibleTo(this))
        GoBack();
    else
        GoToView(7);
}
