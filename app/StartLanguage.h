#pragma once
// Which language the program starts in, given the loaded language files and the stored choice.
#include "platform/core/AnsiString.h"

class Languages;

struct StartLanguage {
    // At least one language file was loaded, so there is a language to select.
    bool Found = false;
    // The abbreviation to select now (empty for a file that declares none).
    AnsiString Select;
    // The stored choice was not usable ("NONE", empty, or a file that is gone): once a language
    // is selected the user is asked, when there is more than one to choose from.
    bool Ask = false;
};

// The stored choice when a loaded file carries it; otherwise "EN", otherwise the first loaded
// language, so the program always starts with texts it can show.
StartLanguage PickStartLanguage(const Languages& languages, const AnsiString& stored);
