#include "app/StartLanguage.h"

#include "services/core/Languages.h"

StartLanguage PickStartLanguage(const Languages& languages, const AnsiString& stored) {
    StartLanguage pick;
    if (languages.LanguageCount() == 0)
        return pick;
    if (!stored.empty() && stored != "NONE" && languages.FindPack(stored)) {
        pick.Select = stored;
        return pick;
    }
    pick.Select = languages.FindPack("EN") ? AnsiString("EN") : languages.AbbreviationAt(0);
    pick.Ask = languages.LanguageCount() > 1;
    return pick;
}
