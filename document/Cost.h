#pragma once
// An expense item. Nothing in the program creates one yet; the time-spending rows count them with
// zero time and their amount.
#include "document/Booked.h"
#include "document/UsedResource.h"

#include <cstdint>

class Cost : public Booked, public UsedResource {
public:
    explicit Cost(HalvaneFile* document) : Booked(document) {}

    // Expenses have no journal record and are never written to a file.
    void WriteRecord(VorMem&) const override {}

    // Fixed point with four decimals.
    int64_t Amount = 0;
};
