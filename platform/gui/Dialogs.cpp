/*
 * Shows modal message, file and folder dialogs through Qt, and places windows over their owner and
 * inside the screen. Each dialog function first describes itself in a request and offers it to the
 * installed answerer; a real dialog opens only when no answer comes back. File and folder choices
 * from either route pass through the same step that remembers their folder. The placement
 * functions work on the window with its frame, whose margins may become known only after the
 * window is shown.
 */
#include "platform/gui/Dialogs.h"

#include "platform/core/Text.h"
#include "platform/gui/DialogFolders.h"
#include "platform/gui/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

namespace {

// Not owned: whoever installs an answerer keeps it alive until it is replaced.
std::atomic<DialogAnswerer*> Answerer{nullptr};

struct Button {
    QMessageBox::StandardButton Qt;
    int Result;
};

// The order matters: default button flags count along this list, and its last entry is the
// fallback result when a box without Cancel is closed.
std::vector<Button> ButtonsOf(unsigned flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

AnsiString ApplicationName() {
    return FromQt(QApplication::applicationDisplayName());
}

// Without a parent the active window becomes the owner; that can be null too, and the dialog then
// has none.
QWidget* ParentOr(QWidget* parent) {
    return parent ? parent : QApplication::activeWindow();
}

// The folder a dialog starts in: the one asked for, else the one its kind of file leads to.
AnsiString StartFolder(const AnsiString& initialDir, const AnsiString& kind) {
    return initialDir.empty() ? DialogStartFolder(kind) : initialDir;
}

// What a test hook is shown for a file dialog: the options as the dialog would start.
DialogRequest FileRequest(DialogKind kind, const FileDialogOptions& options) {
    DialogRequest request;
    request.Kind = kind;
    request.Caption = options.Title;
    request.Filter = options.Filter;
    request.InitialPath = StartFolder(options.InitialDir, options.Kind);
    request.Text = options.FileName;
    return request;
}

// The choice of a dialog for `kind`, remembered so the next one starts beside it.
std::optional<AnsiString> Remembered(const AnsiString& kind, std::optional<AnsiString> chosen) {
    // A cancelled dialog leaves the remembered folder as it was.
    if (chosen)
        RememberDialogChoice(kind, *chosen);
    return chosen;
}

// The path a test hook chose, or nothing when it cancelled.
std::optional<AnsiString> ChosenPath(const DialogAnswer& answer) {
    if (!answer.Result)
        return std::nullopt;
    return answer.Path;
}

// A path from a Qt file dialog; the empty text means the dialog was cancelled.
std::optional<AnsiString> ChosenPath(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return FromQt(path);
}

} // namespace

DialogAnswerer* SetDialogAnswerer(DialogAnswerer* answerer) {
    // The previous answerer is handed back so that the caller can restore it later.
    return Answerer.exchange(answerer);
}

std::optional<DialogAnswer> AnswerFromHook(const DialogRequest& request) {
    // Loaded once, so the pointer tested is the pointer called even if another thread swaps it in
    // between.
    if (DialogAnswerer* answerer = Answerer.load())
        return answerer->Answer(request);
    return std::nullopt;
}

bool MessageBoxOffers(unsigned flags, int result) {
    for (const Button& button : ButtonsOf(flags))
        if (button.Result == result)
            return true;
    return false;
}

int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
    DialogRequest request;
    request.Kind = DialogKind::MessageBox;
    request.Text = text;
    request.Caption = caption.empty() ? ApplicationName() : caption;
    request.Flags = flags;
    // The answer's result is returned as it stands, without being matched against the buttons.
    if (auto answer = AnswerFromHook(request))
        return answer->Result;

    QMessageBox box(IconOf(flags), ToQt(request.Caption), ToQt(text), QMessageBox::NoButton,
                    ParentOr(nullptr));
    std::vector<Button> buttons = ButtonsOf(flags);
    std::vector<QPushButton*> made;
    for (const Button& button : buttons)
        made.push_back(box.addButton(button.Qt));
    // The third-button flag is tested first and wins if both are set.
    size_t defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // An index past the last button, such as 2 for a Yes/No box, leaves the default to Qt.
    if (defaultIndex < made.size())
        box.setDefaultButton(made[defaultIndex]);
    box.exec();
    // `made` and `buttons` run in parallel, so the position of the clicked button finds its result
    // code.
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return buttons[i].Result;
    // Closed without a button: Cancel where there is one, else the only sensible answer.
    return MessageBoxOffers(flags, IDCANCEL) ? IDCANCEL : buttons.back().Result;
}

void ShowMessage(const AnsiString& text) {
    DialogRequest request;
    request.Kind = DialogKind::ShowMessage;
    request.Text = text;
    request.Caption = ApplicationName();
    request.Flags = MB_OK;
    // Any answer suppresses the box; its content is not used.
    if (AnswerFromHook(request))
        return;
    QMessageBox::information(ParentOr(nullptr), ToQt(request.Caption), ToQt(text));
}

// The filter alternates descriptions and patterns, separated by bars. "Projects
// (*.ppe)|*.ppe|Tables|*.csv;*.txt" becomes "Projects (*.ppe);;Tables (*.csv *.txt)".
QString QtFileFilter(const AnsiString& filter) {
    QStringList parts = ToQt(filter).split('|');
    QStringList filters;
    // Steps by pairs; a last part without a partner, as a closing bar leaves behind, is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // "Projects (*.ppe)" already names its patterns; they are written once, from the
        // pattern part.
        if (description.endsWith(')') && description.contains('('))
            description = description.left(description.lastIndexOf('(')).trimmed();
        QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
        filters << description + " (" + patterns + ")";
    }
    return filters.join(";;");
}

AnsiString WithDefaultExtension(const AnsiString& path, const AnsiString& extension) {
    // Any extension already there is kept, even a different one. The dot is added here, so
    // `extension` comes without it: "report" and "csv" give "report.csv".
    if (extension.empty() || std::filesystem::path(path).has_extension())
        return path;
    return path + "." + extension;
}

std::optional<AnsiString> OpenFileDialog(const FileDialogOptions& options, QWidget* parent) {
    const DialogRequest request = FileRequest(DialogKind::OpenFile, options);
    if (auto answer = AnswerFromHook(request))
        return Remembered(options.Kind, ChosenPath(*answer));
    // Joining with an empty file name leaves a trailing separator, so Qt opens the folder itself.
    // An absolute file name replaces the initial folder.
    QString start = ToQt((std::filesystem::path(request.InitialPath) / options.FileName).string());
    return Remembered(options.Kind, ChosenPath(QFileDialog::getOpenFileName(
                                        ParentOr(parent), ToQt(options.Title), start,
                                        QtFileFilter(options.Filter))));
}

std::optional<AnsiString> SaveFileDialog(const FileDialogOptions& options, QWidget* parent) {
    std::optional<AnsiString> chosen;
    const DialogRequest request = FileRequest(DialogKind::SaveFile, options);
    if (auto answer = AnswerFromHook(request)) {
        chosen = ChosenPath(*answer);
    } else {
        QFileDialog dialog(ParentOr(parent), ToQt(options.Title), ToQt(request.InitialPath),
                           QtFileFilter(options.Filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!options.FileName.empty())
            dialog.selectFile(ToQt(options.FileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = FromQt(dialog.selectedFiles().first());
    }
    // Both routes meet here, so a hook's path gets the default extension just like one from the
    // real dialog.
    if (chosen)
        chosen = WithDefaultExtension(*chosen, options.DefaultExt);
    return Remembered(options.Kind, chosen);
}

std::optional<AnsiString> BrowseForFolder(const AnsiString& title, const AnsiString& initialDir,
                                          QWidget* parent, const AnsiString& kind) {
    DialogRequest request;
    request.Kind = DialogKind::BrowseFolder;
    request.Caption = title;
    request.InitialPath = StartFolder(initialDir, kind);
    if (auto answer = AnswerFromHook(request))
        return Remembered(kind, ChosenPath(*answer));
    return Remembered(kind, ChosenPath(QFileDialog::getExistingDirectory(
                                ParentOr(parent), ToQt(title), ToQt(request.InitialPath))));
}

void CentreOverOwner(QWidget& form) {
    // Centring needs the final size, so a form that was never sized explicitly is first fitted to
    // its contents.
    if (!form.testAttribute(Qt::WA_Resized))
        form.adjustSize();
    QWidget* owner = form.parentWidget() ? form.parentWidget()->window() : nullptr;
    // A hidden parent window is no use as a reference, so the active window takes its place,
    // unless that is the form itself.
    if (!owner || owner == &form || !owner->isVisible())
        owner = QApplication::activeWindow() != &form ? QApplication::activeWindow() : nullptr;
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // With no visible owner the form is centred in the free area of the screen.
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : area;
    if (around.isEmpty())
        return;
    const QMargins frame = FrameMargins(form);
    // The frame is included, so what gets centred is the window as the user sees it: a 400x300
    // form with margins 8, 30, 8, 8 counts as 416x338.
    QRect outer = QRect(QPoint(0, 0), form.size()).marginsAdded(frame);
    outer.moveCenter(around.center());
    const QRect placed =
        FitFrameInside(outer.marginsRemoved(frame), frame, area, form.minimumSize());
    if (placed.size() != form.size())
        form.resize(placed.size());
    // move() places the corner of the frame, while `placed` is the client area, so the left and
    // top margins are taken off again.
    form.move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

// All four are zero while the frame is not known yet, because both rectangles are then the same;
// FrameWatch relies on this.
QMargins FrameMargins(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

QRect FitFrameInside(const QRect& client, const QMargins& frame, const QRect& area,
                     const QSize& minimum) {
    if (area.isEmpty())
        return client;
    // The largest client size that fits, but never below the minimum. An area of 1000x700 with
    // margins 8, 30, 8, 8 allows 984x662, so a 1200x500 client shrinks to 984x500. A smaller
    // client is not enlarged.
    const QSize fits = area.size().shrunkBy(frame).expandedTo(minimum);
    QRect outer = client.marginsAdded(frame);
    outer.setSize(client.size().boundedTo(fits).grownBy(frame));
    // Kept on the screen: the title bar below its top, the left edge right of its left.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    // Left and top come last so that they win when the minimum size makes the window larger than
    // the area; it then hangs over on the right and at the bottom, and the title bar stays in
    // reach.
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    return outer.marginsRemoved(frame);
}

namespace {

// Watches a window until its frame is known, then hands it to the fit and goes.
class FrameWatch : public QObject {
public:
    // The window is the parent of the watch and deletes it if the frame never shows up.
    FrameWatch(QWidget& window, std::function<void(const QMargins&, const QRect&)> fit)
        : QObject(&window), Window(window), Fit(std::move(fit)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (target == &Window && !Done &&
            (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate ||
             type == QEvent::Paint) &&
            !FrameMargins(Window).isNull()) {
            // Set before the call is queued, since more events can arrive before it runs and would
            // queue the fit again.
            Done = true;
            // Deferred to the event loop so that the fit can resize or move the window outside the
            // delivery of its own event. With `this` as context the call is dropped if the window
            // is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (const QScreen* shown = Window.screen())
                    Fit(FrameMargins(Window), shown->availableGeometry());
                // The watch goes even when there was no screen to fit to, so `Fit` runs at most
                // once.
                deleteLater();
            });
        }
        // The event is only observed and still reaches the window.
        return QObject::eventFilter(target, event);
    }

private:
    QWidget& Window;
    std::function<void(const QMargins&, const QRect&)> Fit;
    bool Done = false;
};

} // namespace

void FitOnceFramed(QWidget& window, std::function<void(const QMargins&, const QRect&)> fit) {
    new FrameWatch(window, std::move(fit));
}

// Must ask before hiding, while the handle still reports the place on screen. A window never shown
// may have no handle yet and is just hidden.
void HideKeepingPlace(QWidget& window) {
    // Asking for the place it has is enough: from then on the window asks for its own place each
    // time it is shown, instead of leaving it to the window manager.
    if (QWindow* handle = window.windowHandle())
        handle->setPosition(handle->position());
    window.hide();
}
