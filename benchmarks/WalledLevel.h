#pragma once
// The walled level of the actor benchmarks: a 400 x 400 floor in 16 x 16
// tiles with four walls facing in, as static geometry on the level's root
// actor, which the actors collide with and ride on.
#include <memory>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "tools/StaticGeometryWriter.h"

class WalledLevel {
public:
    static constexpr float kHalf = 200.0f;

    WalledLevel()
    {
        std::vector<uint8_t> bytes = Arena();
        Iff file;
        file.openMemory("arena", bytes.data(), bytes.size());
        file.seekForm("FILE");
        file.seekForm("COLL");
        geometry.reset(StaticGeometry::LoadNew(file));
        root = new Actor("[Level]", "", "");
        root->collisionShapes = new CollisionShapeList();
        auto* primitive = new CollisionStaticGeometry(geometry.get());
        primitive->ComputeBoundingRadius();
        root->collisionShapes->Add(primitive);
        root->category = 2;
        root->collideMask = 1;
        root->stateFlags |= Actor::kStateRideable | Actor::kStateCollides;
        root->GetPhysicsBody()->SetMass(1e30f);
        level.AddActor(root, nullptr);
        level.rootActor = root;
        level.InitialiseAllActors();
    }
    ~WalledLevel() { Clear(); }
    WalledLevel(const WalledLevel&) = delete;
    WalledLevel& operator=(const WalledLevel&) = delete;

    // Deletes every actor, the root too (while the services they use are there).
    void Clear()
    {
        level.directory.DeleteAll();
        level.rootActor = nullptr;
        root = nullptr;
    }

    // Every actor's position but the root's, in the directory's order.
    std::vector<Vec3> Positions() const
    {
        std::vector<Vec3> positions;
        for (Actor* a = level.directory.GetHead(); a; a = a->siblingNext)
            if (a != root)
                positions.push_back(a->position);
        return positions;
    }

    // The share of the actors that moved since `before` (from Positions).
    double MovedShare(const std::vector<Vec3>& before) const
    {
        const std::vector<Vec3> now = Positions();
        size_t moved = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i)
            if ((now[i] - before[i]).LengthSquared() > 1e-6f)
                ++moved;
        return before.empty() ? 0.0 : double(moved) / double(before.size());
    }

    // Declared first: the level's actors go before their geometry.
    std::unique_ptr<StaticGeometry> geometry;
    Level level { "bench" };
    Actor* root = nullptr;

private:
    static void Quad(Tools::StaticGeometryWriter& w, const Vec3& c, const Vec3& u, const Vec3& v)
    {
        Vec3 b = c + u;
        Vec3 d = c + u + v;
        Vec3 e = c + v;
        w.AddTriangle({ c.x, c.y, c.z }, { b.x, b.y, b.z }, { d.x, d.y, d.z });
        w.AddTriangle({ c.x, c.y, c.z }, { d.x, d.y, d.z }, { e.x, e.y, e.z });
    }

    static std::vector<uint8_t> Arena()
    {
        Tools::StaticGeometryWriter w;
        const int tiles = 16;
        float step = 2.0f * kHalf / float(tiles);
        for (int i = 0; i < tiles; ++i)
            for (int k = 0; k < tiles; ++k)
                Quad(w, Vec3 { -kHalf + float(i) * step, 0, -kHalf + float(k) * step }, Vec3 { 0, 0, step },
                    Vec3 { step, 0, 0 });
        float h = 10.0f;
        float s = 2.0f * kHalf;
        Quad(w, Vec3 { kHalf, 0, -kHalf }, Vec3 { 0, 0, s }, Vec3 { 0, h, 0 }); // x = +half, facing -x
        Quad(w, Vec3 { -kHalf, 0, -kHalf }, Vec3 { 0, h, 0 }, Vec3 { 0, 0, s }); // x = -half, facing +x
        Quad(w, Vec3 { -kHalf, 0, kHalf }, Vec3 { 0, h, 0 }, Vec3 { s, 0, 0 }); // z = +half, facing -z
        Quad(w, Vec3 { -kHalf, 0, -kHalf }, Vec3 { s, 0, 0 }, Vec3 { 0, h, 0 }); // z = -half, facing +z
        return w.BuildFile();
    }
};
