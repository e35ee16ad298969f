#pragma once
// A row of the time-spending table: a session, an expense item or a bucket of them.
#include "platform/core/AnsiString.h"

#include <cstdint>

class UsedResource {
public:
    virtual ~UsedResource() = default;
    virtual AnsiString Text() { return "!"; }

    // The row's place in the document's list of rows (PlacedList).
    uint32_t RowPlace = 0;
};
