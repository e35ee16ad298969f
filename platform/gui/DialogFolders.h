#pragma once
// Where the file and folder dialogs open: in the folder where the user last chose a file of the
// same kind, else in the folder of the open document, else in the home folder, never in the
// process's working folder. A kind is the caller's name for a sort of file (FileKind below);
// dialogs without one start in the document's or the home folder and are not remembered.
#include "platform/core/AnsiString.h"

#include <functional>
#include <map>

namespace FileKind {
inline const AnsiString Project = "Project";
inline const AnsiString Xml = "Xml";
inline const AnsiString Csv = "Csv";
inline const AnsiString Html = "Html";
inline const AnsiString Link = "Link";
inline const AnsiString Pdf = "Pdf";
} // namespace FileKind

// The folder a dialog for files of `kind` starts in: an existing folder, or empty when not even
// the home folder exists.
AnsiString DialogStartFolder(const AnsiString& kind);
// Notes that the user chose `path` (a file, or a folder in a folder dialog) in a dialog for
// `kind`: the next dialog of that kind starts in the folder that holds it.
void RememberDialogChoice(const AnsiString& kind, const AnsiString& path);
// Where the open document lives: asked each time a dialog opens, it answers the document's file
// (empty for a document without one). An empty function: no document.
void SetDocumentFileSource(std::function<AnsiString()> source);

// The folders remembered, by kind, to be kept between runs; and setting them all at once (a
// start of the program restores them, tests clear them).
std::map<AnsiString, AnsiString> RememberedDialogFolders();
void SetRememberedDialogFolders(std::map<AnsiString, AnsiString> folders);
