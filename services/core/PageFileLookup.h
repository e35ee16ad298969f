#pragma once
// Where the links and images of a mark-up page lead. Pages are written on systems whose file
// names ignore case, so names are matched exactly first and then ignoring case (A-Z); a page may
// only reach files inside its own folder (sub-folders included).
#include "platform/core/AnsiString.h"

enum class LinkTarget {
    Page,    // another page file, relative to the current page's folder
    Shell,   // http, https or mailto: handed to the desktop
    Ignored, // anything else: other schemes, absolute paths, "..", a bare "#anchor"
};

LinkTarget ClassifyLink(const AnsiString& href);

// The folder part of a page's path with its trailing separator ("" for a bare file name).
AnsiString PageFolder(const AnsiString& pagePath);

// The path of the file that `name` (with '/' or '\' between parts, an optional "#anchor" dropped)
// names inside `folder`. A name that leaves the folder gives "". Parts that match no file are kept
// as written, so a link to a missing page still names a path (which then shows an empty page).
AnsiString ResolvePageFile(const AnsiString& folder, const AnsiString& name);
