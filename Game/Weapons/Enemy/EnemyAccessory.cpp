#include "Game/Weapons/Enemy/EnemyAccessory.h"

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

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
    if (m_dropped)
        return;
    if (owner->alive && !alive)
        SetAlive(true);
    if (m_bone < 0)
        return;
    Matrix bone;
    owner->GetHotPointMatrix(m_bone, bone);
    worldMatrix = bone;
    inverseWorldMatrix = bone;
    inverseWorldMatrix.InvertAffine();
    position = Vec3{bone.m[3][0], bone.m[3][1], bone.m[3][2]};
    transformDirty = 0;
}

void EnemyAccessory::Drop()
{
    if (m_dropped)
        return;
    if (Actor* owner = GetOwner())
        SetScaleVector(owner->scale);
    m_dropped = 1;
    SetCollidable(true);
    SetGravity(1.0f);
    SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
    if (PhysicsBody* body = GetPhysicsBody())
        body->SetMass(kDropMass);
    m_dropSoundPending = 1;
}

void EnemyAccessory::Reattach()
{
    m_dropped = 0;
    m_dropSoundPending = 0;
    SetCollidable(false);
    SetGravity(0.0f);
    if (physics)
        physics->SetMass(0.0f);
}

int32_t EnemyAccessory::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    const int32_t result = Actor::OnCollision(other, contact, state);
    // A knocked-off accessory stops spinning and its tilt settles as it
    // lands.
    if (Vec3* spin = GetExtrasFirst())
        *spin = Vec3{0.0f, 0.0f, 0.0f};
    GetEulerAngles().x *= 0.7f;
    if (m_dropSoundPending && contact && contact->m_surfaceType && other && (other->category & 0x2)) {
        if (PlaySound(m_dropSound, 0) && sounds)
            sounds->SetSwitchByRef(m_dropSound, uint32_t(contact->m_surface));
        m_dropSoundPending = 0;
    }
    return result;
}
