/*
 * Orders two rows by their real types, found with dynamic_cast; the first case that fits the pair
 * decides.
 */
#include "document/ResourceMap.h"

#include "document/Category.h"
#include "document/Period.h"
#include "platform/core/Text.h"

#include <functional>

bool UsedResourceOrder(const UsedResource* a, const UsedResource* b) {
    const auto* bucketA = dynamic_cast<const ResourceMap*>(a);
    const auto* bucketB = dynamic_cast<const ResourceMap*>(b);
    const auto* sessionA = dynamic_cast<const Period*>(a);
    const auto* sessionB = dynamic_cast<const Period*>(b);
    if (bucketA && bucketB) {
        // Buckets in no system (-1) come before those of system 0.
        if (bucketA->SystemIndex != bucketB->SystemIndex)
            return bucketA->SystemIndex < bucketB->SystemIndex;
        const AnsiString nameA = bucketA->Category ? bucketA->Category->GetName() : AnsiString();
        const AnsiString nameB = bucketB->Category ? bucketB->Category->GetName() : AnsiString();
        // Equal names give false both ways, so the sort decides their order.
        return CompareText(nameA, nameB) < 0;
    }
    if (sessionA && bucketB)
        return true;
    if (bucketA && sessionB)
        return false;
    if (sessionA && sessionB) {
        if (sessionA->Start != sessionB->Start)
            return sessionA->Start > sessionB->Start;
        // std::less orders unrelated pointers consistently, which a plain < does not promise.
        return std::less<const Period*>()(sessionA, sessionB);
    }
    return std::less<const UsedResource*>()(a, b);
}
