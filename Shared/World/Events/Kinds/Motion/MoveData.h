#pragma once
// The data record of the "Move" and "Turn" events: which actor moves, which
// one the destination is measured from, the base point, time, speed, offset
// and flags. "Turn" reads its speed in degrees and keeps radians.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class PropertyReader;

class MoveData {
public:
    struct Data {
        int32_t moverRole = 0;     // "M": stored plus one (1 self ... 6 the first player)
        int32_t referenceRole = 0; // "D": 0 none, else as the mover role
        int32_t base = 0;          // "K": 0 or 2 position, 1 start position, other: origin
        float time = 0.0f;         // "T": seconds
        float speed = 0.0f;        // "S"
        float offset[3] = {};      // "X", "Y", "Z"
        int32_t offsetKind = 0;    // "ok": 1 turned by the reference
        int32_t flags = 0;         // "F": bit 0 turns the yaw
    };

    // One key; degrees: "S" is read in degrees and kept in radians.
    int ReadProperty(PropertyReader& reader, bool degrees);

    const Data& GetData() const { return m_data; }

    // The actor a role names: 1 self, 2 target, 3 instigator, 4 self's
    // finger, 5 the target's finger, 6 the first player of playerLevelOf's
    // level; none for other roles.
    static Actor* ResolveRole(int32_t role, Actor* instigator, Actor* self, Actor* target, Actor* playerLevelOf);
    // The mover (stored "M") and the reference ("D") of a firing.
    void ResolveRoles(Actor* instigator, Actor* self, Actor* target, Actor** mover, Actor** reference) const;
    static Vec3 ComputeDestination(const Data& data, Actor* reference);
    // The base point by "K" (the origin without a reference) plus the
    // offset, turned by the reference when "ok" is 1.
    Vec3 ComputeDestination(Actor* reference) const { return ComputeDestination(m_data, reference); }

private:
    Data m_data;
};
