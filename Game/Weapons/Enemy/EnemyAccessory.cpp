/*
 * Keeps a carried accessory in step with its owner through two paths: Update copies the owner's
 * life and ends the accessory when the owner is lost, while FollowOwner places it on the bone.
 * Drop sets the flag that stops the bone from moving it and hands it to physics; Reattach reverses
 * that. The pending flag, set by Drop and cleared by the first world landing, limits the drop
 * sound to one per drop.
 */
#include "Game/Weapons/Enemy/EnemyAccessory.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Weapons/Enemy/DroppedGear.h"
#include "Shared/World/Core/Actor/ActorModeState.h"

const ClassInfo EnemyAccessory::s_classInfo = {&Actor::s_classInfo};

EnemyAccessory::EnemyAccessory(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
}

EnemyAccessory::~EnemyAccessory() = default;

const ClassInfo* EnemyAccessory::GetClassInfo() const
{
    return &s_classInfo;
}

bool EnemyAccessory::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedBoolByte("eaDHead", &m_headGear))
        return true;
    String text;
    if (reader.ReadKeyedString("DropSound", text)) {
        // A text that does not parse leaves the reference as it was.
        m_dropSound.Parse(text.CStr());
        return true;
    }
    return Actor::ReadProperty(reader);
}

char* EnemyAccessory::AppendDebugText(char* buffer, int32_t)
{
    if (buffer)
        buffer[0] = '\0';
    return buffer;
}

void EnemyAccessory::AttachTo(Actor* owner, int32_t hotPoint)
{
    m_owner.Set(owner);
    m_bone = int16_t(hotPoint);
    if (owner)
        SetScaleVector(owner->scale);
}

void EnemyAccessory::LeaveOwner()
{
    // An owner of another kind has no accessory slot, so nothing is detached.
    if (GameActor* owner = AsGameActor(GetOwner()))
        owner->DetachAccessory(this);
}

void EnemyAccessory::Update(float dt)
{
    Actor::Update(dt);
    Actor* owner = GetOwner();
    if (!owner) {
        Destroy();
        return;
    }
    // The byte alone: the carried gear's effects and timers go on while
    // its owner lies dead; the owner revives it (FollowOwner).
    alive = owner->alive ? 1 : 0;
    if (owner->modeState && owner->modeState->modeId == kOwnerLimbo) {
        // The slot is given up before Destroy, so the owner does not go on holding an accessory
        // that is going away.
        LeaveOwner();
        Destroy();
    }
}

void EnemyAccessory::OnDied()
{
    LeaveOwner();
    Actor::OnDied();
}

void EnemyAccessory::FollowOwner()
{
    Actor* owner = GetOwner();
    if (!owner) {
        Destroy();
        return;
    }
    // Tested before the revival below, so loose gear is neither revived nor moved by its owner.
    if (m_dropped)
        return;
    if (owner->alive && !alive)
        SetAlive(true);
    if (m_bone < 0)
        return;
    Matrix bone;
    owner->GetHotPointMatrix(m_bone, bone);
    DroppedGear::RideBone(*this, bone);
}

void EnemyAccessory::Drop()
{
    // A second call must not reach Fall, which would zero the velocity in mid-fall and arm the
    // sound again.
    if (m_dropped)
        return;
    m_dropped = 1;
    DroppedGear::Fall(*this, GetOwner(), kDropMass);
    m_dropSoundPending = 1;
}

void EnemyAccessory::Reattach()
{
    m_dropped = 0;
    m_dropSoundPending = 0;
    DroppedGear::Hold(*this);
}

int32_t EnemyAccessory::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    const int32_t result = Actor::OnCollision(other, contact, state);
    // A knocked-off accessory stops spinning and its tilt settles as it
    // lands.
    if (Vec3* spin = GetExtrasFirst())
        *spin = Vec3{0.0f, 0.0f, 0.0f};
    // Every collision takes off 30 percent: a tilt of 1.0 becomes 0.7, then 0.49.
    GetEulerAngles().x *= 0.7f;
    // A contact that is not world geometry leaves the flag set, so bumping into a creature first
    // does not use up the sound.
    if (m_dropSoundPending && DroppedGear::Land(*this, m_dropSound, other, contact))
        m_dropSoundPending = 0;
    return result;
}
