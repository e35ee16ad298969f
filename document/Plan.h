#pragma once
// A to-do task.
#include "document/Booked.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <deque>

struct PlanState : BookedState {
    TDateTime Due = 0;
    TDateTime Finish = 0;
    int32_t State = 0;
    int32_t Priority = 4;
    AnsiString ExtraText;
};

class Plan : public Booked {
public:
    // To do, priority 4, added now, no due date.
    explicit Plan(HalvaneFile* document) : Booked(document), AddTime(Now()) {}

    int32_t RunningCount = 0;
    TDateTime Due = 0;
    TDateTime AddTime;
    TDateTime Finish = 0;
    // 0 to do, 1 done.
    int32_t State = 0;
    int32_t Priority = 4;
    AnsiString ExtraText;
};

using PlanList = std::deque<Plan*>;
