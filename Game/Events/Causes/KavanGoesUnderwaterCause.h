#pragma once
// Cause 52 "KavanGoesUnderwater": the player raises it on the water its view
// goes into. It always holds, and it swallows every key of its block, the
// common cause keys too, so its links fire at every raising.
#include "Shared/World/Events/Causes/Cause.h"

class KavanGoesUnderwaterCause : public Cause {
public:
    int ReadProperty(PropertyReader&) override { return 1; }
    bool Test(Actor*, Actor*, const void*) override { return true; }
};
