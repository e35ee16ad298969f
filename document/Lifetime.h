#pragma once
// Runs a performance timer for as long as the guard lives.
#include "services/core/PfTimer.h"

class Lifetime {
public:
    explicit Lifetime(PfTimer* timer) : Timer(timer) { Timer->Start(); }
    ~Lifetime() { Timer->Stop(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

private:
    PfTimer* Timer;
};
