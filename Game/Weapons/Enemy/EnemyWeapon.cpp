/*
 * Runs a weapon carried by a creature: it rides the owner's hand or holster point, fires at a
 * target and then waits out a reload. Fire builds one muzzle matrix, picks the shot and flash
 * names, spawns both, plays the sound and enters "Reload", whose update returns the weapon to
 * "Idle". Fire does not test the state itself, so the pace of fire rests on the caller asking
 * IsIdle first. Dropping stops both firing and riding until PickUp.
 */
#include "Game/Weapons/Enemy/EnemyWeapon.h"

#include <cstddef>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Weapons/Enemy/DroppedGear.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"

const ClassInfo EnemyWeapon::s_classInfo = {&Actor::s_classInfo};

namespace {

// Row 3 of a matrix holds its position.
Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Offsets count from the start of Keys, not of the weapon, so the table must be read into m_keys
// as ReadProperty does.
#define FIELD(member) int32_t(offsetof(EnemyWeapon::Keys, member))
const PropertyTableRow kTable[] = {
    {"ewPartName", PropertyReader::kString, FIELD(shotName), nullptr},
    {"ewFlashName", PropertyReader::kString, FIELD(flashName), nullptr},
    {"ewAltPartName", PropertyReader::kString, FIELD(alternativeShotName), nullptr},
    {"ewSecPartName", PropertyReader::kString, FIELD(secondaryShotName), nullptr},
    {"ewSecFlashName", PropertyReader::kString, FIELD(secondaryFlashName), nullptr},
    {"ewReloadTime", PropertyReader::kFloat, FIELD(reloadTime), nullptr},
    {"ewSecReloadTime", PropertyReader::kFloat, FIELD(secondaryReloadTime), nullptr},
    {"ewThrowDist", PropertyReader::kFloat, FIELD(throwDistance), nullptr},
    {"ewAltChance", PropertyReader::kByte, FIELD(alternativeChance), nullptr},
    {"ewFlashChance", PropertyReader::kByte, FIELD(flashChance), nullptr},
    {"ewMinFires", PropertyReader::kByte, FIELD(minFires), nullptr},
    {"ewMaxFires", PropertyReader::kByte, FIELD(maxFires), nullptr},
    {"ewSecMinFires", PropertyReader::kByte, FIELD(secondaryMinFires), nullptr},
    {"ewSecMaxFires", PropertyReader::kByte, FIELD(secondaryMaxFires), nullptr},
    {"ewModVel", PropertyReader::kBoolByte, FIELD(scaleSpeed), nullptr},
    {"ewHoldDown", PropertyReader::kBoolByte, FIELD(holdDown), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// The state rows call the weapon's operations, so that a derived weapon
// changes a state by overriding them.
void EnterIdleRow(Actor* actor)
{
    static_cast<EnemyWeapon*>(actor)->EnterIdle();
}

void EnterReloadRow(Actor* actor)
{
    static_cast<EnemyWeapon*>(actor)->ResetReload();
}

void UpdateReloadRow(Actor* actor, float dt)
{
    static_cast<EnemyWeapon*>(actor)->UpdateReload(dt);
}

void ExitReloadRow(Actor* actor)
{
    static_cast<EnemyWeapon*>(actor)->ExitReload();
}

// Only "Reload" has work on update; the row with a null name closes the table.
const ModeTableRow kStates[] = {
    {EnemyWeapon::kStateIdle, "Idle", EnterIdleRow, nullptr, nullptr, 0, 0, nullptr},
    {EnemyWeapon::kStateReload, "Reload", EnterReloadRow, UpdateReloadRow, ExitReloadRow, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain kStateChain = {kStates, nullptr};

// An owner without a mode state reads as 0, which is not taken for Limbo.
int32_t OwnerStateId(Actor* owner)
{
    return owner->modeState ? owner->modeState->modeId : 0;
}

} // namespace

EnemyWeapon::EnemyWeapon(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
}

EnemyWeapon::~EnemyWeapon() = default;

const ClassInfo* EnemyWeapon::GetClassInfo() const
{
    return &s_classInfo;
}

const PropertyTableRow* EnemyWeapon::Table()
{
    return kTable;
}

bool EnemyWeapon::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_keys, kTable))
        return true;
    // A sound text that does not parse leaves the reference as it was.
    String text;
    // Stays null when none of the three sound keys matched, which passes the property on to the
    // base.
    SoundRef* sound = nullptr;
    if (reader.ReadKeyedString("DropSound", text))
        sound = &m_dropSound;
    else if (reader.ReadKeyedString("PrimarySound", text))
        sound = &m_primarySound;
    else if (reader.ReadKeyedString("SecondarySound", text))
        sound = &m_secondarySound;
    if (!sound)
        return Actor::ReadProperty(reader);
    sound->Parse(text.CStr());
    return true;
}

void EnemyWeapon::Initialise()
{
    Actor::Initialise();
    SetMode0(kStateIdle);
    // Looked up once and kept as an index; -1 when the type or the point is missing, and
    // MuzzlePoint then has the weapon's own position to fall back on.
    m_shootPoint = int16_t(type ? type->FindHotPoint("ShootPoint") : -1);
    m_dropped = 0;
    m_atHolster = 0;
    SetCollidable(false);
}

const ModeTableRow* EnemyWeapon::GetModeTable()
{
    return kStates;
}

const ModeTableChain* EnemyWeapon::GetModeTableChain()
{
    return &kStateChain;
}

char* EnemyWeapon::AppendDebugText(char* buffer, int32_t)
{
    if (buffer)
        buffer[0] = '\0';
    return buffer;
}

void EnemyWeapon::EnterIdle() {}

void EnemyWeapon::ResetReload()
{
    m_reloadElapsed = 0.0f;
}

void EnemyWeapon::UpdateReload(float dt)
{
    m_reloadElapsed += dt;
    // The time must be exceeded, not just reached: with a reload of 2 and steps of 0.5, the fourth
    // update gives 2.0 and waits, the fifth gives 2.5 and ends it.
    if (m_reloadElapsed > m_keys.reloadTime)
        SetMode0(kStateIdle);
}

void EnemyWeapon::ExitReload() {}

void EnemyWeapon::Update(float dt)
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
    if (OwnerStateId(owner) == kOwnerLimbo) {
        // Only an EnemyAI keeps a weapon list, and it has to let go before the weapon is
        // destroyed.
        if (EnemyAI* ai = AsEnemyAI(owner))
            ai->RemoveWeapon(this);
        Destroy();
    }
}

int32_t EnemyWeapon::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    int32_t result = Actor::OnCollision(other, contact, state);
    if (m_dropSoundPending && DroppedGear::Land(*this, m_dropSound, other, contact))
        m_dropSoundPending = 0;
    return result;
}

// A negative hand point leaves the weapon unplaced, since FollowOwner returns before reading
// either point. A negative holster point only rules out holstering.
void EnemyWeapon::AttachTo(Actor* owner, int32_t handBone, int32_t holsterBone)
{
    m_owner.Set(owner);
    m_handBone = int16_t(handBone);
    m_holsterBone = int16_t(holsterBone);
    if (owner)
        SetScaleVector(owner->scale);
}

void EnemyWeapon::FollowOwner()
{
    Actor* owner = GetOwner();
    if (!owner) {
        Destroy();
        return;
    }
    // Done before the dropped test, so a weapon lying loose is revived with its owner too, unlike
    // an accessory.
    if (owner->alive && !alive)
        SetAlive(true);
    if (m_dropped || m_handBone < 0)
        return;
    Matrix bone;
    if (m_atHolster) {
        owner->GetHotPointMatrix(m_holsterBone, bone);
        // The holster point needs an extra turn about Z that the hand point does without.
        bone.PostRotateZ(kHolsterTurn);
    } else {
        owner->GetHotPointMatrix(m_handBone, bone);
    }
    DroppedGear::RideBone(*this, bone);
}

void EnemyWeapon::UseHolsterPoint()
{
    // Without a holster point the weapon stays in the hand, which keeps FollowOwner from asking
    // for a point of -1.
    if (m_holsterBone >= 0)
        m_atHolster = 1;
}

void EnemyWeapon::UseHandPoint()
{
    m_atHolster = 0;
}

bool EnemyWeapon::IsIdle() const
{
    return modeState && modeState->modeId == kStateIdle;
}

void EnemyWeapon::Drop()
{
    // A repeated drop would stop the falling weapon and arm its landing sound again.
    if (m_dropped)
        return;
    m_dropped = 1;
    DroppedGear::Fall(*this, GetOwner(), kDropMass);
    m_dropSoundPending = 1;
}

void EnemyWeapon::PickUp()
{
    m_dropped = 0;
    DroppedGear::Hold(*this);
}

// A hot point of -1 means the weapon's own shoot point; any other value is an index on the owner.
// If the matrix cannot be had, the position of whichever actor was asked stands in.
Vec3 EnemyWeapon::MuzzlePoint(Actor* owner, int32_t hotPoint)
{
    Matrix point;
    if (hotPoint == -1)
        return GetHotPointMatrix(m_shootPoint, point) ? Translation(point) : position;
    return owner->GetHotPointMatrix(hotPoint, point) ? Translation(point) : owner->position;
}

void EnemyWeapon::PlayAt(const SoundRef& sound, const Vec3& point)
{
    // A negative id marks a sound that was not set.
    if (sound.soundId < 0)
        return;
    SoundVoice* voice = PlaySound(sound, 0);
    // Position and range belong to a playing sound, so they can be set only after PlaySound has
    // returned a voice.
    if (voice && sounds) {
        sounds->SetPositionByVoice(voice, point);
        sounds->SetRangeByRef(sound, kSoundRange, 0);
    }
}

void EnemyWeapon::Fire(const Vec3& target, int32_t hotPoint)
{
    Actor* owner = GetOwner();
    if (m_dropped || !owner)
        return;
    const Vec3 muzzle = MuzzlePoint(owner, hotPoint);
    Matrix shot;
    shot.SetIdentity();
    shot.m[3][0] = muzzle.x;
    shot.m[3][1] = muzzle.y;
    shot.m[3][2] = muzzle.z;

    // Toward the target, but never more than 45 degrees off the owner's
    // facing or off the horizontal.
    const Vec3 d = target - muzzle;
    // Only the aim is limited here; d keeps the true offset, whose length sets the throw speed
    // further down.
    const float pitch = Clamp(d.Pitch(), -kMaxShotAngle, kMaxShotAngle);
    // The facing is the owner's yaw plus half a turn. For a yaw of 0 it is 180 degrees: a target
    // at heading 170 is 10 off and is aimed at exactly, while one at 120 is 60 off, is cut to 45
    // and gets a shot at 135. Wrapping the difference first keeps headings on either side of the
    // half-turn seam from looking almost a full turn apart.
    const float facing = owner->orientation.PeekEulerAngles().y + kPi;
    const float off = Clamp(WrapAnglePi(facing - ATan2(d.x, d.z)), -kMaxShotAngle, kMaxShotAngle);
    // The half turn goes back on because the shot, like the owner, faces along its negative Z:
    // heading 135 becomes a yaw of 315.
    shot.PostRotateY(facing - off + kPi);
    shot.PostRotateX(-pitch);

    const String* shotName = &m_keys.shotName;
    const String* flashName = &m_keys.flashName;
    // Secondary fire has its own names and never rolls for the alternative shot. In that roll a
    // chance of 0 never passes and 10 always does.
    if (m_secondary) {
        shotName = &m_keys.secondaryShotName;
        flashName = &m_keys.secondaryFlashName;
    } else if (RandomInt(1, 10) <= m_keys.alternativeChance) {
        shotName = &m_keys.alternativeShotName;
    }

    ParticleServices* particles = Particles();
    if (!shotName->IsEmpty() && particles) {
        Particle* effect = nullptr;
        if (m_keys.holdDown) {
            // A held stream is spawned on the owner's hot point instead of from the shot matrix,
            // so it takes only the limited pitch; the sideways aim is not passed on.
            effect = owner->SpawnEffect(shotName->CStr(), 3, true, false, true, false, Vec3{0.0f, 0.0f, 0.0f},
                                        Vec3{0.0f, kStreamYaw - pitch, kStreamRoll}, hotPoint, nullptr);
        } else {
            EffectSpawnRequest request;
            // The creature, not the weapon, is named as the owner of the shot.
            request.owner = owner;
            effect = particles->SpawnEffectWithTransform(level, shotName->CStr(), shot, request, nullptr);
        }
        if (effect && m_keys.scaleSpeed) {
            const float distance = d.Length();
            // With a throw distance of 20, a target 5 away gets a quarter of the speed and one at
            // 20 or beyond gets all of it. Testing for a positive distance first also avoids
            // dividing by zero.
            const float factor = m_keys.throwDistance > 0.0f && distance < m_keys.throwDistance
                                     ? distance / m_keys.throwDistance
                                     : 1.0f;
            Vec3 velocity = particles->GetVelocity(effect);
            velocity.z *= factor;
            // Forward is negative Z, so a larger value is a slower throw; capping it here keeps a
            // very near target from reducing the speed to almost nothing.
            if (velocity.z > kSlowestThrow)
                velocity.z = kSlowestThrow;
            particles->SetVelocity(effect, velocity);
        }
    }
    // The flash shares the shot's matrix and so points the same way, but it has its own roll and
    // can appear even when the shot name is empty.
    if (!flashName->IsEmpty() && particles && RandomInt(1, 10) <= m_keys.flashChance) {
        EffectSpawnRequest request;
        request.owner = owner;
        particles->SpawnEffectWithTransform(level, flashName->CStr(), shot, request, nullptr);
    }
    PlayAt(m_secondary ? m_secondarySound : m_primarySound, muzzle);
    // Reached whether or not anything was spawned, so a weapon without a shot name still goes
    // through its reload.
    SetMode0(kStateReload);
}
