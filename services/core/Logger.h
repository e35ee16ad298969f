#pragma once
// The program's log sink. The program keeps no log file: the one instance, AppLogger, is handed
// to every performance timer and discards what it is told.
#include "platform/core/AnsiString.h"

class Logger {
public:
    virtual ~Logger() = default;
    // Accepts one line of text. The base class discards it; a test may derive to collect lines.
    virtual void Log(const AnsiString& text);
};

extern Logger AppLogger;
