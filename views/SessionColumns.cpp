#include "views/SessionColumns.h"

#include "services/core/Languages.h"

AnsiString DayBarCaption() {
    return AppLanguages.Text("TimeSpan") + " " + AppLanguages.Text("sessionlist.h24");
}
