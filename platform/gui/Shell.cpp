/*
 * Decides whether a text may be opened and hands it to the desktop, and starts programs. UrlOf is
 * the one gate: an invalid QUrl from it means refusal, and both ShellCanOpen and ShellOpen depend
 * on that. Starting a program takes a separate path, which an installed hook replaces.
 */
#include "platform/gui/Shell.h"

#include "platform/gui/Dialogs.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <utility>

namespace {

QUrl UrlOf(const AnsiString& target) {
    // With an error code, a failed existence check counts as a missing file instead of throwing.
    std::error_code ignored;
    std::filesystem::path path(target);
    if (path.is_absolute())
        return std::filesystem::exists(path, ignored)
                   ? QUrl::fromLocalFile(QString::fromStdString(target))
                   : QUrl();
    QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    bool web = (scheme == "http" || scheme == "https") && !url.host().isEmpty();
    bool mail = scheme == "mailto" && !url.path().isEmpty();
    return url.isValid() && (web || mail) ? url : QUrl();
}

} // namespace

bool ShellCanOpen(const AnsiString& target) {
    return !target.empty() && UrlOf(target).isValid();
}

// Judges the text alone: an absolute path is a File even if nothing exists there, and a mailto
// link gives FileOrWebPage.
LinkKind KindOfLink(const AnsiString& target) {
    if (std::filesystem::path(target).is_absolute())
        return LinkKind::File;
    const QString scheme =
        QUrl(QString::fromStdString(target), QUrl::StrictMode).scheme().toLower();
    if (scheme == "http" || scheme == "https")
        return LinkKind::WebPage;
    return scheme == "file" ? LinkKind::File : LinkKind::FileOrWebPage;
}

bool ShellOpen(const AnsiString& target) {
    if (!ShellCanOpen(target))
        return false;
    DialogRequest request;
    request.Kind = DialogKind::ShellOpen;
    request.Text = target;
    // An answer from the hook settles the call, and the desktop is not asked.
    if (auto answer = AnswerFromHook(request))
        return answer->Result != 0;
    return QDesktopServices::openUrl(UrlOf(target));
}

namespace {
StartProgramHook& InstalledStartHook() {
    static StartProgramHook hook;
    return hook;
}
} // namespace

StartProgramHook SetStartProgramHook(StartProgramHook hook) {
    return std::exchange(InstalledStartHook(), std::move(hook));
}

bool StartProgram(const AnsiString& program, const std::vector<AnsiString>& arguments) {
    if (InstalledStartHook())
        return InstalledStartHook()(program, arguments);
    QStringList list;
    for (const AnsiString& argument : arguments)
        list << QString::fromStdString(argument);
    // Arguments go over as a list, so one that contains blanks stays one argument.
    return QProcess::startDetached(QString::fromStdString(program), list);
}
