// Zorvik: keeps track of where your time goes.
#include "app/ProgramEntry.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/TApplication.h"
#include "services/core/SettingsFolder.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    UseEnvironmentFormatSettings();
    std::vector<AnsiString> parameters;
    // Starts at 1 because argv[0] holds the program's own name; started without arguments,
    // RunZorvik gets an empty list. Its result becomes the exit code.
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    return RunZorvik(parameters, ProgramFolder());
}
