#pragma once
// The program's byte string. Texts are stored as UTF-8 bytes; see platform/core/Text.h for the
// helpers that read them back (including old Windows-1252 bytes).
#include <string>

using AnsiString = std::string;
