/*
 * Runs a particle from spawn to release. Init draws its starting values from the definition;
 * Update then ages it, tests for death, places it and keeps its trail; PrepareRender turns the
 * result into render items. Dying and freeing are separate steps: SetAlive(false) clears a flag
 * and tells the links, while Free unlinks the particle and gives its slot back. Flags in m_flags
 * carry the state between these calls, so the order in which they are set and cleared matters.
 */
#include "Shared/Particle/Runtime/Particle.h"

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleHistory.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleOrientation.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

constexpr int32_t kCauseSetup = 39;
constexpr int32_t kCauseDied = 22;

// Spreads evenly to both sides of zero, so adding Random(2) to a base of 10 gives 8 to 12.
float Random(float v)
{
    return RandomFloat(-v, v);
}

} // namespace

Particle::Particle()
{
    m_transform.SetIdentity();
    m_spawnMatrix.SetIdentity();
    m_baseMatrix.SetIdentity();
}

Particle::~Particle()
{
    ReleaseRecords();
}

// Each pointer is cleared after its delete, so a second call, such as the destructor's, finds
// nothing left to free.
void Particle::ReleaseRecords()
{
    ReleaseSwoosh();
    delete m_savedTransform;
    m_savedTransform = nullptr;
    delete m_orientation;
    m_orientation = nullptr;
    delete m_history;
    m_history = nullptr;
    delete m_sizeOffset;
    m_sizeOffset = nullptr;
    delete m_soundList;
    m_soundList = nullptr;
}

void Particle::ReleaseSwoosh()
{
    // The trail keeps its segments until they age out.
    if (m_swoosh && m_manager && m_manager->m_swooshManager)
        m_manager->m_swooshManager->Detach(m_swoosh);
    m_swoosh = nullptr;
}

void Particle::SetSourceActor(Actor* actor)
{
    m_sourceActor = actor;
}

void Particle::SetGroup(Actor* actor)
{
    SetSourceActor(actor);
    SetGroupActor(actor);
}

// The manager keeps the group actor under the root, so a call on any particle of the tree sets it
// for the whole tree.
void Particle::SetGroupActor(Actor* actor)
{
    Particle* root = Root();
    if (root->m_manager)
        root->m_manager->SetGroupActor(root, actor);
}

Actor* Particle::GetGroupActor()
{
    Particle* root = Root();
    return root->m_manager ? root->m_manager->GetGroupActor(root) : nullptr;
}

void Particle::OnKilled() {}

void Particle::Reserved() {}

int32_t Particle::GetKind()
{
    return 1;
}

void Particle::Kill()
{
    Free();
}

void Particle::Free()
{
    ParticleManager* manager = m_manager;
    // Unlinking still reads the parent, the siblings and the manager, so it has to be done before
    // the slot is handed back; nothing may touch the particle after that.
    Unlink();
    manager->GetAllocator().FreeParticle(this);
}

void Particle::ReapChildren() {}

int32_t Particle::GetLiveChildCount()
{
    return 0;
}

int32_t Particle::GetEmittedCount()
{
    return 0;
}

// Passes the question up the parent chain; a root that keeps this version has no owner to give.
Actor* Particle::GetOwnerActor()
{
    return m_parent ? m_parent->GetOwnerActor() : nullptr;
}

Actor* Particle::GetAttachedObject()
{
    return nullptr;
}

int32_t Particle::IsAttachFollowing()
{
    return 0;
}

SoundVoice* Particle::PlaySound(const SoundRef& sound, int32_t key)
{
    // Made at the first sound, so a silent particle has no list and Update skips its sound step.
    if (!m_soundList)
        m_soundList = new ActorSoundList();
    return m_soundList->Play(sound, int8_t(key), true);
}

// Takes ownership: the list is deleted when another replaces it or when the records are released.
void Particle::SetSoundList(ActorSoundList* list)
{
    delete m_soundList;
    m_soundList = list;
}

// Sets the particle up from a spawn record, whose definition must not be null. The parent and the
// manager are stored early because the depth, gravity, alignment and follow flags below are worked
// out from them.
void Particle::Init(const ParticleSpawnRecord& record)
{
    m_flags |= PF_ALIVE;
    m_definition = record.m_definition;
    m_manager = record.m_manager;
    ParticleDefinition& d = *m_definition;
    // Balanced by the decrement in Unlink.
    ++d.m_liveCount;
    SetSourceActor(record.m_handle.m_sourceActor);

    m_parent = record.m_parent;
    if (m_parent) {
        m_depth = uint16_t(m_parent->m_depth + 1);
        // The cast holds only if the parent really is an emitter; EffectDefinition::Spawn forces
        // that for particles with siblings.
        static_cast<ParticleEmitter*>(m_parent)->AddChild(this);
    } else {
        m_depth = 0;
    }
    m_spawnTime = record.m_time;
    SetIndex(record.m_index);

    m_timeRate = d.m_timeRate + Random(d.m_timeRateVariance);
    if (d.HasFlag(PDF_LIMITED_LIFE))
        m_lifeTime = d.m_lifetime + Random(d.m_lifetimeVariance);
    else
        m_lifeTime = kUnlimitedLife;

    if (record.m_hasTransform) {
        m_flags |= PF_HAS_SPAWN_MATRIX;
        m_spawnMatrix = record.m_transform;
    } else {
        m_flags &= ~PF_HAS_SPAWN_MATRIX;
    }
    if (record.m_relativeToParent)
        m_flags |= PF_RELATIVE_TO_PARENT;
    else
        m_flags &= ~PF_RELATIVE_TO_PARENT;

    // Only kinematic particles are moved by velocity and spin; the others get their transform from
    // formulas on every update.
    if (d.HasFlag(PDF_KINEMATIC)) {
        m_position = Vec3{0.0f, 0.0f, 0.0f};
        m_rotation.x = d.m_rotation.x + Random(d.m_rotationVariance.x);
        m_rotation.y = d.m_rotation.y + Random(d.m_rotationVariance.y);
        m_rotation.z = d.m_rotation.z + Random(d.m_rotationVariance.z);
        m_angularVelocityX = d.m_spin.x + Random(d.m_spinVariance.x);
        m_angularVelocityY = d.m_spin.y + Random(d.m_spinVariance.y);
        m_angularVelocityZ = d.m_spin.z + Random(d.m_spinVariance.z);
        m_velocity.x = d.m_velocity.x + Random(d.m_velocityVariance.x);
        m_velocity.y = d.m_velocity.y + Random(d.m_velocityVariance.y);
        m_velocity.z = d.m_velocity.z + Random(d.m_velocityVariance.z);
        m_acceleration = d.m_acceleration;
    }

    m_weight = d.m_weight + Random(d.m_weightVariance);
    // Variance can push the weight below zero, which would turn gravity round.
    if (m_weight < 0.0f)
        m_weight = 0.0f;
    const float g = d.HasFlag(PDF_MANAGER_GRAVITY) ? m_manager->m_gravity : kDefaultGravity;
    float gravity = d.m_gravityScale * g;
    const float s = d.m_gravityScaleVariance;
    // The sign is dropped so that the random range runs from low to high. With a scale of 1, a
    // variance of 0.5 and a draw of 0.2, gravity is 1.2 g before the weight is applied.
    if (s != 0.0f)
        gravity += Random(s < 0.0f ? -s : s) * g;
    m_gravity = gravity * m_weight;

    Vec3 offset{0.0f, 0.0f, 0.0f};
    bool drawn = false;
    const float* variance = &d.m_startScaleVariance.x;
    float* offsets = &offset.x;
    // Walks the vectors as three floats in a row. The offset is stored only if some axis varies,
    // so most plain sizes need no allocation.
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (variance[axis] != 0.0f) {
            offsets[axis] = Random(variance[axis]);
            drawn = true;
        }
    }
    delete m_sizeOffset;
    m_sizeOffset = nullptr;
    if (drawn) {
        m_sizeOffset = new Vec3(offset);
        m_size = d.m_startScale + offset;
    } else {
        m_size = d.m_startScale;
    }

    if (d.m_count > 0) {
        m_flags |= PF_COPY_MODE;
        delete m_savedTransform;
        m_savedTransform = new Matrix(m_transform);
    }
    if (d.m_alignment == kAlignDir) {
        // A record left from an earlier Init is deleted first, so running Init again does not leak
        // it.
        delete m_orientation;
        m_orientation = new ParticleOrientation();
    } else if (d.m_alignment == kAlignCollide && (m_flags & PF_HAS_SPAWN_MATRIX)) {
        float pitch = 0.0f;
        float yaw = 0.0f;
        // Update skips all movement for this alignment, so the facing from the collision normal
        // and the position from the spawn matrix stay as they are set here.
        m_manager->m_collisionNormal.ToPitchYaw(&pitch, &yaw);
        const float roll = d.HasFlag(PDF_KINEMATIC) ? m_rotation.z : 0.0f;
        m_transform.SetRotationXYZ(Vec3{pitch, yaw, roll});
        m_transform.m[3][0] = m_spawnMatrix.m[3][0];
        m_transform.m[3][1] = m_spawnMatrix.m[3][1];
        m_transform.m[3][2] = m_spawnMatrix.m[3][2];
    } else if (d.m_alignment == kAlignParentsAlign) {
        delete m_orientation;
        m_orientation = new ParticleOrientation();
        InitParentsAlign();
    }
    if (d.m_trailLength > 0) {
        delete m_history;
        m_history = new ParticleHistory();
    }

    // Worked out after the parent and the relative flag are known. PF_FOLLOWS sums up the other
    // two, and Update looks at the parent first when both are set.
    m_flags &= ~(PF_FOLLOWS | PF_FOLLOWS_ATTACHMENT | PF_FOLLOWS_PARENT);
    if (m_parent && (m_flags & PF_RELATIVE_TO_PARENT))
        m_flags |= PF_FOLLOWS_PARENT;
    if (GetAttachedObject() && IsAttachFollowing())
        m_flags |= PF_FOLLOWS_ATTACHMENT;
    if (m_flags & (PF_FOLLOWS_ATTACHMENT | PF_FOLLOWS_PARENT))
        m_flags |= PF_FOLLOWS;

    m_previousT = 0.0f;
    m_textureFrame = -1;
    m_lastRawFrame = -1;
}

// The longer side times the root of two reaches the corner of a square, and z scales the whole: a
// size of (2, 1, 1) gives about 2.83.
float Particle::CullRadius() const
{
    const float side = m_size.x > m_size.y ? m_size.x : m_size.y;
    return side * 1.4142f * m_size.z;
}

// Advances the particle to the given time. The first call only places it and takes its colour;
// culling, death, integration, collision and history start with the second, once PF_INITIALISED is
// set.
void Particle::Update(float time)
{
    ParticleDefinition& d = *m_definition;
    const bool wasInitialised = (m_flags & PF_INITIALISED) != 0;
    m_flags &= ~PF_UPDATED;
    if (!IsAlive())
        return;

    // A culled particle returns before PF_UPDATED is set, so it is neither aged nor tested for
    // death, and PrepareRender leaves it out. With PDF_DRAW_DISTANCE the distance test waits for
    // PrepareRender, so the particle goes on living out of range.
    if (!d.HasFlag(PDF_DRAW_DISTANCE) && m_manager->m_culling && wasInitialised) {
        const Vec3 here = GetPosition();
        if (d.m_minDrawDistance != 0.0f || d.m_maxDrawDistance != 0.0f) {
            // The limits are compared with the squared distance: a limit of 100 is reached 10
            // units away. A maximum of 0 means no far limit.
            const float d2 = (here - m_manager->GetCameraPosition()).LengthSquared();
            if (d2 < d.m_minDrawDistance || (d.m_maxDrawDistance > 0.0f && d2 > d.m_maxDrawDistance))
                return;
        }
        if (m_manager->m_world && m_manager->m_world->currentCamera && !d.HasFlag(PDF_MESH)
            && m_manager->SphereOutsideFrustum(here, CullRadius()))
            return;
    }

    m_flags |= PF_UPDATED;
    ++m_manager->m_updatedCount;
    if (d.m_trailLength > 0 && m_history)
        ++m_history->m_updateCounter;
    m_age = time - m_spawnTime;
    if (m_age < 0.0f)
        m_age = 0.0f;
    // Marks the formula time as not worked out for this update; it is computed near the end if
    // nothing has needed it by then.
    m_t = -1.0f;

    // Has to follow the new age and the reset of m_t, since a lifetime is measured against one or
    // the other.
    if (wasInitialised && CheckDeath())
        return;

    m_flags &= ~PF_ALPHA_DONE;
    if (!d.HasFlag(PDF_NOT_DRAWN))
        m_flags &= ~PF_COLOUR_DONE;
    m_roll = 0.0f;

    if (d.m_alignment != kAlignCollide) {
        const bool kinematic = d.HasFlag(PDF_KINEMATIC);
        bool valid = false;
        if (!kinematic) {
            valid = UpdateFormulaTransform();
            if (d.m_count > 0 && !(m_flags & PF_COPY_MODE)) {
                m_previousPosition = GetPosition();
                return;
            }
        } else if (wasInitialised) {
            // Motion is integrated in the frame of whatever the particle follows: the parent's
            // transform, the attachment's full matrix, or just its position when
            // GetAttachTransform answers false.
            if (m_flags & PF_FOLLOWS_PARENT) {
                Integrate(GetT(), &m_parent->m_transform, nullptr);
            } else if (m_flags & PF_FOLLOWS_ATTACHMENT) {
                Matrix attachMatrix;
                Vec3 attachPosition{0.0f, 0.0f, 0.0f};
                Particle* root = Root();
                if (!root->GetAttachedObject()) {
                    // Once the attached object is gone the particle stops following and moves
                    // freely from then on.
                    m_flags &= ~PF_FOLLOWS_ATTACHMENT;
                    Integrate(GetT(), nullptr, nullptr);
                } else if (m_manager->GetAttachTransform(
                               static_cast<ParticleEmitter*>(root)->m_attachment, &attachPosition, &attachMatrix)) {
                    Integrate(GetT(), &attachMatrix, nullptr);
                } else {
                    Integrate(GetT(), nullptr, &attachPosition);
                }
            } else {
                Integrate(GetT(), nullptr, nullptr);
            }
            // Integration can end the particle, and a dead one must not be composed or drawn any
            // further.
            if (!IsAlive())
                return;
        }
        // Formula particles are composed afresh on every update. A kinematic one is composed only
        // the first time, since afterwards Integrate has already moved it.
        if (!(kinematic && wasInitialised)) {
            if (m_flags & PF_FOLLOWS_PARENT)
                ComposeOnParent(&valid, m_parent->m_transform);
            else if (m_flags & PF_FOLLOWS_ATTACHMENT)
                ComposeOnAttachment(&valid);
            else
                ComposeTransform(&valid);
            if (!kinematic && m_gravity != 0.0f)
                ApplyFormulaGravity(GetT(), &valid);
        }
    }

    if (d.HasFlag(PDF_SCALE_CHANGES))
        UpdateSize();
    m_flags &= ~PF_SIZE_APPLIED;

    if (wasInitialised) {
        const bool transformDriven = !d.HasFlag(PDF_KINEMATIC)
            || ((m_flags & PF_FOLLOWS) && (m_flags & PF_START_FRAME_TAKEN));
        if (transformDriven && TestTransformCollision())
            return;
        if (d.m_alignment == kAlignDir && m_orientation) {
            // Must read the previous position before it is overwritten further down, or the
            // direction would have no distance to work from.
            m_orientation->m_sampledPosition = m_previousPosition;
            m_orientation->m_hasSample = 1;
        }
        if (d.m_count == 0 && d.m_trailLength > 0)
            RecordHistory();
        m_flags &= ~PF_FRAME_DONE;
    } else {
        if (!d.HasFlag(PDF_NOT_DRAWN))
            UpdateColour();
        m_flags |= PF_INITIALISED;
    }

    if (d.m_count > 0 && (m_flags & PF_COPY_MODE) && m_savedTransform)
        *m_savedTransform = m_transform;
    if (m_t == -1.0f)
        ComputeT();
    // Both previous values are taken only now that the transform is final, ready for the next
    // update.
    m_previousT = m_t;
    m_previousPosition = GetPosition();
    // The trail is given the addresses of the position, roll and size, not their values, so it
    // must be detached before the particle goes; SetAlive and ReleaseRecords both do that through
    // ReleaseSwoosh.
    if (!d.m_swooshName.IsEmpty() && !m_swoosh && m_manager->m_swooshManager)
        m_swoosh = m_manager->m_swooshManager->CreateSwoosh(
            d.m_swooshName.CStr(), &m_previousPosition, &m_roll, &m_size, time, GetOwnerActor());

    if (d.m_alignment == kAlignDir && m_orientation)
        UpdateDirection();
    // Fired at the end of the first update, so the links see a particle that already has its
    // place, size and colour.
    if (!wasInitialised && d.m_links.Count() > 0)
        d.m_links.FireCauseAtPoint(kCauseSetup, GetWorld(), this, nullptr);
    if (m_soundList) {
        Level* world = GetWorld();
        Actor* listener = world && world->GetListenerCount() > 0 ? world->GetListener(0) : nullptr;
        m_soundList->UpdateForParticles(listener, GetPosition(), m_velocity);
    }
}

// Answers true when the particle has been told to finish, even if it stays on to wait for its
// children; Update stops in both cases.
bool Particle::CheckDeath()
{
    ParticleDefinition& d = *m_definition;
    if (m_flags & PF_FINISHING) {
        Finish();
        return true;
    }
    // An emitter that must emit at least once does not expire before it has, however old it is.
    const bool waits = IsEmitter() && static_cast<ParticleEmitter*>(this)->m_emitterDefinition
        && d.HasFlag(PDF_WAIT_FOR_FIRST_EMISSION) && GetEmittedCount() == 0;
    if (!waits && d.HasFlag(PDF_LIMITED_LIFE)) {
        // The lifetime is measured in formula time instead of seconds since the spawn.
        const bool byT = d.HasFlag(PDF_LIFE_BY_FORMULA_TIME);
        if ((!byT && m_lifeTime < m_age) || (byT && m_lifeTime < GetT())) {
            Finish();
            return true;
        }
    }
    if ((m_flags & PF_SUB_EMITTER) && static_cast<SubParticleEmitter*>(this)->m_capacity <= 0)
        SetAlive(false);
    return false;
}

// Death is handled once: a second call finds the flag already clear and returns. Reviving sets the
// flag and nothing else.
void Particle::SetAlive(bool alive)
{
    if (alive) {
        m_flags |= PF_ALIVE;
        return;
    }
    if (!IsAlive())
        return;
    ReleaseSwoosh();
    // Cleared before the links fire, so a link that kills this particle again returns at once
    // instead of recursing.
    m_flags &= ~PF_ALIVE;
    NoteDeath();
    if (m_definition && m_definition->m_links.Count() > 0)
        m_definition->m_links.FireCauseAtPoint(kCauseDied, GetWorld(), this, nullptr);
    OnKilled();
}

// Marks every ancestor up to the root, so a walk down from the root can tell which branches hold a
// death.
void Particle::NoteDeath()
{
    for (Particle* p = m_parent; p; p = p->m_parent)
        p->m_flags |= PF_DEATH_BELOW;
    if (m_manager)
        m_manager->NoteDeath();
}

// Ends the particle, unless it is an emitter that waits for children and still has some. That one
// stays alive but undrawn under PF_FINISHING, and CheckDeath calls this again on each update until
// both counts are 0.
void Particle::Finish()
{
    if (IsEmitter() && m_definition->HasFlag(PDF_WAIT_FOR_CHILDREN)) {
        auto* self = static_cast<ParticleEmitter*>(this);
        if (self->m_liveChildCount > 0 || self->m_liveEmittedCount > 0) {
            for (Particle* child = self->m_firstChild; child; child = child->m_nextSibling) {
                // Child emitters are told to finish too; plain children live out their own time.
                if (child->IsEmitter())
                    child->Finish();
            }
            m_flags |= PF_FINISHING;
            return;
        }
    }
    SetAlive(false);
}

void Particle::Unlink()
{
    // Only the freeing operations unlink: the slot is about to be reused.
    if (m_flags & PF_WATCHED)
        ParticleRef::ForgetParticle(this);
    if (m_parent) {
        auto* parent = static_cast<ParticleEmitter*>(m_parent);
        if (m_flags & PF_EMITTED)
            --parent->m_liveEmittedCount;
        parent->m_liveChildCount = parent->GetLiveChildCount() - 1;
        // Relies on m_nextSibling, so the sibling links are cleared only at the very end.
        if (parent->m_firstChild == this)
            parent->m_firstChild = m_nextSibling;
    }
    if (m_definition)
        --m_definition->m_liveCount;
    m_manager->Unlink(this);
    if (m_previousSibling)
        m_previousSibling->m_nextSibling = m_nextSibling;
    if (m_nextSibling)
        m_nextSibling->m_previousSibling = m_previousSibling;
    m_previousSibling = m_nextSibling = nullptr;
}

void Particle::AddVelocity(const Vec3& v)
{
    m_velocity += v;
}

// Reaches the direct children only, unlike SetFlagsWithChildren, which goes down the whole tree.
void Particle::AddVelocityWithChildren(const Vec3& v)
{
    AddVelocity(v);
    if (!IsEmitter())
        return;
    for (Particle* child = static_cast<ParticleEmitter*>(this)->m_firstChild; child; child = child->m_nextSibling)
        child->AddVelocity(v);
}

void Particle::SetHidden(bool hidden)
{
    SetFlagsWithChildren(PF_HIDDEN, hidden);
}

uint32_t Particle::s_hiddenViewMarks = 0;

void Particle::SetViewMarks(uint32_t marks, bool on)
{
    // Masked so that a caller cannot change flags outside the view marks.
    SetFlagsWithChildren(marks & PF_VIEW_MARKS, on);
}

void Particle::SetFlagsWithChildren(uint32_t flags, bool on)
{
    if (on)
        m_flags |= flags;
    else
        m_flags &= ~flags;
    if (!IsEmitter())
        return;
    for (Particle* child = static_cast<ParticleEmitter*>(this)->m_firstChild; child; child = child->m_nextSibling)
        child->SetFlagsWithChildren(flags, on);
}

Level* Particle::GetWorld() const
{
    return m_manager ? m_manager->m_world : nullptr;
}

Actor* Particle::GetRootOwner()
{
    Particle* root = Root();
    return root->IsEmitter() ? static_cast<ParticleEmitter*>(root)->m_attachment.m_owner : nullptr;
}

void Particle::SetRootOwner(Actor* owner)
{
    Particle* root = Root();
    if (root->IsEmitter())
        static_cast<ParticleEmitter*>(root)->m_attachment.m_owner = owner;
}

// A direction-aligned particle answers with the third row of its orientation, a free kinematic one
// with its velocity. Anything else, or a vector too short to normalise, gives false and leaves the
// output alone.
bool Particle::GetDirection(Vec3* out)
{
    Vec3 v;
    if (m_definition->m_alignment == kAlignDir && m_orientation && !m_orientation->m_noDirectionYet)
        v = Vec3{m_orientation->m_matrix.m[2][0], m_orientation->m_matrix.m[2][1], m_orientation->m_matrix.m[2][2]};
    else if (m_definition->HasFlag(PDF_KINEMATIC) && !(m_flags & PF_FOLLOWS))
        v = m_velocity;
    else
        return false;
    if (!v.TryNormalize())
        return false;
    *out = v;
    return true;
}

void Particle::PrepareRender()
{
    ParticleDefinition& d = *m_definition;
    if (!IsAlive() || !(m_flags & PF_INITIALISED) || d.HasFlag(PDF_NOT_DRAWN) || (m_flags & PF_FINISHING)
        || IsHiddenNow())
        return;
    if (d.m_alignment == kAlignDir && (!m_orientation || !m_orientation->m_hasSample))
        return;
    if (!d.HasFlag(PDF_MESH) && m_manager->SphereOutsideFrustum(GetPosition(), CullRadius()))
        return;
    // Not updated this time, usually because Update culled it, so its age and colours are out of
    // date.
    if (!(m_flags & PF_UPDATED))
        return;
    if (d.HasFlag(PDF_DRAW_DISTANCE) && (d.m_minDrawDistance != 0.0f || d.m_maxDrawDistance != 0.0f)) {
        const float d2 = (GetPosition() - m_manager->GetCameraPosition()).LengthSquared();
        if (d2 < d.m_minDrawDistance || (d.m_maxDrawDistance > 0.0f && d2 > d.m_maxDrawDistance))
            return;
    }
    if (d.m_count == 0) {
        EmitRenderItem(m_transform);
        if (d.m_trailLength > 0 && m_history) {
            for (Matrix& ghost : m_history->m_transforms)
                EmitRenderItem(ghost);
        }
        return;
    }

    // Copies: transform and properties of each index, nothing that could
    // end, spawn or free anything while the draw list is walked.
    m_flags &= ~PF_COPY_MODE;
    // Each copy overwrites the transform, index and size, so the particle's own are kept here and
    // put back after the loop.
    const Matrix keptTransform = m_transform;
    const int32_t keptIndex = m_index;
    const Vec3 keptSize = m_size;
    ParticleRenderList* list = m_manager->m_renderList;
    for (int32_t i = 0; i < d.m_count; ++i) {
        // Stops at the first copy that does not fit; the overflow is counted once, not for every
        // copy left out.
        if (list && list->FreeItems() <= 2) {
            ++m_manager->m_overflowCount;
            break;
        }
        SetIndex(i);
        // Age plus spawn time gives back the time of the last update, so every copy is worked out
        // for the same moment.
        UpdateCopy(m_age + m_spawnTime);
        m_manager->m_copyPass = true;
        EmitRenderItem(m_transform);
        m_manager->m_copyPass = false;
    }
    m_flags |= PF_COPY_MODE;
    m_transform = keptTransform;
    m_previousPosition = GetPosition();
    SetIndex(keptIndex);
    m_size = keptSize;
}

void Particle::UpdateCopy(float time)
{
    ParticleDefinition& d = *m_definition;
    m_age = time - m_spawnTime;
    if (m_age < 0.0f)
        m_age = 0.0f;
    m_t = -1.0f;
    // Colour, alpha and frame are marked as not done so that each copy gets its own values for its
    // index.
    m_flags &= ~(PF_ALPHA_DONE | PF_FRAME_DONE);
    if (!d.HasFlag(PDF_NOT_DRAWN))
        m_flags &= ~PF_COLOUR_DONE;
    m_roll = 0.0f;
    // A copy's update ends with its transform: its size is the particle's own.
    if (d.m_alignment != kAlignCollide && !d.HasFlag(PDF_KINEMATIC))
        UpdateFormulaTransform();
    m_flags &= ~PF_SIZE_APPLIED;
}

void Particle::EmitRenderItem(const Matrix& transform)
{
    ParticleDefinition& d = *m_definition;
    ParticleManager& manager = *m_manager;
    ParticleRenderList* list = manager.m_renderList;
    // Counted before the checks below, so the total includes items that are dropped for lack of
    // room or for being transparent.
    ++manager.m_renderItemCount;
    if (d.m_count > 0)
        ++manager.m_copyItemCount;
    if (!list || list->FreeItems() <= 2) {
        ++manager.m_overflowCount;
        return;
    }
    if (!(m_flags & PF_COLOUR_DONE))
        UpdateColour();
    if (!(m_flags & PF_ALPHA_DONE))
        UpdateAlpha();
    // Tested only after alpha is up to date, and before an item is taken, so invisible particles
    // use no room in the list.
    if (m_colour[3] == 0)
        return;

    if (d.HasFlag(PDF_MESH)) {
        // A scaled copy: a COLLIDE particle keeps its transform from frame to
        // frame and ghosts are older transforms, so scaling in place would
        // compound the size or miss the ghosts.
        Matrix scaled = transform;
        m_flags |= PF_SIZE_APPLIED;
        if (m_size.x != 1.0f || m_size.y != 1.0f || m_size.z != 1.0f)
            scaled.PreScale(m_size);
        ParticleRenderItem* item = list->TakeItem();
        item->m_flags = uint8_t(d.m_blend & 7) | kRenderItemMesh;
        item->m_colour = ParticleRenderList::PackColour(m_colour);
        item->m_particle = this;
        GetRenderMatrix(&item->m_transform, scaled);
        list->AddMesh(item);
        return;
    }

    const int32_t frame = GetTextureFrame();
    if (frame < 0) {
        LogPrintf("settexindexerror 2\n");
        return;
    }
    // Added in 64 bits so that a large first texture cannot overflow. The slot is checked before
    // an item is taken, so a bad one costs no room.
    const int64_t slot = int64_t(frame) + d.m_firstTexture;
    if (!list->IsTextureSlot(slot)) {
        list->ReportBadSlot(&d);
        return;
    }
    ParticleRenderItem* item = list->TakeItem();
    item->m_flags = uint8_t(d.m_blend & 7);
    item->m_colour = ParticleRenderList::PackColour(m_colour);
    item->m_particle = this;
    BuildQuad(item, transform);
    list->AddToChain(item, int32_t(slot));
}

void Particle::RecordHistory()
{
    ParticleDefinition& d = *m_definition;
    List<Matrix>& transforms = m_history->m_transforms;
    // Drops the oldest transforms, which sit at the back, if the definition's trail length has
    // become shorter.
    while (transforms.Count() > size_t(d.m_trailLength))
        transforms.RemoveNode(transforms.Last());
    // An interval of 0 records every update.
    const int32_t interval = d.m_trailInterval;
    // An interval of 3 records at counts 3, 6 and 9. The counter moves only in updates that are
    // not culled.
    if (interval <= 1 || m_history->m_updateCounter % interval == 0) {
        // Makes room first, so the list never holds more than the trail length.
        if (transforms.Count() >= size_t(d.m_trailLength))
            transforms.RemoveNode(transforms.Last());
        transforms.PushFront(m_transform);
    }
}
