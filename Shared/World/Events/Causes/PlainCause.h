#pragma once
// A cause with no keys of its own: every raising counts.
#include "Shared/World/Events/Causes/Cause.h"

class PlainCause : public Cause {
public:
    bool Test(Actor*, Actor*, const void*) override { return true; }
};
