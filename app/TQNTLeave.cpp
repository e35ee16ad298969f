// Leaving a project, before another replaces it or the window closes: a running session is
// stopped or left running, and what is unsaved is written. Closing is never refused, and no
// path drops unsaved records: what cannot be saved stays where the next start finds it.
#include "app/TQNT.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "services/core/Languages.h"
#include "services/gui/AppText.h"

#include <QApplication>

void TQNT::ConfirmRunningSession() {
    if (KeepSessionRunning || !SessionRunning)
        return;
    // Only the folder's owner keeps the busy file that resumes a session at the next start,
    // and a window in the notification area cannot be asked.
    if (!Document.Active->IsOwner() || !isVisible()) {
        StopSession();
        return;
    }
    if (MessageBox(TxAnsi("session.running.still.text"), TxAnsi("session.running.still.caption"),
                   MB_YESNO | MB_ICONQUESTION) == IDYES)
        StopSession();
}

void TQNT::SaveBeforeLeaving() {
    if (!HasUnsavedWork()) {
        // A rescue file of what was undone since is of no use.
        DiscardRescueFile(RescueFile);
        try {
            Document.Pending.SaveOrRemove();
        } catch (const Exception&) {
            // Nothing is unsaved: a backup that cannot be written holds nothing to lose.
        }
        return;
    }
    if (Unattended) {
        // Nobody to ask: the records go where the next start finds them.
        if (ProjectFileName.empty() || !SaveQuietly(false, nullptr))
            KeepUnsavedRecords();
        return;
    }
    if (ProjectFileName.empty()) {
        const int answer = MessageBox(TxAnsi("file.save.olddata"), TxAnsi("file.Save"),
                                      MB_YESNO | MB_ICONQUESTION);
        // The program may have been told to end while the question was open: that is no answer.
        if (answer == IDNO && !Unattended) {
            // Discarded by the user, together with the file that kept it meanwhile.
            DiscardRescueFile(RescueFile);
            return;
        }
        if (answer == IDYES && SaveAsClick())
            return;
        KeepUnsavedRecords();
        return;
    }
    AnsiString message;
    try {
        Document.Save(ProjectFileName);
        return;
    } catch (const Exception& failure) {
        message = failure.Message;
    }
    const AnsiString failed =
        Format(TxAnsi("file.write.error.msg"), {ProjectFileName}) + "\n" + message;
    bool rescue = true;
    if (Document.IsSafeToLeave()) {
        rescue =
            MessageBox(failed + "\n" + TxAnsi("file.write.recover.info") + "\n" +
                           TxAnsi("file.write.recover.toSaveAsQuestion"),
                       TxAnsi("file.write.error.caption"), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    } else {
        MessageBox(failed + "\n" + TxAnsi("file.write.recover.toSaveAs"),
                   TxAnsi("file.write.error.caption"), MB_OK | MB_ICONEXCLAMATION);
    }
    // The copy written by the rescue Save As holds every record, so it is the project the next
    // start opens (the failed file's crash backup is gone with the Save As).
    if (rescue && SaveAsClick())
        return;
    KeepUnsavedRecords();
}

void TQNT::FormCloseQuery() {
    StoreWindowBounds();
    ConfirmRunningSession();
    SaveBeforeLeaving();
}

void TQNT::ExitClick() {
    close();
}

void TQNT::CloseZorClick() {
    KeepSessionRunning = true;
    close();
}

void TQNT::ExitWithoutStopClick() {
    if (!Document.Active->IsOwner())
        return;
    KeepSessionRunning = true;
    close();
}

void TQNT::MinimizeClick() {
    // A window bound for the notification area goes there at once. Asked to minimise it first,
    // a busy window manager may minimise it only after it is back, and send it away again.
    if (isVisible() && MinimizesToTray())
        HideInTray();
    else
        setWindowState(windowState() | Qt::WindowMinimized);
}
