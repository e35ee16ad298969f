#pragma once
// One bucket of time-spending rows: the items recorded under one sub-category of a start category.
#include "document/UsedResource.h"
#include "platform/core/DateTime.h"

#include <cstdint>

class Category;

class ResourceMap : public UsedResource {
public:
    ::Category* Category = nullptr;
    // Index of the bucket's category system in HalvaneFile::CatSystems, -1 when in none.
    int SystemIndex = -1;
    TDateTime Time = 0;
    // Fixed point with four decimals.
    int64_t Money = 0;
};
