#pragma once
// Message boxes, file dialogs and folder browsing. Every one of them first asks the installed
// DialogAnswerer, if any: tests answer from a queue (tests/support/GuiAnswers.h), so no test
// ever waits on a dialog. The programs install none and get real Qt dialogs.
#include "platform/core/AnsiString.h"

#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Buttons of a message box (the low four bits of the flags).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
// Icons.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// The button the box starts on (default: the first).
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;

// Results (also the modal results of forms).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Print: the choice of a printer (platform/gui/Printing.h).
enum class DialogKind {
    MessageBox,
    ShowMessage,
    OpenFile,
    SaveFile,
    BrowseFolder,
    ShellOpen,
    Print
};

// What the program is about to show.
struct DialogRequest {
    DialogKind Kind = DialogKind::MessageBox;
    AnsiString Text;    // message text; the target of a shell open
    AnsiString Caption; // box caption or dialog title
    unsigned Flags = 0; // message box flags
    AnsiString Filter;  // file dialogs: "Description|*.ext;*.ext2|..."
    AnsiString InitialPath;
};

struct DialogAnswer {
    // The button (IDOK ...); for file, print dialogs and shell opens: nonzero = chosen / done.
    int Result = 0;
    AnsiString Path; // the chosen file or folder; for a print dialog a PDF file to print into
};

class DialogAnswerer {
public:
    virtual ~DialogAnswerer() = default;
    virtual DialogAnswer Answer(const DialogRequest& request) = 0;
};

// Installs `answerer` for the whole process (nullptr: real dialogs again) and returns the one it
// replaces.
DialogAnswerer* SetDialogAnswerer(DialogAnswerer* answerer);
// Asks the installed answerer; nothing when none is installed. For the seams of this layer.
std::optional<DialogAnswer> AnswerFromHook(const DialogRequest& request);

// Shows a message box and returns the button chosen. An empty caption is the application's name.
int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);
// Whether a box with these flags has the button that gives `result` (Esc gives IDCANCEL only
// where there is a Cancel button).
bool MessageBoxOffers(unsigned flags, int result);
// A box with the text, the application's name as caption and an OK button.
void ShowMessage(const AnsiString& text);

struct FileDialogOptions {
    AnsiString Title;
    AnsiString Filter; // "Projects (*.ppe)|*.ppe|All files|*.*"
    AnsiString InitialDir;
    AnsiString FileName;
    AnsiString DefaultExt; // added to a chosen name without extension ("ppe", no dot)
    // The sort of file (FileKind, platform/gui/DialogFolders.h): without an InitialDir the
    // dialog starts where the user last chose one of these.
    AnsiString Kind;
};

// The chosen file, or nothing when the user cancels.
std::optional<AnsiString> OpenFileDialog(const FileDialogOptions& options,
                                         QWidget* parent = nullptr);
// The chosen file (with DefaultExt added when it had no extension), or nothing on cancel. A
// file that exists is confirmed by the dialog.
std::optional<AnsiString> SaveFileDialog(const FileDialogOptions& options,
                                         QWidget* parent = nullptr);
// The chosen folder, or nothing on cancel. Without an `initialDir` the dialog starts where the
// user last chose a folder of `kind`.
std::optional<AnsiString> BrowseForFolder(const AnsiString& title, const AnsiString& initialDir,
                                          QWidget* parent = nullptr,
                                          const AnsiString& kind = AnsiString());

// Places a form that is about to be shown in the middle of its owner's window (its parent's
// window, else the active window), kept inside that window's screen; a form with neither goes to
// the middle of the primary screen. A form larger than that screen is made to fit it.
void CentreOverOwner(QWidget& form);
// The window manager's frame around a window's client area; none until it has framed the
// window, which it does only after the window is first shown.
QMargins FrameMargins(const QWidget& window);
// Where a window's client area goes so that the whole window, `frame` around `client` (the
// title bar included), lies inside `area`: made smaller first when it is larger than the area,
// as far as `minimum` lets it, then moved in the least it must. An empty area changes nothing.
QRect FitFrameInside(const QRect& client, const QMargins& frame, const QRect& area,
                     const QSize& minimum);
// Calls `fit` with the window's frame and its screen's available area once the window manager
// has framed `window` (after the event that tells, not inside it): a window placed before that
// took its frame as none and may still reach past a small screen with its title bar.
void FitOnceFramed(QWidget& window, std::function<void(const QMargins&, const QRect&)> fit);
// Hides a window that will be shown again where it stands now. A window the window manager
// placed itself, and the user moved since, would otherwise be placed anew when it comes back.
void HideKeepingPlace(QWidget& window);

// A "Description|patterns|..." filter as Qt writes it: "Description (patterns);;...".
QString QtFileFilter(const AnsiString& filter);
// `path` with ".ext" added when its file name has no extension.
AnsiString WithDefaultExtension(const AnsiString& path, const AnsiString& extension);
