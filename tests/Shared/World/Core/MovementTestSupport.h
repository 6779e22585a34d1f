#pragma once
// A level over static geometry made with the geometry writer (floors,
// walls, steps as quads), its actor grid built, and the actors the
// movement, physics and query tests move through it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "WorldTestSupport.h"
#include "tools/StaticGeometryWriter.h"

class StaticGeometry;

namespace MovementTest {

// A one-sided quad whose face normal is u x v (two triangles).
void AddQuad(Tools::StaticGeometryWriter& w, const Vec3& corner, const Vec3& u, const Vec3& v);
// A floor at height y facing up over [-half, half] in x and z.
void AddFloor(Tools::StaticGeometryWriter& w, float y, float half);
// A wall at x (facing -x when it faces toward smaller x) across z.
void AddWallX(Tools::StaticGeometryWriter& w, float x, bool facingNegative, float height, float half);
void AddWallZ(Tools::StaticGeometryWriter& w, float z, bool facingNegative, float height, float half);
// A block from x0 to x1 (across all z) of height h standing on y = 0: its
// top and the riser at x0 facing -x.
void AddStep(Tools::StaticGeometryWriter& w, float x0, float x1, float h, float half);

// An actor that records what it is told.
class Recorder : public Actor {
public:
    Recorder() : Actor("recorder", "", "") {}
    void TakeDamage(const DamageInfo& damage, bool) override
    {
        damage_.push_back(damage.amount);
        damageBy_.push_back({damage.source, damage.extra});
    }
    void OnLandedOn(Actor* ground) override { landedOn.push_back(ground); }
    void OnLandedOnBy(Actor* lander) override { landedOnBy.push_back(lander); }
    bool OnTouched(Actor* other, ContactRecord* contact) override
    {
        touchedBy.push_back(other);
        return Actor::OnTouched(other, contact);
    }
    int32_t OnCollision(Actor* other, ContactRecord* contact, SweepState* state) override
    {
        collidedWith.push_back(other);
        return Actor::OnCollision(other, contact, state);
    }
    void OnEnterVolume(Actor* volume) override { entered.push_back(volume); }
    void OnExitVolume(Actor* volume) override { exited.push_back(volume); }

    std::vector<float> damage_;
    std::vector<std::pair<Actor*, void*>> damageBy_;  // source and extra record
    std::vector<Actor*> landedOn;
    std::vector<Actor*> landedOnBy;
    std::vector<Actor*> touchedBy;
    std::vector<Actor*> collidedWith;
    std::vector<Actor*> entered;
    std::vector<Actor*> exited;
};

// The world's categories in these tests: the level geometry 2, movers 1,
// players 8, volumes 0x80.
class TestLevel {
public:
    explicit TestLevel(const Tools::StaticGeometryWriter& writer, float frameTime = 0.1f);
    ~TestLevel();
    TestLevel(const TestLevel&) = delete;
    TestLevel& operator=(const TestLevel&) = delete;

    // A sphere of the radius that collides with the level and with the
    // categories of the mask; a mass above 0 gives it a body.
    Recorder* AddBall(const Vec3& at, float radius, float mass, uint32_t category = 1, uint32_t collide = 2);
    // A box-shaped volume (category 0x80) that is on; a density above 0
    // makes it a fluid.
    Recorder* AddVolume(const Vec3& centre, const Vec3& size, float density);
    // Moves the actor by the motion as an update's move does.
    void Move(Actor* actor, const Vec3& motion);

    WorldTest::ServicesScope services;
    WorldTest::TestGame game;
    Level level{"movement"};
    Actor* root = nullptr;

private:
    std::vector<uint8_t> m_bytes;
    StaticGeometry* m_geometry = nullptr;
};

} // namespace MovementTest
