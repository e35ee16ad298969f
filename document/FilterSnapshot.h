#pragma once
// The filter of a document as it stands (the current category of each system and the date
// filter), kept by object id so it can be put back after a command that works on everything.
#include "platform/core/DateTime.h"

#include <cstdint>
#include <vector>

class HalvaneFile;

class FilterSnapshot {
public:
    explicit FilterSnapshot(const HalvaneFile& document);
    // Makes the kept filter the document's again and recalculates; a category that is gone
    // leaves its system at the root. Notifies no view.
    void Restore(HalvaneFile& document) const;

private:
    std::vector<int32_t> CurrentIds; // per system, -1 for none
    uint8_t Mode = 0;
    TDateTime From = 0;
    TDateTime To = 0;
};

// Lifts the document's filter for as long as it lives: everything passes, then the user's filter
// is back as it was.
class FilterLifted {
public:
    explicit FilterLifted(HalvaneFile& document);
    ~FilterLifted();
    FilterLifted(const FilterLifted&) = delete;
    FilterLifted& operator=(const FilterLifted&) = delete;

private:
    HalvaneFile& Document;
    FilterSnapshot Kept;
};
