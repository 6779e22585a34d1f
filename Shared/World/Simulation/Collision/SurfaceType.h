#pragma once
// A named set of physical properties of a level surface: the kind number
// that collision parts and geometry faces refer to, friction, glow, and
// damage per second to actors of chosen categories standing on it. Made by
// the game object's factory for each "Material" entry of a static geometry
// file; collision and physics read it from contacts.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Text/String.h"

class Actor;
class BounceComponent;
class PropertyReader;

class SurfaceType {
public:
    // The values read through the property table, in their order.
    struct Values {
        int32_t kind = 0;           // "Types"
        int32_t flags = 0;          // "Flags"
        float friction = -1.0f;     // "Friction"; negative: the other body's friction is used
        float glow = 0.0f;          // "Glow"
        int32_t damagees = 0;       // "Damagees": category bits that take damage
        float damage = 0.0f;        // "Damage": per second, negative heals
        int32_t damageKind = 0;     // "Dk"
        int32_t special = 0;        // "m_sp"
    };

    explicit SurfaceType(const char* name);
    virtual ~SurfaceType();
    SurfaceType(const SurfaceType&) = delete;
    SurfaceType& operator=(const SurfaceType&) = delete;

    // Engine heap blocks; null when none is left.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    virtual void Reserved() {}
    // One frame of the surface's damage to an actor standing on it.
    virtual void ApplyToActor(int32_t ignored, Actor* actor);
    // Stores the current key through the property table; false when it is
    // none of the eight.
    virtual bool ReadProperty(PropertyReader& reader);

    const String& GetName() const { return m_name; }
    const Values& GetValues() const { return m_values; }
    Values& GetValues() { return m_values; }
    int32_t GetKind() const { return m_values.kind; }
    float GetFriction() const { return m_values.friction; }
    BounceComponent* GetBounce() const { return m_bounce; }
    // Takes ownership of a bounce record (the previous one is deleted).
    void SetBounce(BounceComponent* bounce);

private:
    String m_name;
    Values m_values;
    BounceComponent* m_bounce = nullptr;
};

// Reads one "Material" entry (the reader stands on it; its value is the
// surface name): the surface type comes from the game object's factory,
// the entry's deeper keys are its properties or bounce keys. The reader is
// left on the first key after the entry. Null when the factory makes none.
SurfaceType* ReadSurfaceTypeEntry(PropertyReader& reader);
