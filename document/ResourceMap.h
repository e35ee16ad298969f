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

// The order of the time-spending rows: sessions before buckets, the later start first (equal
// starts by address); buckets by system index, then by name ignoring the case of A-Z; any pair
// with an expense item by address. Mixed with expense items this is no strict weak order, so
// sort with a merge sort, which stays in bounds whatever the test answers.
bool UsedResourceOrder(const UsedResource* a, const UsedResource* b);
