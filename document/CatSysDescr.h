#pragma once
// One category system as the category-systems dialog edits it, handed to
// HalvaneFile::EditCatSystems in the new order of the systems.
#include "platform/core/AnsiString.h"

#include <cstdint>

struct CatSysDescr {
    // The name the system had when the dialog opened; empty for a new system.
    AnsiString OldName;
    // Index of the existing system it stands for, -1 for a new one.
    int32_t Index = -1;
    AnsiString Name;
    bool IsUsers = false;

    // The users flag is not compared.
    bool operator==(const CatSysDescr& other) const {
        return Index == other.Index && OldName == other.OldName && Name == other.Name;
    }
};
