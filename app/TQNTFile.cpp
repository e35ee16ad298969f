// The main window's file commands: opening, importing, saving and replacing the project, the
// recovery when a project cannot be loaded, the recent files and the automatic save.
//
// Nothing the user recorded may be lost on any of these paths: a project that was never saved
// keeps its unsaved records in a rescue file in the settings folder, which the automatic save
// writes and the next start offers.
#include "app/ModalForms.h"
#include "app/ProductNames.h"
#include "app/TNewZorF.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "services/core/StringHelpers.h"
#include "services/gui/AppText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

AnsiString WriteErrorText(const AnsiString& path, const AnsiString& message) {
    return Format(TxAnsi("file.write.error.msg"), {path}) + "\n" + message;
}

// Two names of one file on disk (links, another spelling of the same folder).
bool SameFileOnDisk(const AnsiString& a, const AnsiString& b) {
    if (a.empty() || b.empty())
        return false;
    std::error_code failure;
    const bool same = fs::equivalent(a, b, failure);
    return !failure && same;
}

// Starts the display and save timers again when a command ends, however it ends: a failure
// that escapes a command must not leave the automatic save switched off.
class TimersBackOn {
public:
    explicit TimersBackOn(TQNT& window) : Window(window) {}
    ~TimersBackOn() {
        if (!Window.SyncTimer->isActive())
            Window.SyncTimer->start();
        if (!Window.Timer->isActive())
            Window.Timer->start();
    }
    TimersBackOn(const TimersBackOn&) = delete;
    TimersBackOn& operator=(const TimersBackOn&) = delete;

private:
    TQNT& Window;
};

// The message of a failure of any kind, for the boxes that report it.
AnsiString MessageOf(const std::exception& failure) {
    return failure.what();
}

} // namespace

void TQNT::SetUpFileCommands() {
    // Shown in no menu, yet its key works: an invisible action would take no shortcut, so it
    // lives on the window alone.
    ExitWithoutStop = new QAction("Exit without stopping the current session", this);
    ExitWithoutStop->setObjectName("ExitWithoutStop");
    ExitWithoutStop->setShortcut(QKeySequence("Ctrl+F5"));
    ExitWithoutStop->setShortcutContext(Qt::WindowShortcut);
    addAction(ExitWithoutStop);

    connect(File, &QMenu::aboutToShow, this, Guarded([this] { FileClick(); }));
    connect(New, &QAction::triggered, this, Guarded([this] { NewClick(); }));
    connect(Open, &QAction::triggered, this, Guarded([this] { OpenClick(); }));
    connect(OpenXml, &QAction::triggered, this, Guarded([this] { OpenXmlClick(); }));
    connect(Save, &QAction::triggered, this, Guarded([this] { SaveClick(); }));
    connect(SaveAs, &QAction::triggered, this, Guarded([this] { SaveAsClick(); }));
    connect(EditCatSys, &QAction::triggered, this, Guarded([this] { EditCatSysClick(); }));
    connect(Exit, &QAction::triggered, this, Guarded([this] { ExitClick(); }));
    connect(ExitWithoutStop, &QAction::triggered, this,
            Guarded([this] { ExitWithoutStopClick(); }));
    connect(CloseZor, &QPushButton::clicked, this, Guarded([this] { CloseZorClick(); }));
    connect(Minimize, &QPushButton::clicked, this, Guarded([this] { MinimizeClick(); }));
    connect(SyncTimer, &QTimer::timeout, this, Guarded([this] { SyncTimerTimer(); }));
    BackupTimer = new QTimer(this);
    BackupTimer->setObjectName("BackupTimer");
    BackupTimer->setSingleShot(true);
    BackupTimer->setInterval(2000);
    connect(BackupTimer, &QTimer::timeout, this, Guarded([this] { BackupTimerTimer(); }));

    // The document tells of a cut-short file and of a backup it could not take in.
    Document.ShowMessageBox = [](const AnsiString& text, const AnsiString& caption) {
        MessageBox(text, caption, MB_OK | MB_ICONWARNING);
    };
}

void TQNT::FileClick() {
    Save->setVisible(!ProjectFileName.empty());
    SaveAs->setVisible(ProjectFileName.empty());
}

void TQNT::OpenClick() {
    const auto path = OpenFileDialog({"", ProjectFilter, "", "", "ppe", FileKind::Project}, this);
    if (path)
        OpenProjectFile(*path);
}

void TQNT::OpenProjectFile(const AnsiString& path) {
    TimersBackOn resume(*this);
    PrepareOpen();
    try {
        LoadAndRefresh(path);
        TakeLoadedName(path);
    } catch (const std::exception& failure) {
        RecoverFailedLoad(MessageOf(failure));
    }
    FinishOpen();
}

void TQNT::PrepareOpen() {
    Timer->stop();
    SyncTimer->stop();
    ConfirmRunningSession();
    SaveBeforeLeaving();
    HideView();
    if (CurrentView == 30)
        CurrentView = AfterStartUpView;
    SessionRunning = false;
}

void TQNT::FinishOpen() {
    Timer->start();
    SyncTimer->start();
    RebuildRecentMenu();
}

void TQNT::LoadAndRefresh(const AnsiString& path) {
    // The open project's rescue file belongs to the project being replaced.
    RescueFile.clear();
    Document.Open(path);
    RefreshAfterLoad();
}

void TQNT::TakeLoadedName(const AnsiString& path) {
    if (!IsRescueFile(path)) {
        UpdateCaption(path);
        return;
    }
    // A rescue file holds a project that was never saved: it goes on unnamed, so leaving asks
    // and Save As names it, and the rescue file keeps it meanwhile.
    Document.ResetFile();
    UpdateCaption("");
    UnsavedProject = true;
    RescueFile = path;
    LastFile = path;
    AddRecentFile(path);
}

void TQNT::RefreshAfterLoad() {
    for (int32_t id : CurrentCategoryGids)
        if (auto* category = dynamic_cast<Category*>(Document.FindGid(id)))
            if (CatSys* system = category->GetCatSys())
                system->SelectCategory(category);
    CurrentCategoryGids.clear();
    ShowView();
    UpdateSelectionCaption();
    Stop->setEnabled(false);
    Start->setEnabled(true);
    UpdateAppTitle();
    if (Document.GetRunningSession() && CurrentView != 0 && CurrentView != 1)
        GoToView(1);
    OnDocumentChanged();
}

void TQNT::RecoverFailedLoad(const AnsiString& message) {
    const AnsiString caption = TxAnsi("file.open.error.caption");
    if (ProjectFileName.empty()) {
        MessageBox(message + "\n" + TxAnsi("file.open.recover.new"), caption,
                   MB_OK | MB_ICONINFORMATION);
        NewDefaultProject();
        return;
    }
    MessageBox(message + "\n" + TxAnsi("file.open.recover.loadprevious"), caption,
               MB_OK | MB_ICONINFORMATION);
    try {
        HideView();
        LoadAndRefresh(ProjectFileName);
    } catch (const std::exception& failure) {
        MessageBox(MessageOf(failure) + "\n" + TxAnsi("file.open.recover.new"), caption,
                   MB_OK | MB_ICONINFORMATION);
        NewDefaultProject();
    }
}

void TQNT::SaveClick() {
    if (ProjectFileName.empty()) {
        SaveAsClick();
        return;
    }
    SaveQuietly(true, nullptr);
    Undo1->setEnabled(Document.CanUndo());
}

bool TQNT::SaveQuietly(bool show, AnsiString* failure) {
    AnsiString message;
    AnsiString name = ProjectFileName;
    try {
        if (ProjectFileName.empty()) {
            // Nothing unsaved: nothing to write and nothing at risk.
            if (!HasUnsavedWork())
                return true;
            name = RescueFolder();
            if (RescueFile.empty()) {
                const AnsiString stamp = FormatDateTime("yyyy-mm-dd hh.nn.ss", Now());
                fs::create_directories(RescueFolder());
                RescueFile = RescueFolder() + "Unsaved project " + stamp + ".ppe";
                for (int n = 2; fs::exists(RescueFile); ++n)
                    RescueFile = RescueFolder() + "Unsaved project " + stamp + " (" +
                                 std::to_string(n) + ").ppe";
            }
            name = RescueFile;
            Document.SaveNew(RescueFile, false);
            return true;
        }
        Document.Save(ProjectFileName);
        Undo1->setEnabled(Document.CanUndo());
        return true;
    } catch (const Exception& error) {
        message = error.Message;
    } catch (const std::exception& error) {
        message = error.what();
    }
    Undo1->setEnabled(Document.CanUndo());
    if (show)
        MessageBox(WriteErrorText(name, message), TxAnsi("file.write.error.caption"),
                   MB_OK | MB_ICONEXCLAMATION);
    if (failure)
        *failure = WriteErrorText(name, message);
    return false;
}

bool TQNT::SaveAsClick() {
    for (;;) {
        const auto chosen =
            SaveFileDialog({"", ProjectFilter, "", "", "ppe", FileKind::Project}, this);
        if (!chosen)
            return false;
        AnsiString target = *chosen;
        if (IsRescueFile(target)) {
            // A project kept there would be taken for a rescue file, and the unnamed project's
            // own rescue file is deleted once the project is saved.
            const int answer =
                MessageBox(Format(TxAnsi("file.rescue.notHere"), {RescueFolder()}) + "\n" +
                               TxAnsi("file.write.recover.saveToOtherLocation"),
                           TxAnsi("file.write.error.caption"), MB_YESNO | MB_ICONEXCLAMATION);
            if (answer != IDYES)
                return false;
            continue;
        }
        try {
            if (SameFileOnDisk(target, ProjectFileName)) {
                // The open project's own file under whatever name: its records are appended.
                target = ProjectFileName;
                Document.Save(target);
            } else {
                Document.SaveAs(target);
            }
            Undo1->setEnabled(Document.CanUndo());
            // The unnamed project's rescue copy is not needed any more.
            DiscardRescueFile(RescueFile);
            UpdateCaption(target);
            return true;
        } catch (const Exception& failure) {
            Undo1->setEnabled(Document.CanUndo());
            const int answer =
                MessageBox(WriteErrorText(*chosen, failure.Message) + "\n" +
                               TxAnsi("file.write.recover.saveToOtherLocation"),
                           TxAnsi("file.write.error.caption"), MB_YESNO | MB_ICONEXCLAMATION);
            if (answer != IDYES)
                return false;
        }
    }
}

void TQNT::NewClick() {
    TNewZorF dialog(this);
    dialog.ProposeDefaults();
    if (ShowModal(dialog) != IDOK)
        return;
    ConfirmRunningSession();
    SaveBeforeLeaving();
    HideView();
    if (CurrentView == 30)
        CurrentView = AfterStartUpView;
    RescueFile.clear();
    UpdateCaption("");
    Document.Clear();
    for (const CatSysDescr& entry : dialog.Descriptors)
        Document.NewCatSys(entry.Name, entry.IsUsers);
    if (!dialog.Changed)
        Document.SetSavedMark();
    Document.SetUndoMark();
    OnDocumentChanged();
    ShowView();
    RebuildRecentMenu();
}

void TQNT::EditCatSysClick() {
    TNewZorF dialog(this);
    dialog.FillFromDocument(Document);
    if (ShowModal(dialog) != IDOK)
        return;
    ConfirmRunningSession();
    SaveBeforeLeaving();
    HideView();
    RescueFile.clear();
    UpdateCaption("");
    Document.EditCatSystems(dialog.Descriptors);
    UnsavedProject = true;
    ShowView();
}

void TQNT::OpenXmlClick() {
    const auto path = OpenFileDialog(
        {"", TxAnsi("file.xml") + " (*.xml)|*.xml|", "", "", "xml", FileKind::Xml}, this);
    if (!path)
        return;
    TimersBackOn resume(*this);
    PrepareOpen();
    try {
        ImportXmlFile(*path);
        UpdateCaption("");
        // The import writes no records, yet the project is held by no file.
        UnsavedProject = true;
    } catch (const std::exception& failure) {
        RecoverFailedLoad(MessageOf(failure));
    }
    FinishOpen();
}

void TQNT::ImportXmlFile(const AnsiString& path) {
    RescueFile.clear();
    Document.ImportXml(path);
    RefreshAfterLoad();
}

void TQNT::RebuildRecentMenu() {
    OpenRecent->clear();
    int position = 0;
    for (const AnsiString& path : RecentFiles) {
        if (!path.empty()) {
            QAction* item = OpenRecent->addAction(ToQt(DoubleAmpersands(path)));
            item->setData(position);
            connect(item, &QAction::triggered, this,
                    Guarded([this, item] { RecentFileClick(item); }));
        }
        ++position;
    }
    OpenRecent->menuAction()->setVisible(!OpenRecent->actions().isEmpty());
}

void TQNT::RecentFileClick(QAction* item) {
    const int position = item->data().toInt();
    if (position < 0 || position >= static_cast<int>(RecentFiles.size()))
        return;
    // A copy: the leave steps and the open rewrite the list.
    const AnsiString path = RecentFiles[static_cast<size_t>(position)];
    OpenProjectFile(path);
}

void TQNT::SyncTimerTimer() {
    // Never while a dialog of the program waits for the user (its answer may still change what
    // is saved), nor while a failure is being reported.
    if (SyncReporting || QApplication::activeModalWidget())
        return;
    AnsiString message;
    bool ok = false;
    try {
        ok = SaveQuietly(false, &message);
    } catch (const std::exception& failure) {
        message = failure.what();
    }
    SyncFailures = ok ? 0 : SyncFailures + 1;
    if (SyncFailures >= 4) {
        SyncReporting = true;
        try {
            ShowTrayBalloon(TxAnsi("file.write.error.caption"), message, 15);
        } catch (const std::exception&) {
            // A balloon that cannot be shown must not stop the saves.
        }
        SyncReporting = false;
        SyncTimer->setInterval(SyncInterval);
        SyncFailures = 0;
    } else {
        SyncTimer->setInterval(SyncFailures > 0 ? 2000 : SyncInterval);
    }
    if (!SyncTimer->isActive())
        SyncTimer->start();
}

void TQNT::ShowTrayBalloon(const AnsiString& title, const AnsiString& text, int seconds) {
    PresentBalloon(title, text, seconds, true);
}

AnsiString TQNT::RescueFolder() {
    return WithTrailingSeparator(SettingsFolder()) + "unsaved/";
}

bool TQNT::IsRescueFile(const AnsiString& path) {
    if (path.empty())
        return false;
    const fs::path folder = fs::path(path).parent_path();
    const fs::path rescue = fs::path(RescueFolder()).parent_path();
    if (folder.lexically_normal() == rescue.lexically_normal())
        return true;
    std::error_code failure;
    const bool same = fs::equivalent(folder, rescue, failure);
    return !failure && same;
}

void TQNT::DiscardRescueFile(const AnsiString& path) {
    if (path.empty())
        return;
    const AnsiString gone = path; // `path` may be one of the members changed below
    std::error_code ignored;
    fs::remove(gone, ignored);
    if (RescueFile == gone)
        RescueFile.clear();
    if (LastFile == gone)
        LastFile = ProjectFileName;
    RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), gone), RecentFiles.end());
    RebuildRecentMenu();
}

void TQNT::ScheduleBackup() {
    if (BackupTimer && !BackupTimer->isActive())
        BackupTimer->start();
}

void TQNT::BackupTimerTimer() {
    // The automatic save is off only while a project is being opened: the document may be half
    // read (a crash-backup question of the open waits in its own loop).
    if (!SyncTimer->isActive()) {
        BackupTimer->start();
        return;
    }
    if (ProjectFileName.empty()) {
        // Failures count in the automatic save, which reports them. Once nothing is unsaved any
        // more (all undone), the rescue file would only bring back what was undone.
        if (HasUnsavedWork())
            SaveQuietly(false, nullptr);
        else
            DiscardRescueFile(RescueFile);
        return;
    }
    if (!Document.Active->IsOwner())
        return;
    // Nothing pending and no backup to take back: the index is not written for nothing.
    if (Document.Pending.IsEmpty() && Document.Active->BackupFileOf(ProjectFileName).empty())
        return;
    try {
        Document.Pending.SaveOrRemove();
    } catch (const std::exception&) {
        // The records stay pending in memory; the automatic save tries the file and reports.
    }
}

void TQNT::KeepUnsavedRecords() {
    if (!HasUnsavedWork())
        return;
    if (!ProjectFileName.empty() && Document.IsSafeToLeave()) {
        // The crash backup holds them; opening the project offers to merge it.
        LastFile = ProjectFileName;
        AddRecentFile(ProjectFileName);
        return;
    }
    AnsiString message;
    const AnsiString named = ProjectFileName;
    // A named project that cannot keep a crash backup is rescued like an unnamed one.
    ProjectFileName.clear();
    const bool kept = SaveQuietly(false, &message);
    ProjectFileName = named;
    if (!kept) {
        Tell(message, TxAnsi("file.write.error.caption"), MB_OK | MB_ICONERROR);
        return;
    }
    LastFile = RescueFile;
    AddRecentFile(RescueFile);
    // A named project's rescue copy is handed over; an unnamed project keeps writing its own
    // file until another project replaces it.
    if (!named.empty())
        RescueFile.clear();
}

void TQNT::OfferRescuedProjects() {
    // Only the owner of the settings folder: another copy's rescue file may still be in use.
    if (!Document.Active->IsOwner())
        return;
    // Rescue files that are gone (saved elsewhere or discarded) leave the recent files.
    RecentFiles.erase(std::remove_if(RecentFiles.begin(), RecentFiles.end(),
                                     [](const AnsiString& path) {
                                         std::error_code failure;
                                         return IsRescueFile(path) && !fs::exists(path, failure);
                                     }),
                      RecentFiles.end());
    std::error_code failure;
    std::vector<AnsiString> found;
    for (const auto& entry : fs::directory_iterator(RescueFolder(), failure))
        if (entry.path().extension() == ".ppe")
            found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    for (const AnsiString& path : found) {
        if (path == StartFile ||
            std::find(RecentFiles.begin(), RecentFiles.end(), path) != RecentFiles.end())
            continue;
        const int answer =
            MessageBox(Format(TxAnsi("file.rescue.found"), {path}), TxAnsi("file.rescue.caption"),
                       MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            StartFile = path;
            // One at a time: the others are offered at the next start.
            return;
        }
        if (answer == IDNO)
            DiscardRescueFile(path);
        else
            // Kept for later; the recent files lead to it (when they have room for it).
            AddRecentFile(path);
    }
}
