/*
 * Defines the shared logger, whose Log ignores the text given.
 */
#include "services/core/Logger.h"

Logger AppLogger;

void Logger::Log(const AnsiString&) {}
