// Brelsom: Zorvik's help viewer.
#include "helpviewer/ViewerEntry.h"
#include "platform/gui/TApplication.h"

#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    std::vector<AnsiString> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    // The canonical path: the main program finds this copy by a name made from the same path.
    std::error_code error;
    AnsiString path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error)
        path = std::filesystem::absolute(argv[0], error).string();
    return RunBrelsom(parameters, path);
}
