#pragma once
// A session of recorded time: running until it is stopped.
#include "document/Booked.h"
#include "document/UsedResource.h"
#include "platform/core/DateTime.h"

struct PeriodState : BookedState {
    bool Stopped = false;
    TDateTime Start = 0;
    TDateTime StopTime = 0;
};

class Period : public Booked, public UsedResource {
public:
    // Running, with start and stop 0.
    explicit Period(HalvaneFile* document) : Booked(document) {}

    TDateTime StopTime = 0;
    bool Stopped = false;
    TDateTime Start = 0;
};
