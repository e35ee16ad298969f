#pragma once
// Records the programs the code under test starts (StartProgram) instead of starting them.
#include "platform/gui/Shell.h"

#include <string>
#include <vector>

class RecordedProgramStarts {
public:
    RecordedProgramStarts();
    ~RecordedProgramStarts();
    RecordedProgramStarts(const RecordedProgramStarts&) = delete;
    RecordedProgramStarts& operator=(const RecordedProgramStarts&) = delete;

    // Each start as its command line: the program, then each argument after a blank.
    std::vector<std::string> CommandLines;

private:
    StartProgramHook Previous;
};
