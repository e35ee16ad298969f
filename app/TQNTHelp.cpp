// The main window's help commands (the viewer for the focused control, the tutorial), the XML
// exports, Save to new database and the printer set-up.
#include "app/TQNT.h"
#include "document/FilterSnapshot.h"
#include "platform/core/Text.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/PrinterSetup.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Shell.h"
#include "platform/gui/TApplication.h"
#include "services/core/HelpViewerName.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"
#include "views/OpenExportedFile.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

constexpr int TutorialHelpId = 20;

QAction* NewItem(QObject* owner, const char* name, const char* caption) {
    auto* item = new QAction(caption, owner);
    item->setObjectName(name);
    return item;
}

} // namespace

void TQNT::SetUpHelpAndExportCommands() {
    SaveNew = NewItem(this, "SaveNew", "Save to new database...");
    ExportXML = NewItem(this, "ExportXML", "Export to XML...");
    ExporttoXMLsum = NewItem(this, "ExporttoXMLsum", "Export the category trees to XML...");
    PrintSetup1 = NewItem(this, "PrintSetup1", "Printer set-up...");
    // After Save as, before the administration's items and Exit.
    const QList<QAction*> fileItems = File->actions();
    const qsizetype saveAs = fileItems.indexOf(SaveAs);
    QAction* before = fileItems.value(saveAs + 1);
    File->insertAction(before, SaveNew);
    File->insertSeparator(before);
    File->insertAction(before, ExportXML);
    File->insertAction(before, ExporttoXMLsum);
    File->insertSeparator(before);
    File->insertAction(before, PrintSetup1);

    Help1 = MainMenu1->addMenu("&Help");
    Help1->setObjectName("Help1");
    Help1->menuAction()->setObjectName("Help1");
    Contents = NewItem(this, "Contents", "Open &help");
    // F1 shows in the menu's shortcut column. The key itself stays the application's, which
    // opens the help of the control that has the focus, in dialogs too; here it is the item's
    // only while its menu has the focus.
    Contents->setShortcut(QKeySequence(Qt::Key_F1));
    Contents->setShortcutContext(Qt::WidgetShortcut);
    Opentutorial1 = NewItem(this, "Opentutorial1", "Open the tutorial");
    Help1->addAction(Contents);
    Help1->addAction(Opentutorial1);

    // The hidden Add menu's to-do item works by its shortcut; the window holds it as well, since
    // a menu that is never shown passes no shortcut on.
    Addplan->setShortcut(QKeySequence(Qt::Key_F7));
    addAction(Addplan);

    connect(SaveNew, &QAction::triggered, this, Guarded([this] { SaveNewClick(); }));
    connect(ExportXML, &QAction::triggered, this, Guarded([this] { ExportXMLClick(); }));
    connect(ExporttoXMLsum, &QAction::triggered, this, Guarded([this] { ExporttoXMLsumClick(); }));
    connect(PrintSetup1, &QAction::triggered, this, Guarded([this] { PrintSetup1Click(); }));
    connect(Contents, &QAction::triggered, this, Guarded([this] { ContentsClick(); }));
    connect(Opentutorial1, &QAction::triggered, this, Guarded([this] { Opentutorial1Click(); }));
    connect(Addplan, &QAction::triggered, this, Guarded([this] { GoToViewPush(8); }));
    connect(GraphsBtn, &QToolButton::clicked, this, Guarded([this] { GraphsBtnClick(GraphsBtn); }));
    connect(GraphsBut3, &QPushButton::clicked, this,
            Guarded([this] { GraphsBtnClick(GraphsBut3); }));
}

void TQNT::LaunchHelp(int id) {
    // The result is not looked at: without a viewer there is simply no help window.
    StartProgram(HelpViewerPath(ProgramFolder, HelpFolder), {IntToStr(id)});
}

int TQNT::HelpContextOf(const QWidget* control) {
    for (; control; control = control->parentWidget()) {
        const int context = control->property("HelpContext").toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

bool TQNT::AppHelp(uint16_t command, int64_t data, bool& callHelp) {
    if (command == HELP_CONTEXT)
        LaunchHelp(int(data));
    // The platform's own help system is never asked.
    callHelp = false;
    return true;
}

bool TQNT::HelpKeyPressed(QObject* target, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !target->isWidgetType() ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return false;
    // F1 anywhere in the program, in a dialog too: the context of the control that has the key.
    bool callHelp = true;
    AppHelp(HELP_CONTEXT, HelpContextOf(static_cast<QWidget*>(target)), callHelp);
    return true;
}

void TQNT::ContentsClick() {
    LaunchHelp(HelpContextOf(focusWidget()));
}

void TQNT::Opentutorial1Click() {
    LaunchHelp(TutorialHelpId);
}

TQNT::ExportScope TQNT::ConfirmExportScope() {
    if (Document.GetFilterText(true).empty())
        return ExportScope::Filtered;
    const int answer = MessageBox(TxAnsi("export.ExportAllOrNot"), TxAnsi("export.Export"),
                                  MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return ExportScope::Cancelled;
    return answer == IDYES ? ExportScope::Everything : ExportScope::Filtered;
}

void TQNT::ExportXMLClick() {
    const ExportScope scope = ConfirmExportScope();
    if (scope != ExportScope::Cancelled)
        ExportXml(false, scope);
}

void TQNT::ExporttoXMLsumClick() {
    const ExportScope scope = ConfirmExportScope();
    if (scope != ExportScope::Cancelled)
        ExportXml(true, scope);
}

void TQNT::ExportXml(bool summary, ExportScope scope) {
    const auto path = SaveFileDialog(
        {"", TxAnsi("file.xml") + " (*.xml)|*.xml|", "", "", "xml", FileKind::Xml}, this);
    if (!path)
        return;
    bool written = false;
    {
        // Everything is exported, but the user's filter is back once the file is written.
        std::optional<FilterLifted> lifted;
        if (scope == ExportScope::Everything)
            lifted.emplace(Document);
        // A file that cannot be written is reported by the document itself.
        written = Document.ExportXml(*path, summary);
    }
    if (written && MessageBox(TxAnsi("file.xmlExport.message"), TxAnsi("file.xmlExport.caption"),
                              MB_YESNO | MB_ICONQUESTION) == IDYES)
        OpenExportedFile(*path);
}

void TQNT::SaveNewClick() {
    const ExportScope scope = ConfirmExportScope();
    if (scope == ExportScope::Cancelled)
        return;
    const auto path = SaveFileDialog({"", ProjectFilter, "", "", "ppe", FileKind::Project}, this);
    if (!path)
        return;
    {
        std::optional<FilterLifted> lifted;
        if (scope == ExportScope::Everything)
            lifted.emplace(Document);
        Document.SaveNew(*path, true);
    }
    MessageBox(Format(TxAnsi("file.saveNew.message"), {*path}), TxAnsi("file.saveNew.caption"),
               MB_OK | MB_ICONINFORMATION);
}

void TQNT::PrintSetup1Click() {
    PrinterSetup({TxAnsi("Printing.SetUpTitle"), TxAnsi("Printing.SetUpAccept")}, this);
}
