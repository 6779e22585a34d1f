#pragma once
// The attachment that travels with every effect spawn: the actor the effect
// follows (a weak reference that reads null once the actor is gone), whether
// it follows the whole transform or only the position, which hot point, the
// object that owns the effect and the actor credited with what it does.
// Every copy registers a weak reference of its own.
#include <cstdint>

#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;

class EffectHandle {
public:
    EffectHandle() { Reset(); }
    EffectHandle(const EffectHandle& other) { Assign(other); }
    EffectHandle& operator=(const EffectHandle& other) { return Assign(other); }
    // The weak reference leaves the actor's list (ListLink does it).
    ~EffectHandle() = default;

    // Every field cleared but the hot point.
    void Reset();
    EffectHandle& Assign(const EffectHandle& other);

    Actor* GetActor() const;
    void SetActor(Actor* actor);
    // Attach mode 0 writes the actor's (or hot point's) world matrix and
    // answers true; other modes write only its translation and answer false.
    // No actor: false and nothing written.
    bool GetAttachTransform(Vec3* position, Matrix* matrix) const;

    int32_t m_attachMode = 0;
    int32_t m_follow = 0;
    ListLink m_link;
    int32_t m_hotPoint = -1;
    Actor* m_owner = nullptr;
    Actor* m_sourceActor = nullptr;
};
