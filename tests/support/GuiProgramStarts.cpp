/*
 * Swaps the start hook for one that notes the command line; the destructor puts the previous hook
 * back, so recorders must end in reverse order.
 */
#include "tests/support/GuiProgramStarts.h"

RecordedProgramStarts::RecordedProgramStarts()
    : Previous(SetStartProgramHook(
          [this](const AnsiString& program, const std::vector<AnsiString>& arguments) {
              std::string line = program;
              for (const AnsiString& argument : arguments)
                  line += " " + argument;
              // Arguments are not quoted: "a b" and "a", "b" read alike.
              CommandLines.push_back(line);
              return true;
          })) {}

RecordedProgramStarts::~RecordedProgramStarts() {
    SetStartProgramHook(Previous);
}
