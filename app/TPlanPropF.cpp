/*
 * Lays out a two-column sheet about one task from top to bottom while the dialog is constructed.
 * AddLine places a pair of labels at NextTop and moves NextTop below them, so the order of the
 * calls is the order on screen, and the final value sets the place of the Close button and the
 * window's height. Lines without a caption serve as headings.
 */
#include "app/TPlanPropF.h"

#include "app/ModalForms.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtText.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

QLabel* NewLineLabel(QWidget* form, int left, int width, int top, const AnsiString& text) {
    auto* label = new QLabel(form);
    // Names and texts are shown as they are: an "&" is no accelerator here.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(ToQt(text));
    // Measured only now, because the height depends on the wrapping, the text and the font
    // inherited from the form. heightForWidth can return -1, which the max turns into 0.
    label->setGeometry(left, top, width, std::max(0, label->heightForWidth(width)));
    // A child added to a form that is already visible stays hidden until it is shown.
    label->show();
    return label;
}

} // namespace

AnsiString TaskCategoryPath(const Category* category) {
    if (!category)
        return "";
    if (!category->HasParent())
        return category->GetName();
    AnsiString path = category->GetName();
    // Stops before the root, which has no parent. For "Roof" under "House" under the root
    // "Projects", the path grows from "Roof" to "House / Roof"; "Projects" is left out.
    for (const Category* up = category->GetParent(); up && up->HasParent(); up = up->GetParent())
        path = up->GetName() + " / " + path;
    return path;
}

TPlanPropF::TPlanPropF(QWidget* owner, HalvaneFile* document, Plan* task) : QDialog(owner) {
    setObjectName("PlanPropF");
    setProperty("HelpContext", HelpContext); // F1 opens this dialog's page
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Set before any line is added, as the labels take over this font and are measured with it.
    setFont(MakeFont("Arial", 9));

    CloseB = new QPushButton(this);
    CloseB->setObjectName("CloseB");
    CloseB->setGeometry(144, 0, 75, 25);
    CloseB->setDefault(true);
    connect(CloseB, &QPushButton::clicked, this, [this] { done(IDOK); });

    setWindowTitle(ToQt(TxAnsi("taskprop.caption")));
    NextTop = 10;
    // Without a task no line is added: NextTop stays 10 and the window is 70 pixels high with just
    // the button.
    if (task) {
        AddLine("", TxAnsi("task.Categories") + ":");
        const size_t systems = document ? document->CatSystems.size() : 0;
        // Runs to the longer of the two lists. With three systems and two categories, the third
        // line shows the system's name and an empty path.
        for (size_t i = 0; i < std::max(systems, task->Categories.size()); ++i) {
            const Category* category = i < task->Categories.size() ? task->Categories[i] : nullptr;
            // The system comes from the document where the task lacks a category there.
            const CatSys* system = category      ? category->GetCatSys()
                                   : i < systems ? document->CatSystems[i]
                                                 : nullptr;
            AddLine((system ? system->GetName() : AnsiString()) + ":", TaskCategoryPath(category));
        }

        AddLine("", TxAnsi("task.SpentExplain") + ":");
        AnsiString spent = DurationHM(task->TimeSpent()) + " [" + TxAnsi("hourAb") + ":" +
                           TxAnsi("minuteAb") + "]";
        if (document && !document->GetFilterText(true).empty())
            spent += " " + TxAnsi("taskprop.inFilter");
        AddLine(TxAnsi("task.spent") + ":", spent);

        AddLine("", TxAnsi("task.Properties") + ":");
        // Any state other than PlanDone reads as not completed.
        AddLine(TxAnsi("task.State") + ":",
                TxAnsi(task->State == PlanDone ? "task.completed" : "task.notcompleted"));
        AddLine(TxAnsi("task.Priority") + ":", std::to_string(task->Priority));
        AddLine(TxAnsi("task.ExtraText") + ":", task->ExtraText);
        AddLine(TxAnsi("task.Created") + ":", FormatDateTime("yyyy-mm-dd hh:mm", task->AddTime));
        AnsiString stop = task->Finish == 0 ? TxAnsi("unknown")
                                            : FormatDateTime("yyyy-mm-dd hh:mm", task->Finish);
        // Comes last so that it wins over both texts above: a task still to do shows no stop date,
        // whatever Finish holds.
        if (task->State == PlanToDo)
            stop = TxAnsi("task.nostop");
        AddLine(TxAnsi("StopDate") + ":", stop);
    }

    CloseB->setText(ToQt(TxAnsi("Close")));
    CloseB->move(CloseB->x(), NextTop);
    // The 60 covers the button's 25 pixels and 35 below it; the value column ends at 96 + 281 =
    // 377, within the width of 388.
    setFixedSize(388, NextTop + 60);
}

void TPlanPropF::AddLine(const AnsiString& caption, const AnsiString& value) {
    QLabel* left = NewLineLabel(this, 8, 81, NextTop, caption);
    QLabel* right = NewLineLabel(this, 96, 281, NextTop, value);
    if (caption.empty()) {
        QFont italic = right->font();
        italic.setItalic(true);
        right->setFont(italic);
        // Italic text can wrap differently, so the height is taken again before NextTop is
        // computed from it.
        right->setFixedHeight(std::max(0, right->heightForWidth(281)));
    }
    Lines.emplace_back(left, right);
    // With NextTop 10 and labels 15 and 30 high, the next line starts at 10 + 30 + 5 = 45.
    NextTop += std::max(left->height(), right->height()) + 5;
}

void TPlanPropF::reject() {
    done(IDOK);
}

void ShowTaskPropertiesSheet(QWidget* owner, HalvaneFile* document, Plan* task) {
    if (!task)
        return;
    TPlanPropF sheet(owner, document, task);
    ShowModal(sheet);
}
