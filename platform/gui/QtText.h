#pragma once
// The one pair of conversions between the program's byte strings and Qt's texts. Bytes that are
// not valid UTF-8 (written by an older Windows-1252 build) are shown as Windows-1252, never
// dropped.
#include "platform/core/AnsiString.h"

#include <QString>

QString ToQt(const AnsiString& text);
AnsiString FromQt(const QString& text);
