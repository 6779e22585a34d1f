#pragma once
// The game's navigation link: its predicates by link type. Types 1, 2, 4 and
// those outside 0 to 10 are one-way; 6 is never usable; 8 lets the nearest
// door-like actor decide; 9 is re-tested against the world. The AI gives 2,
// 4, 5 and 10 their further meaning when it plans and follows a route. Kept
// in the engine allocator's blocks.
#include <cstddef>

#include "Shared/World/Simulation/Navigation/NavLink.h"

class GameNavLink : public NavLink {
public:
    enum Type : int32_t { kNever = 6, kUsesActor = 8, kRechecked = 9, kMaxType = 10 };

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    bool IsTwoWay() const override;
    bool IsEnabled() const override { return linkType != kNever; }
    bool IsRechecked() const override { return linkType == kRechecked; }
    bool UsesActor() const override { return linkType == kUsesActor; }
    int32_t GetMaxLinkType() const override { return kMaxType; }
};
