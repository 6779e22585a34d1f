#pragma once
// "Texture change": reads the common keys and has no effect.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class TextureChangeEvent : public Event {
public:
};
