/*
 * Holds a mesh to a host by a fixed local matrix that is worked out once at the hit and combined
 * with the bone's current frame in every update. AttachTo reads the collision, leaves a pickup for
 * arrows and hands the object to the host, which then calls Update and Draw. An inactive mesh
 * stays in the host's list but does nothing. A mine's explosion damages the host, which can ask
 * for all its meshes to go while it is still updating them, so the host puts that off until its
 * walk ends.
 */
#include "Game/Actors/Attached/StickyMesh.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// One row for each StickyMesh type; a null pickup name and file mark a type that leaves none.
struct TypeFiles {
    const char* pickupName;
    const char* pickupFile;
    const char* meshFile;
};

// Indexed by the type's value, so the rows must keep the enum's order.
const TypeFiles kTypes[] = {
    {"ArrowPickup", "Y:\\Data\\Actors\\Weapons\\Object\\Arrow\\ARROW\\ARROW.atr",
     "Y:\\Data\\Actors\\Weapons\\Object\\Arrow\\Arrow_Particle.mtf"},
    {"PoisonArrowPickup", "Y:\\Data\\Actors\\Weapons\\Object\\Arrow\\ARROW_TECH_POISON\\ARROW_TECH_POISON.atr",
     "Y:\\Data\\Actors\\Weapons\\Object\\Arrow\\Arrow_Tech_Poison\\Arrow_Tech_Poison.mtf"},
    {"ExplosiveArrowPickup", "Y:\\Data\\Actors\\Weapons\\Object\\Arrow\\ARROW_EXPLO\\ARROW_EXPLO.atr",
     "Y:\\Data\\Actors\\Weapons\\Object\\Arrow\\Arrow_Explo\\Arrow_Explo.mtf"},
    {nullptr, nullptr, "Y:\\Data\\Actors\\Weapons\\Object\\SpikedMineObject\\wea_RP_spkdmine_x_particle.mtf"},
};

constexpr const char* kMineExplosion = "Y:\\Data\\Particle\\ovel\\weapons\\SpikeGrenade\\Explosion\\SPIKE_BOOM.eff";
// What the arrows leave in the world at the hit, before they are owned.
constexpr const char* kCarriedPickup = "CarriedPickup";

const TypeFiles* FilesOf(int32_t type)
{
    // The bound is the number of rows in kTypes and has to grow with it.
    return type >= 0 && type < 4 ? &kTypes[type] : nullptr;
}

bool HasPickup(int32_t type)
{
    // Relies on the arrows being consecutive in the enum, with the mine after them.
    return type >= StickyMesh::kArrow && type <= StickyMesh::kExplosiveArrow;
}

Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Rows 0 to 2 scaled to the length.
void SetAxisLengths(Matrix& m, float length)
{
    // Normalizing first drops any scale the bone brought in: an axis of length 2 comes out at 3
    // for a mine, not 6.
    for (int row = 0; row < 3; ++row) {
        Vec3 axis{m.m[row][0], m.m[row][1], m.m[row][2]};
        axis.Normalize();
        m.m[row][0] = axis.x * length;
        m.m[row][1] = axis.y * length;
        m.m[row][2] = axis.z * length;
    }
}

// The point hit by a ray 100 down from the point, lifted 0.5; false when
// the ray hits nothing.
bool GroundBelow(Level* level, Actor* ignore, const Vec3& from, Vec3* out)
{
    // The output is written only on a hit, so on a miss callers keep the point they had.
    ContactRecord contact;
    if (!level->CastRay(&contact, ignore, StickyMesh::kDropMask, from, Vec3{0.0f, -StickyMesh::kDropRay, 0.0f},
                        StickyMesh::kDropRadius))
        return false;
    *out = contact.GetPoint() + Vec3{0.0f, StickyMesh::kDropLift, 0.0f};
    return true;
}

// The frame the mesh is held in: the hot point's, or, without one, the
// host's own (its origin).
void HostFrame(Actor* host, int32_t hotPoint, Matrix& out)
{
    if (hotPoint >= 0)
        host->GetHotPointMatrix(hotPoint, out);
    else
        out = host->GetWorldMatrix();
}

} // namespace

const char* StickyMesh::PickupName(int32_t type)
{
    const TypeFiles* files = FilesOf(type);
    return files ? files->pickupName : nullptr;
}

const char* StickyMesh::PickupFile(int32_t type)
{
    const TypeFiles* files = FilesOf(type);
    return files ? files->pickupFile : nullptr;
}

const char* StickyMesh::MeshFile(int32_t type)
{
    const TypeFiles* files = FilesOf(type);
    return files ? files->meshFile : nullptr;
}

// Hit part 15 lies in 14 to 18 and gives 2; 12 and 19 lie in the gaps and give 0, so Update never
// hides a mesh there.
uint32_t StickyMesh::BodyPartBit(int32_t hitPart)
{
    if (hitPart >= 1 && hitPart <= 4)
        return 16;
    if (hitPart == 10)
        return 1;
    if (hitPart >= 14 && hitPart <= 18)
        return 2;
    if (hitPart >= 20 && hitPart <= 24)
        return 4;
    if (hitPart >= 26 && hitPart <= 29)
        return 8;
    return 0;
}

StickyMesh::StickyMesh()
{
    m_shooter.Clear();
    m_host.Clear();
    m_local.SetIdentity();
    m_world.SetIdentity();
    m_bone.SetIdentity();
}

// Frees the mesh but does not take this object out of the host's list; whoever deletes it must do
// that.
StickyMesh::~StickyMesh()
{
    Detach();
}

// The pointers are chained: without a particle there is no contact, and without a contact no host.
// The early return for a missing host therefore also guards the later uses of the particle.
int32_t StickyMesh::AttachTo(Particle* particle, int32_t type)
{
    Level* world = particle ? particle->GetWorld() : nullptr;
    ContactRecord* contact = world ? world->GetCurrentContact() : nullptr;
    CollisionPrimitive* primitive = contact ? contact->GetOtherPrimitive() : nullptr;

    // Frees the mesh of an earlier attachment, which would otherwise leak when the pointer is
    // overwritten.
    Detach();
    m_shooter.Set(particle ? particle->GetOwnerActor() : nullptr);
    m_local.SetIdentity();
    m_world.SetIdentity();
    m_bone.SetIdentity();
    m_type = type;
    m_age = 0.0f;
    m_active = 1;
    // The primitive's part is the data's "Bone"; its hot point the one it
    // is bound to.
    m_hitPart = primitive ? primitive->m_part.bone : -1;
    // The steps below still run for an unknown part: an arrow leaves its pickup and the host may
    // take the object, but it neither follows nor draws.
    if (m_hitPart == -1)
        m_active = 0;

    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    if (HasPickup(type) && contact && top) {
        // The actor that was hit is passed as the one to ignore, since the ray starts on it. With
        // no ground within 100 the pickup stays at the contact point.
        const Vec3 at = contact->GetPoint();
        if (Actor* pickup = top->SpawnActor(nullptr, kCarriedPickup, PickupFile(type), at, nullptr)) {
            Vec3 ground;
            if (GroundBelow(top, contact->m_other, at, &ground))
                pickup->SetPosition(ground);
            const Vec3 angles = particle->m_rotation;
            pickup->SetRotationEuler(Vec3{-angles.x, -angles.y, -angles.z});
            if (particle->IsAlive())
                pickup->SetAlive(false);
        }
    }

    m_hotPoint = primitive ? primitive->m_part.resolvedBone : -1;
    m_host.Set(contact ? contact->m_other : nullptr);
    GameActor* host = AsGameActor(m_host.Get());
    // The room is tested before the mesh is allocated, so AddStuckMesh below has no reason to
    // refuse: at 29 held the mesh is taken, at 30 the answer is 0.
    if (!host || host->GetStuckMeshCount() >= GameActor::kMaxStuckMeshes)
        return 0;

    HostFrame(host, m_hotPoint, m_bone);
    // The particle's frame turned half round about Y, in the bone's frame,
    // at the bone's origin.
    Matrix turned = particle->GetTransform();
    turned.RotateY(kPi);
    Matrix inverseBone = m_bone;
    // Only the bone's axes are to be undone, so its position is cleared before inverting.
    inverseBone.m[3][0] = inverseBone.m[3][1] = inverseBone.m[3][2] = 0.0f;
    inverseBone.InvertAffine();
    MatrixMultiply(m_local, turned, inverseBone);
    m_local.m[3][0] = m_local.m[3][1] = m_local.m[3][2] = 0.0f;

    // Another type makes nothing and is not appended, yet answers 1.
    const char* meshFile = MeshFile(type);
    if (!meshFile)
        return 1;
    m_mesh = new AsyncResourceHandle(meshFile, 1, 0, nullptr);
    host->AddStuckMesh(this);
    if (type == kSpikedMine)
        if (EnemyAI* enemy = AsEnemyAI(host))
            enemy->ExtraReaction();
    return 1;
}

// Searches the host's list for this very object, as the answer of AttachTo alone does not prove
// that it was appended.
bool StickyMesh::IsHeldByHost() const
{
    GameActor* host = AsGameActor(m_host.Get());
    if (!host)
        return false;
    for (int32_t i = 0; i < host->GetStuckMeshCount(); ++i)
        if (host->GetStuckMesh(i) == this)
            return true;
    return false;
}

void StickyMesh::Update(float dt)
{
    GameActor* host = AsGameActor(m_host.Get());
    // Returns before ageing, so the age that the host compares with its time limit stands still
    // for an inactive mesh.
    if (!host || !m_active)
        return;
    HostFrame(host, m_hotPoint, m_bone);
    MatrixMultiply(m_world, m_bone, m_local);
    m_age += dt;
    if (m_type == kSpikedMine && m_age > kMineFuse) {
        // Cleared before the effect and the damage, as both can lead back to this object; an
        // inactive mine cannot go off again.
        m_active = 0;
        Actor* shooter = m_shooter.Get();
        const Vec3 zero{0.0f, 0.0f, 0.0f};
        host->SpawnEffect(kMineExplosion, 0, true, false, false, false, zero, zero, -1, shooter);
        // The effect's links may have taken the host away.
        if (m_host.Get() == host) {
            DamageInfo damage(kMineDamage, kMineDamageType);
            damage.source = shooter;
            // This may kill the host or use up its mesh budget. The host only notes the removal
            // during its walk, so this object still exists on return.
            host->TakeDamage(damage, true);
        }
        return;
    }
    // The world matrix is rebuilt from the bone each time, so its axes need setting again each
    // time.
    SetAxisLengths(m_world, m_type == kSpikedMine ? kMineDrawScale : 1.0f);
    if (HumanAI* soldier = AsHumanAI(host)) {
        // For hit part 22 the bit is 4: once the soldier's mask loses it, the mesh stops following
        // and drawing.
        const uint32_t bit = BodyPartBit(m_hitPart);
        if (bit && !(soldier->bodyPartMask & bit))
            m_active = 0;
    }
}

void StickyMesh::Draw()
{
    Actor* host = m_host.Get();
    if (!host || !m_active || !m_mesh)
        return;
    Camera* camera = host->level ? host->level->currentCamera : nullptr;
    const float fade = camera ? host->ComputeDistanceFade(camera) : 1.0f;
    // The fade multiplies the alpha in force: 0.5 with a global alpha of 0.8 draws at 0.4.
    const float savedAlpha = g_game ? g_game->globalAlpha : 1.0f;
    if (g_game && fade != 1.0f)
        g_game->SetGlobalAlpha(fade * savedAlpha);
    m_mesh->Render(reinterpret_cast<uintptr_t>(&m_world), 0);
    // Put back, or whatever is drawn next would take this host's fade.
    if (g_game && g_game->globalAlpha != savedAlpha)
        g_game->SetGlobalAlpha(savedAlpha);
}

void StickyMesh::Detach()
{
    delete m_mesh;
    // Cleared so that a second call, such as the destructor's, deletes nothing.
    m_mesh = nullptr;
}

void StickyMesh::Unlink()
{
    m_host.Clear();
    m_shooter.Clear();
}

Actor* StickyMesh::DropAsPickup()
{
    Vec3 drop = Translation(m_world);
    Detach();
    Actor* host = m_host.Get();
    Actor* shooter = m_shooter.Get();
    // The shooter's level is preferred; the host's serves when the shooter is gone or in no level.
    Level* level = shooter && shooter->level ? shooter->level : host ? host->level : nullptr;
    if (!level)
        return nullptr;
    // The host moves after its meshes' update in a frame: the refreshed
    // matrix gives the point the mesh is at now.
    if (m_active) {
        // A step of 0 adds no age, so a mine cannot reach its fuse here.
        Update(0.0f);
        drop = Translation(m_world);
    }
    Vec3 ground;
    if (GroundBelow(level, host, drop, &ground))
        drop = ground;
    // Inactive and without a host from here on, so an Update or Draw reached from the spawn does
    // nothing.
    m_active = 0;
    m_host.Clear();
    if (!HasPickup(m_type))
        return nullptr;
    // Unlike the pickup left at the hit, this one carries the type's own name and gets a removal
    // time.
    Actor* pickup = level->SpawnActor(nullptr, PickupName(m_type), PickupFile(m_type), drop, nullptr);
    if (KavanPickup* timed = AsKavanPickup(pickup))
        timed->SetRemovalTime(kPickupLifetime);
    return pickup;
}
