#pragma once
// What the collision and physics tests run on: a game object with the
// world core's test doubles (frame time, the surface type factory) and
// actors that record the damage and healing they receive.
#include <cstdint>
#include <string>
#include <vector>

#include "Shared/World/Core/WorldTestSupport.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"

namespace SimulationTest {

// A game whose surface factory records the names and may refuse one.
class SurfaceGame : public WorldTest::TestGame {
public:
    SurfaceType* CreateSurfaceType(const char* name) override
    {
        created.push_back(name ? name : "");
        return refuse == created.back() ? nullptr : new SurfaceType(name);
    }
    std::vector<std::string> created;
    std::string refuse = "\x01";
};

// The world core's doubles and a game with a frame time.
class TestHost {
public:
    TestHost() { game.frameTime = 0.1f; }

    WorldTest::ServicesScope services;
    SurfaceGame game;
};

// An actor placed at a position with a uniform scale and a turn about y,
// recording what it is dealt.
class TestActor : public Actor {
public:
    TestActor() : Actor("test", "", "") {}
    void Place(const Vec3& at, float yaw = 0.0f, float uniformScale = 1.0f)
    {
        SetPosition(at);
        SetRotationEuler(Vec3{0.0f, yaw, 0.0f});
        SetScale(uniformScale, uniformScale, uniformScale);
    }
    void TakeDamage(const DamageInfo& damage, bool) override
    {
        damageTaken += damage.amount;
        damageKind = damage.kind;
    }
    void AddHealth(float amount, bool clamp, int32_t) override
    {
        healed += amount;
        healClamped = clamp;
    }

    float damageTaken = 0.0f;
    int32_t damageKind = -1;
    float healed = 0.0f;
    bool healClamped = false;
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
