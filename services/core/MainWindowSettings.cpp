#include "services/core/MainWindowSettings.h"

// The date filter starts as a new document's: the last seven days up to today.
MainWindowSettings::MainWindowSettings() : FilterFrom(Date() - 6), FilterTo(Date()) {}
