/*
 * Builds small levels for the movement tests. Quads are written as collision triangles,
 * serialised, loaded back through the Iff reader and hung on a root actor too heavy to move. The
 * geometry helpers only append to a writer, so floors, walls and steps must all be in place before
 * a TestLevel is constructed from it. Balls and volumes are added afterwards, to the level already
 * initialised.
 */
#include "MovementTestSupport.h"

#include "Engine/Core/Data/Iff.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"

namespace MovementTest {

// The corners run c, c+u, c+u+v, c+v, so both triangles wind the same way and face along u × v.
// Swapping u and v turns the quad round, which the helpers below rely on.
void AddQuad(Tools::StaticGeometryWriter& w, const Vec3& c, const Vec3& u, const Vec3& v)
{
    Vec3 b = c + u;
    Vec3 d = c + u + v;
    Vec3 e = c + v;
    w.AddTriangle({c.x, c.y, c.z}, {b.x, b.y, b.z}, {d.x, d.y, d.z});
    w.AddTriangle({c.x, c.y, c.z}, {d.x, d.y, d.z}, {e.x, e.y, e.z});
}

// +z crossed with +x is +y, so the floor faces up; a half of 50 spans -50 to 50 in x and z.
void AddFloor(Tools::StaticGeometryWriter& w, float y, float half)
{
    AddQuad(w, Vec3{-half, y, -half}, Vec3{0, 0, 2 * half}, Vec3{2 * half, 0, 0});
}

void AddWallX(Tools::StaticGeometryWriter& w, float x, bool facingNegative, float height, float half)
{
    if (facingNegative)
        AddQuad(w, Vec3{x, 0, -half}, Vec3{0, 0, 2 * half}, Vec3{0, height, 0});
    else
        AddQuad(w, Vec3{x, 0, -half}, Vec3{0, height, 0}, Vec3{0, 0, 2 * half});
}

void AddWallZ(Tools::StaticGeometryWriter& w, float z, bool facingNegative, float height, float half)
{
    if (facingNegative)
        AddQuad(w, Vec3{-half, 0, z}, Vec3{0, height, 0}, Vec3{2 * half, 0, 0});
    else
        AddQuad(w, Vec3{-half, 0, z}, Vec3{2 * half, 0, 0}, Vec3{0, height, 0});
}

void AddStep(Tools::StaticGeometryWriter& w, float x0, float x1, float h, float half)
{
    AddQuad(w, Vec3{x0, h, -half}, Vec3{0, 0, 2 * half}, Vec3{x1 - x0, 0, 0});
    // The riser stands at x0 and faces -x, so the step is met coming from lower x. x1 must be
    // greater than x0, or the top would face down.
    AddQuad(w, Vec3{x0, 0, -half}, Vec3{0, 0, 2 * half}, Vec3{0, h, 0});
}

TestLevel::TestLevel(const Tools::StaticGeometryWriter& writer, float frameTime)
{
    game.frameTime = frameTime;
    m_bytes = writer.BuildFile();
    Iff file;
    file.openMemory("level.geo", m_bytes.data(), m_bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    m_geometry = StaticGeometry::LoadNew(file);

    root = new Actor("[Level]", "", "");
    root->collisionShapes = new CollisionShapeList();
    auto* primitive = new CollisionStaticGeometry(m_geometry);
    primitive->ComputeBoundingRadius();
    root->collisionShapes->Add(primitive);
    // Pairs with a ball of category 1 and mask 2: each one's mask holds the other's category.
    root->category = 2;
    root->collideMask = 1;
    root->stateFlags |= Actor::kStateRideable | Actor::kStateCollides;
    root->GetPhysicsBody()->SetMass(1e30f);
    level.AddActor(root, nullptr);
    level.rootActor = root;
    level.InitialiseAllActors();
}

TestLevel::~TestLevel()
{
    // The root's primitive was built on m_geometry, so the geometry is deleted last.
    level.directory.DeleteAll();
    level.rootActor = nullptr;
    delete m_geometry;
}

Recorder* TestLevel::AddBall(const Vec3& at, float radius, float mass, uint32_t category, uint32_t collide)
{
    auto* ball = new Recorder();
    ball->category = category;
    ball->collideMask = collide;
    ball->SetPosition(at);
    if (mass > 0.0f)
        ball->GetPhysicsBody()->SetMass(mass);
    Level::AddAndInitialiseActor(&level, ball, nullptr);
    ball->SetBoundingRadius(radius, true);
    return ball;
}

Recorder* TestLevel::AddVolume(const Vec3& centre, const Vec3& size, float density)
{
    auto* volume = new Recorder();
    volume->category = Actor::kCategoryVolume;
    volume->SetPosition(centre);
    if (density > 0.0f)
        volume->GetFluidState()->density = density;
    Level::AddAndInitialiseActor(&level, volume, nullptr);
    volume->collisionShapes = new CollisionShapeList();
    // The size is the full extent: {10, 4, 10} about the origin reaches from y = -2 to 2. The box
    // goes in before the bounding radius is updated from the shapes.
    volume->collisionShapes->AddBox(size);
    volume->UpdateBoundingRadius();
    volume->TurnOn();
    return volume;
}

void TestLevel::Move(Actor* actor, const Vec3& motion)
{
    actor->motionRequest = motion;
    SweepQuery query;
    actor->Move(&query);
}

} // namespace MovementTest
