#pragma once
// "Reset": resets the target. Its keys are read; the action is not built yet.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class ResetEvent : public Event {
public:
};
