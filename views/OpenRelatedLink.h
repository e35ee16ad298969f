#pragma once
// Opening the file or web page a category is linked to.
#include "platform/core/AnsiString.h"

// Opens `link` through the shell, which passes on only existing absolute paths and web or mail
// addresses, so a link stored in a project can never start an arbitrary handler. When it cannot
// be opened the user is told, naming it a file, a web page, or either where the link does not
// tell.
void OpenRelatedLink(const AnsiString& link);
