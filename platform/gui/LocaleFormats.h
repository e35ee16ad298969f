#pragma once
// The user's locale as FormatSettings: short and long date and time formats (written in the
// tokens of FormatDateTime), the date and time separators, the decimal and thousands separators,
// and the day, month and am/pm names. Only the texts the programs show change; what they write
// to their own files never goes through FormatSettings.
#include "platform/core/FormatSettings.h"

#include <QLocale>

// The settings of `numbers` for the number forms and of `dates` for the date and time forms and
// names. A C locale (C, POSIX and every name Qt does not know) leaves its part at the defaults.
TFormatSettings LocaleFormatSettings(const QLocale& numbers, const QLocale& dates);

// The locale the environment names for one category ("LC_NUMERIC", "LC_TIME"): LC_ALL, else the
// category's own variable, else LANG; none, "C" or "POSIX" give the C locale. The character set
// (".UTF-8") is ignored; a modifier naming a script ("sr_RS@latin") picks the locale in that
// script where Qt has one, any other modifier is ignored.
QLocale EnvironmentLocale(const char* category);

// Fills the global FormatSettings from the environment's locales; the programs call it once at
// start.
void UseEnvironmentFormatSettings();
