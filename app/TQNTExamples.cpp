// The example projects: made from their templates on the first start and whenever the user asks
// for one whose file is missing, then opened like any other project.
#include "app/ExampleGenerator.h"
#include "app/ProductNames.h"
#include "app/TQNT.h"
#include "platform/core/Random.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TApplication.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"

#include <QAction>
#include <QMenu>

namespace {
// Every first start draws the same choices, so the examples look alike for everybody.
constexpr uint32_t ExampleSeed = 9528574;
} // namespace

AnsiString TQNT::ExampleFilePath(int index) {
    return SettingsFolder() + "examples/" + ExampleFiles[index];
}

void TQNT::SetUpExampleCommands() {
    Openexamplefile1 = new QMenu("Open example file", File);
    Openexamplefile1->setObjectName("Openexamplefile1");
    Openexamplefile1->menuAction()->setObjectName("Openexamplefile1");
    File->insertMenu(OpenXml, Openexamplefile1);
    QAction** items[3] = {&openexample1, &openexample2, &openexample3};
    const char* names[3] = {"openexample1", "openexample2", "openexample3"};
    for (int index = 0; index < 3; ++index) {
        QAction* item = Openexamplefile1->addAction(ExampleFiles[index]);
        item->setObjectName(names[index]);
        *items[index] = item;
        connect(item, &QAction::triggered, this,
                Guarded([this, index] { OpenExampleFile(index); }));
    }
}

void TQNT::OpenExampleFile(int index) {
    const AnsiString path = ExampleFilePath(index);
    // Made only when missing: an example the user worked in opens as it was left.
    GenerateExampleFile(path, ExampleTemplatePath(ProgramFolder, path));
    OpenProjectFile(path);
}

void TQNT::RegenerateExampleFiles() {
    SeedRandom(ExampleSeed);
    try {
        for (int index = 0; index < 3; ++index) {
            const AnsiString path = ExampleFilePath(index);
            GenerateExampleFile(path, ExampleTemplatePath(ProgramFolder, path));
        }
    } catch (const std::exception& failure) {
        Tell(AppLanguages.Text("examples.error") + "\n" + failure.what(), ProductName, MB_OK);
    }
    // Also after a failure: a first start tries once, not at every start.
    ExamplesGenerated = 1;
    SeedRandomFromClock();
}
