// Time-spending rows under the start categories: sessions and expense items filed exactly at
// them are rows of their own, everything deeper is summed into one bucket per sub-category.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Cost.h"
#include "document/HalvaneFile.h"
#include "document/ResourceMap.h"

#include <algorithm>

void HalvaneFile::CalcTimeSpendings() {
    CalcTimeSpendingsAt(Now());
}

void HalvaneFile::CalcTimeSpendingsAt(TDateTime now) {
    UsedResources.clear();
    ClearResources();
    // Without a view that shows them the rows stay empty, so they never point at a session or
    // bucket that an undo, a delete or a purge has since taken away.
    if (!TimeSpendingsWanted)
        return;
    for (Period* session : Sessions) {
        if (PassesFilterAt(session, now) && InSelection(session)) {
            const TDateTime stop = session->Stopped ? session->StopTime : now;
            AddSpending(session, session, stop - session->Start, 0);
        }
    }
    for (Cost* cost : Costs)
        if (InSelection(cost))
            AddSpending(cost, cost, 0, cost->Amount);
    UsedResources.StableSort(UsedResourceOrder);
    SpendingViews.NotifyViews();
}

void HalvaneFile::ClearResources() {
    std::deque<ResourceMap*> buckets;
    buckets.swap(Resources);
    for (ResourceMap* bucket : buckets)
        delete bucket;
}

void HalvaneFile::AddSpending(const Booked* item, UsedResource* row, TDateTime time,
                              int64_t money) {
    bool atStart = true;
    for (size_t i = 0; i < CatSystems.size(); ++i) {
        Category* start = CatSystems[i]->StartCategory;
        Category* category = i < item->Categories.size() ? item->Categories[i] : nullptr;
        if (!start || !category || category == start || !category->IsDescendantOf(start))
            continue;
        atStart = false;
        while (category->GetParent() != start)
            category = category->GetParent();
        AddToResource(category, time, money);
    }
    if (atStart)
        UsedResources.push_back(row);
}

void HalvaneFile::AddToResource(Category* category, TDateTime time, int64_t money) {
    for (ResourceMap* bucket : Resources) {
        if (bucket->Category == category) {
            bucket->Time += time;
            bucket->Money += money;
            return;
        }
    }
    auto* bucket = new ResourceMap;
    bucket->Category = category;
    bucket->SystemIndex = -1;
    const auto system = std::find(CatSystems.begin(), CatSystems.end(), category->GetCatSys());
    if (system != CatSystems.end())
        bucket->SystemIndex = static_cast<int>(system - CatSystems.begin());
    bucket->Time = time;
    bucket->Money = money;
    Resources.push_back(bucket);
    UsedResources.push_back(bucket);
}
