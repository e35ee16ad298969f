#pragma once
// A row of the time-spending table: a session, an expense item or a bucket of them.
#include "platform/core/AnsiString.h"

class UsedResource {
public:
    virtual ~UsedResource() = default;
    virtual AnsiString Text() { return "!"; }
};
