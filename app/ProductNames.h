#pragma once
// Names the program uses in captions, titles and file filters, whatever the language.
#include "platform/core/AnsiString.h"

inline const AnsiString ProductName = "Zorvik";

// The names of views 0-8 until the language's names replace them.
inline const char* const DefaultViewNames[9] = {"Admin",    "Timer",      "Main",
                                                "Latest",   "Time entry", "Statistics",
                                                "Calendar", "To-do list", "Add to-do"};

// The example projects made at the first start.
inline const char* const ExampleFiles[3] = {"Air conditioning.ppe", "Plastic.ppe",
                                            "Translation.ppe"};
