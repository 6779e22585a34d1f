#pragma once
// Two actors made from the same data by two paths, compared bit for bit:
// the fields a property entry can set, the records behind them, then every
// other word of the base actor but its padding. Words holding addresses
// differ between two loads, so a word that differs is let pass only when
// both sides look like addresses; the fields themselves are compared whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/PlatformComponent.h"

namespace WorldTest {

namespace Detail {

inline bool SameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

inline bool LooksLikeAddress(uint64_t word)
{
    return word >= 0x10000 && word < (uint64_t(1) << 47) && word % 8 == 0;
}

inline std::string Hex(uint64_t word)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(word));
    return text;
}

// The bytes of an actor no member covers (padding): those a new actor
// leaves as they were, found by making one over zeros and one over ones.
inline const std::vector<bool>& PaddingBytes()
{
    static const std::vector<bool> padding = [] {
        alignas(Actor) static uint8_t blocks[2][sizeof(Actor)];
        for (int i = 0; i < 2; ++i) {
            std::memset(blocks[i], i ? 0xFF : 0x00, sizeof(Actor));
            Actor* actor = ::new (static_cast<void*>(blocks[i])) Actor("padding", "", "");
            actor->~Actor();
        }
        std::vector<bool> out(sizeof(Actor));
        for (size_t at = 0; at < sizeof(Actor); ++at)
            out[at] = blocks[0][at] != blocks[1][at];
        return out;
    }();
    return padding;
}

} // namespace Detail

// Empty when the two are the same, else what differs first.
inline std::string ActorStateDifference(const Actor& a, const Actor& b)
{
#define KAVAN_SAME_FIELD(field)                                       \
    if (!Detail::SameBytes(&a.field, &b.field, sizeof a.field))      \
        return #field;
    KAVAN_SAME_FIELD(position)
    KAVAN_SAME_FIELD(orientation.quaternionValid)
    KAVAN_SAME_FIELD(orientation.rotation)
    KAVAN_SAME_FIELD(orientation.euler)
    KAVAN_SAME_FIELD(scale)
    KAVAN_SAME_FIELD(id)
    KAVAN_SAME_FIELD(a_fl)
    KAVAN_SAME_FIELD(category)
    KAVAN_SAME_FIELD(behaviourFlags)
    KAVAN_SAME_FIELD(stateFlags)
    KAVAN_SAME_FIELD(collideMask)
    KAVAN_SAME_FIELD(touchMask)
    KAVAN_SAME_FIELD(ignoreMask)
    KAVAN_SAME_FIELD(splitRegionGroup)
    KAVAN_SAME_FIELD(wake.radius)
    KAVAN_SAME_FIELD(wake.flags)
    KAVAN_SAME_FIELD(wake.a_au)
    KAVAN_SAME_FIELD(transformDirty)
    KAVAN_SAME_FIELD(relRot)
#undef KAVAN_SAME_FIELD
    if (std::strcmp(a.GetName(), b.GetName()) != 0)
        return "name";
    if (a.GetType() != b.GetType())
        return "type";
    if (!a.health != !b.health || (a.health && !Detail::SameBytes(a.health, b.health, sizeof(HealthInfo))))
        return "health";
    if (!a.extras != !b.extras)
        return "extras";
    if (a.extras) {
        const ActorExtras& x = *a.extras;
        const ActorExtras& y = *b.extras;
        if (!x.counters != !y.counters || (x.counters && x.counters->Count() != y.counters->Count()))
            return "counters";
        if (x.counters && x.counters->Count() &&
            !Detail::SameBytes(x.counters->Begin(), y.counters->Begin(), x.counters->Count() * sizeof(ActorCounter)))
            return "counter values";
        if (!x.platform != !y.platform ||
            (x.platform && !Detail::SameBytes(x.platform, y.platform, sizeof(PlatformComponent))))
            return "platform";
    }
    if (!a.physics != !b.physics || !a.timers != !b.timers || !a.moveSpeeds != !b.moveSpeeds ||
        !a.renderState != !b.renderState || !a.fluid != !b.fluid)
        return "components";
    // The rest of the base actor, a word at a time, its padding left out.
    const std::vector<bool>& padding = Detail::PaddingBytes();
    for (size_t at = 0; at + 8 <= sizeof(Actor); at += 8) {
        uint8_t bytes[2][8];
        std::memcpy(bytes[0], reinterpret_cast<const uint8_t*>(&a) + at, 8);
        std::memcpy(bytes[1], reinterpret_cast<const uint8_t*>(&b) + at, 8);
        for (size_t i = 0; i < 8; ++i)
            if (padding[at + i])
                bytes[0][i] = bytes[1][i] = 0;
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, bytes[0], sizeof x);
        std::memcpy(&y, bytes[1], sizeof y);
        if (x != y && !(Detail::LooksLikeAddress(x) && Detail::LooksLikeAddress(y)))
            return "the word at byte " + std::to_string(at) + ": " + Detail::Hex(x) + " and " + Detail::Hex(y);
    }
    return "";
}

} // namespace WorldTest
