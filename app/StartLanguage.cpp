#include "app/StartLanguage.h"

#include "services/core/Languages.h"

StartLanguage PickStartLanguage(const Languages& languages, const AnsiString& stored) {
    StartLanguage pick;
    if (languages.LanguageCount() == 0)
        return pick;
    pick.Found = true;
    if (!stored.empty() && stored != "NONE" && languages.FindPack(stored)) {
        pick.Select = stored;
        return pick;
    }
    pick.Ask = languages.LanguageCount() > 1;
    if (languages.FindPack("EN")) {
        pick.Select = "EN";
        return pick;
    }
    // A file without an abbreviation declares the empty one; one that names itself is preferred,
    // since only such a choice selects the same language again at the next start.
    for (int index = 0; index < languages.LanguageCount(); ++index)
        if (!languages.AbbreviationAt(index).empty()) {
            pick.Select = languages.AbbreviationAt(index);
            return pick;
        }
    pick.Select = languages.AbbreviationAt(0);
    return pick;
}
