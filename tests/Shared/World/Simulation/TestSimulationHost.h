#pragma once
// A simulation host for tests: stand-in actors (a position, a uniform
// scale and a turn about y), a frame time, recorded damage and healing,
// and a bounce record that takes "BounceKind" and "BounceY".
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Simulation/CollisionPrimitive.h"
#include "Shared/World/Simulation/SimulationHost.h"
#include "Shared/World/Simulation/SurfaceType.h"

class Actor;

namespace SimulationTest {

struct FakeActor {
    Vec3 position{0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    float yaw = 0.0f;  // radians about +y
    uint32_t category = 0;
    bool invulnerable = false;
    int32_t defaultSurface = 0;
    std::vector<CollisionPrimitive*> primitives;  // not owned
    float damageTaken = 0.0f;
    // Stays -1 until the first damage, so a test can tell no hit from a hit of kind 0.
    int32_t damageKind = -1;
    float healed = 0.0f;

    // The result is only a disguised address: it may be passed around and given back to Fake, but
    // using it as a real Actor would read the wrong memory.
    Actor* AsActor() { return reinterpret_cast<Actor*>(this); }
};

struct FakeBounce {
    int32_t kind = 0;
    float y = 0.0f;
};

// Undoes AsActor. It drops const as well, so queries and changing calls can share it.
inline FakeActor* Fake(const Actor* actor)
{
    return reinterpret_cast<FakeActor*>(const_cast<Actor*>(actor));
}

class TestHost : public SimulationHost {
public:
    TestHost() { SetSimulationHost(this); }
    ~TestHost() { SetSimulationHost(nullptr); }

    SurfaceType* CreateSurfaceType(const char* name) override
    {
        // The name is recorded before the refusal is decided, so a refused request still shows in
        // the list. A null name is recorded as an empty string.
        created.push_back(name ? name : "");
        return refuseSurfaces ? nullptr : new SurfaceType(name);
    }
    float GetFrameTime() override { return frameTime; }
    BounceComponent* CreateBounceRecord() override
    {
        ++bounceRecords;
        return reinterpret_cast<BounceComponent*>(new FakeBounce());
    }
    bool ReadBounceProperty(BounceComponent* record, PropertyReader& reader) override
    {
        FakeBounce* bounce = reinterpret_cast<FakeBounce*>(record);
        int32_t kind;
        float y;
        // The value is read into a local and stored only on success, so a failed read leaves the
        // record as it was and the key counts as not taken.
        if (reader.IsKey("BounceKind") && reader.GetInt(&kind)) {
            bounce->kind = kind;
            return true;
        }
        if (reader.IsKey("BounceY") && reader.GetFloat(&y)) {
            bounce->y = y;
            return true;
        }
        return false;
    }
    void DeleteBounceRecord(BounceComponent* record) override
    {
        // Balances the increment in CreateBounceRecord, so the count is back at 0 once each record
        // made has been deleted.
        --bounceRecords;
        delete reinterpret_cast<FakeBounce*>(record);
    }
    uint32_t GetCategoryBits(const Actor* actor) override { return Fake(actor)->category; }
    bool IsInvulnerable(const Actor* actor) override { return Fake(actor)->invulnerable; }
    void TakeDamage(Actor* actor, float amount, int32_t kind) override
    {
        // Amounts add up over several hits, while the kind is that of the last one.
        Fake(actor)->damageTaken += amount;
        Fake(actor)->damageKind = kind;
    }
    void AddHealth(Actor* actor, float amount) override { Fake(actor)->healed += amount; }
    void LocalToWorldPoint(const Actor* actor, Vec3& point) override
    {
        const FakeActor* a = Fake(actor);
        // Scale, turn, then move. With scale 2, no turn and position x 10, a point at x 1 lands at
        // 12; moving first would give 22.
        point *= a->scale;
        Turn(a, point);
        point += a->position;
    }
    void LocalToWorldNormal(const Actor* actor, Vec3& normal) override
    {
        const FakeActor* a = Fake(actor);
        // A normal takes the inverse scale and is not brought back to unit length: at scale 2 a
        // unit normal comes out 0.5 long.
        normal *= 1.0f / a->scale;
        Turn(a, normal);
    }
    void LocalToWorldDirection(const Actor* actor, Vec3& direction) override
    {
        const FakeActor* a = Fake(actor);
        direction *= a->scale;
        Turn(a, direction);
    }
    CollisionPrimitive* GetPrimitive(const Actor* actor, int32_t index) override
    {
        const FakeActor* a = Fake(actor);
        // An index below 0 or past the end gives null instead of a read outside the list.
        return index >= 0 && size_t(index) < a->primitives.size() ? a->primitives[size_t(index)] : nullptr;
    }
    int32_t GetDefaultSurfaceKind(const Actor* actor) override { return Fake(actor)->defaultSurface; }

    static void Turn(const FakeActor* a, Vec3& v)
    {
        if (a->yaw != 0.0f)
            v.RotateY(a->yaw);
    }

    float frameTime = 0.1f;
    bool refuseSurfaces = false;
    int bounceRecords = 0;
    std::vector<std::string> created;
};

// Captures the log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Lines() const;
    bool Contains(const std::string& text) const;
};

} // namespace SimulationTest
