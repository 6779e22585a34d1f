// The multiplayer player's body as the others see it: the collision
// spheres of standing and crouching, the flinch of a hit and the
// accessories it drops and puts back on.
#include "Game/Actors/Multiplayer/DMPlayer.h"

#include <cmath>

#include "App/Sound/ActorSoundList.h"
#include "Game/AI/BoneHooks.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Shared/System/Effects/ChameleonEffect.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

namespace {

// Gives the multiplayer player its numbered body states and picks between them from input, held
// weapon and surroundings. Table rows tie each state id to handlers, many borrowed from Player by
// id, and to flag bits that the state chooser and the bone callbacks read back through
// CurrentStateFlags. ChooseAnimationState just returns an id and sets playback speed, while
// OnAnimationEnd moves one-shot states on when their clip is over. The ladder exit spans three
// calls: ExitClimb stores a target and a pending flag, EnterJump restarts the timer, and
// UpdateJump lifts the body until the flag clears. Bone callbacks share one scratch matrix per
// player.
constexpr int32_t kStandingSpheres[] = {0, 1, 2};
constexpr int32_t kHeadSphere = 18;
constexpr int32_t kCrouchingSpheres[] = {4, 5, 6};
// A quarter of pi, so the flinch swings at most 45 degrees.
constexpr float kFlinchAngle = 0.78539816f;

// Tolerates a missing shape list and a missing sphere, so callers can name indices that a smaller
// figure may not have.
void SetSphere(CollisionShapeList* shapes, int32_t index, bool on)
{
    if (CollisionPrimitive* sphere = shapes ? shapes->Get(index) : nullptr)
        sphere->m_enabled = on ? 1 : 0;
}

} // namespace

// Keeps the two sets opposite: true turns 0, 1 and 2 on and 4, 5 and 6 off, false the reverse.
// Calling it twice with the same value changes nothing.
void DMPlayer::SetStandingSpheres(bool standing)
{
    for (int32_t index : kStandingSpheres)
        SetSphere(collisionShapes, index, standing);
    // The head sphere follows the standing set, but a compy or raptor has its sphere 18 left as it
    // was.
    if (!IsCompy() && !IsRaptor())
        SetSphere(collisionShapes, kHeadSphere, standing);
    for (int32_t index : kCrouchingSpheres)
        SetSphere(collisionShapes, index, !standing);
}

// The IsDropped test makes a repeated call harmless, and it pairs with ReattachAccessories, which
// acts just on slots whose actor is dropped.
void DMPlayer::DropAccessories()
{
    for (AccessorySlot& slot : m_accessories)
        if (slot.actor && !slot.actor->IsDropped())
            slot.actor->Drop();
}

void DMPlayer::ReattachAccessories()
{
    for (AccessorySlot& slot : m_accessories)
        if (slot.actor && slot.actor->IsDropped())
            slot.actor->Reattach();
}

// Builds the turn that FlinchBoneTransform later plays on the arm bone. The axis stands at right
// angles to both the line from arm to hit and the flight direction, so the arm swings in the plane
// of the blow. The particle must not be null.
void DMPlayer::StartFlinch(Particle* particle)
{
    const Vec3 hitPoint = particle->m_previousPosition;
    const Vec3 velocity = particle->m_velocity;
    // The player's position stands in for the arm when there is no type, no such hot point or no
    // matrix for it.
    Vec3 arm = position;
    if (const ActorType* own = GetType()) {
        const int32_t point = own->FindHotPoint("UpperLeftArm");
        Matrix world;
        // Row 3 of the matrix holds the translation, which is the hot point's place in the world.
        if (point >= 0 && GetHotPointMatrix(point, world))
            arm = Vec3 {world.m[3][0], world.m[3][1], world.m[3][2]};
    }
    const Vec3 lever = hitPoint - arm;
    Vec3 axis;
    // A particle at rest has no direction to cross with, so the player's forward direction
    // replaces it.
    lever.Cross(velocity.LengthSquared() > 0.0f ? velocity : GetForwardDirection(), axis);
    const float length = axis.Length();
    // A hit in line with the arm gives a zero cross product; the test avoids dividing by zero and
    // leaves the axis at zero.
    if (length > 0.0f)
        axis = axis * (1.0f / length);
    m_flinchRotation = Quaternion::FromAxisAngle(axis * -1.0f, kFlinchAngle);
    m_flinchTimer.Start();
    m_flinchEnabled = true;
}

// ---- The body states ----

namespace {

constexpr int32_t kBodyPriority = 100;
constexpr float kTwoPi = 6.2831853f;
constexpr float kHeadPitchClimbing = 0.37f;
constexpr float kHeadPitchLimit = 0.47f;
constexpr float kBigHeadScale = 3.0f;
constexpr int32_t kTorsoBone = 5;
constexpr int32_t kFlinchBone = 6;
constexpr int32_t kHeadBone = 8;
constexpr float kMonkeyAnimationSpeed = 2.0f;
constexpr float kMonkeyReach = 3.0f;
constexpr float kMonkeyProbe = 0.1f;
constexpr uint32_t kProbeMask = 6;
constexpr float kLeftDamageTime = 0.2f;
constexpr float kLeftDamageRate = 15.708f;
constexpr float kLadderExitGiveUp = 0.5f;

// State flags of the body rows.
constexpr uint32_t kPlayedToEnd = 0x00200000;
// Set on rows where the torso follows the view pitch; without it the head does. The attack rows
// carry it, and so do some others such as AlertIdle.
constexpr uint32_t kAiming = 0x00400000;
constexpr uint32_t kMonkey = 0x00080000;
// Two bits tested together, where either is enough. The swim rows carry 0x02000000 of them.
constexpr uint32_t kInWater = 0x06000000;

// Weapon types the choice looks at.
constexpr int32_t kWarClub = 1;
constexpr int32_t kSpikedMine = 4;
constexpr int32_t kSniperPistol = 5;
constexpr int32_t kMinigun = 7;
constexpr int32_t kGuidedDevice = 11;
constexpr int32_t kDarkMatterCube = 13;

DMPlayer* Body(Actor* actor)
{
    return static_cast<DMPlayer*>(actor);
}

// The Player's own row of a state.
const ModeTableRow* PlayerRow(Actor* actor, int32_t id)
{
    // The qualified call reads Player's own table rather than the DMPlayer one, so a borrowed
    // handler is the base one. The walk ends at the row with id 0, and an id Player lacks gives
    // null, which the wrappers below treat as nothing to do.
    for (const ModeTableRow* row = static_cast<Player*>(actor)->Player::GetModeTable(); row && row->id; ++row)
        if (row->id == id)
            return row;
    return nullptr;
}

// The handler is looked up when the state is entered, which lets the table name this wrapper as a
// plain function address although Player's row is found at run time.
template <int32_t Id>
void PlayerEnter(Actor* actor)
{
    if (const ModeTableRow* row = PlayerRow(actor, Id); row && row->enter)
        row->enter(actor);
}

template <int32_t Id>
void PlayerUpdate(Actor* actor, float dt)
{
    if (const ModeTableRow* row = PlayerRow(actor, Id); row && row->update)
        row->update(actor, dt);
}

template <int32_t Id>
void PlayerExit(Actor* actor)
{
    if (const ModeTableRow* row = PlayerRow(actor, Id); row && row->exit)
        row->exit(actor);
}

void OnJumpUpdate(Actor* actor, float dt)
{
    Body(actor)->UpdateJump(dt);
}

void OnMonkeyBeginEnter(Actor* actor)
{
    // SetMode swaps kHangClimb for state 121, so the enter handler of Player's hang state has to
    // be called from here. State 122 calls the matching exit.
    PlayerEnter<Player::kHangClimb>(actor);
    // Gravity goes off so that it does not work against MonkeyClimbUpdate, which sets the height
    // itself.
    actor->SetGravity(0.0f);
}

void OnMonkeyUpdate(Actor* actor, float dt)
{
    Body(actor)->MonkeyClimbUpdate(dt);
}

void OnDeathEnter(Actor* actor)
{
    Body(actor)->DeathEnter();
}

void OnDeathUpdate(Actor* actor, float dt)
{
    Body(actor)->DeathUpdate(dt);
}

void OnDeadEnter(Actor* actor)
{
    Body(actor)->ShowDeathMessage();
}

void OnDeadUpdate(Actor* actor, float dt)
{
    Body(actor)->DeadUpdate(dt);
}

void OnDeadExit(Actor* actor)
{
    Body(actor)->DeadExit();
}

void OnLeftDamageEnter(Actor* actor)
{
    Body(actor)->LeftDamageEnter();
}

void OnLeftDamageUpdate(Actor* actor, float dt)
{
    Body(actor)->LeftDamageUpdate(dt);
}

void OnCelebrateEnter(Actor* actor)
{
    Body(actor)->CelebrateEnter();
}

void OnThrowGuidedDeviceEnter(Actor* actor)
{
    Body(actor)->ThrowGuidedDeviceEnter();
}

void OnCompyUpdate(Actor* actor, float)
{
    Body(actor)->ShowCompyCamLabel();
}

void OnRespawnEnter(Actor* actor)
{
    Body(actor)->RespawnStateEnter();
}

void OnRespawnExit(Actor* actor)
{
    Body(actor)->RespawnStateExit();
}

constexpr ModeTableRow Row(int32_t id, const char* name, ModeEnterFunction enter, ModeUpdateFunction update,
    ModeExitFunction exit, uint32_t flags)
{
    return {id, name, enter, update, exit, kBodyPriority, flags, nullptr};
}

// The Player handlers the rows borrow: Idle, Run, Climb, Swim, A (idle
// attacks), B (moving attacks), J (jumping attacks).
constexpr ModeTableRow IdleRow(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, &PlayerEnter<Player::kIdle>, &PlayerUpdate<Player::kIdle>, nullptr, flags);
}
constexpr ModeTableRow RunRow(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, nullptr, &PlayerUpdate<Player::kRun>, nullptr, flags);
}
constexpr ModeTableRow ClimbRow(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, &PlayerEnter<Player::kClimb>, &PlayerUpdate<Player::kClimb>, &PlayerExit<Player::kClimb>,
        flags);
}
constexpr ModeTableRow SwimRow(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, &PlayerEnter<Player::kUnderwaterIdle>, &PlayerUpdate<Player::kUnderwaterIdle>, nullptr,
        flags);
}
constexpr ModeTableRow MonkeyRow(int32_t id, const char* name)
{
    // These flags include kMonkey but not kPlayedToEnd, so the chooser may switch freely between
    // the directions; 121 and 122 add kPlayedToEnd and run to their end.
    return Row(id, name, nullptr, &OnMonkeyUpdate, nullptr, 0x10080000);
}
constexpr ModeTableRow AttackIdle(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, &PlayerEnter<Player::kIdle>, &PlayerUpdate<Player::kIdle>, nullptr, flags);
}
constexpr ModeTableRow AttackMove(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, &PlayerEnter<Player::kRun>, &PlayerUpdate<Player::kRun>, nullptr, flags);
}
constexpr ModeTableRow AttackJump(int32_t id, const char* name, uint32_t flags)
{
    return Row(id, name, nullptr, &OnJumpUpdate, nullptr, flags);
}

} // namespace

// The ids are used as bare numbers in SetMode, OnAnimationEnd and ChooseAnimationState, so a
// renumbered row must change there too. A row with 0x00200000 holds the chooser off: 0x58600000 of
// WarclubAttack has that bit and the aiming bit, while 0x58400000 of AttackIdle has just the
// aiming bit and can be replaced at once. The zero row at the end stops table walks.
const ModeTableRow DMPlayer::s_bodyTable[] = {
    IdleRow(51, "AlertIdle", 0x70c00000),
    RunRow(59, "MoveForward", 0x50800000),
    RunRow(60, "MoveBackward", 0x50800000),
    RunRow(52, "MoveLeft", 0x50800000),
    RunRow(53, "MoveRight", 0x50c00000),
    RunRow(61, "StrafeLeft", 0x50c00000),
    RunRow(62, "StrafeRight", 0x50800000),
    RunRow(63, "TurnLeft", 0x58800000),
    RunRow(64, "TurnRight", 0x58800000),
    IdleRow(57, "OneHandIdle", 0x70800000),
    IdleRow(58, "OneHandAlertIdle", 0x70c00000),
    RunRow(65, "OneHandMoveForward", 0x50800000),
    RunRow(66, "OneHandMoveBackward", 0x50800000),
    RunRow(67, "OneHandStrafeLeft", 0x50800000),
    RunRow(68, "OneHandStrafeRight", 0x50800000),
    RunRow(69, "OneHandTurnLeft", 0x58800000),
    RunRow(70, "OneHandTurnRight", 0x58800000),
    RunRow(110, "CrouchIdle", 0x58000000),
    RunRow(113, "CrouchLeft", 0x50000000),
    RunRow(114, "CrouchRight", 0x50000000),
    RunRow(111, "CrouchForward", 0x58000000),
    ClimbRow(115, "ClimbUp", 0x51000000),
    ClimbRow(116, "ClimbDown", 0x51000000),
    ClimbRow(119, "ClimbIdle", 0x71000000),
    ClimbRow(117, "ClimbLeft", 0x51000000),
    ClimbRow(118, "ClimbLeft", 0x51000000),
    ClimbRow(120, "EndClimb", 0x51200000),
    Row(121, "MonkeyClimbBegin", &OnMonkeyBeginEnter, &OnMonkeyUpdate, nullptr, 0x10280000),
    Row(122, "MonkeyClimbEnd", &PlayerExit<Player::kHangClimb>, nullptr, nullptr, 0x10280000),
    MonkeyRow(125, "MonkeyClimbForward"),
    MonkeyRow(126, "MonkeyClimbBackward"),
    MonkeyRow(123, "MonkeyClimbLeft"),
    MonkeyRow(124, "MonkeyClimbRight"),
    MonkeyRow(127, "MonkeyClimbIdle"),
    SwimRow(130, "SwimForward", 0x4a000000),
    SwimRow(131, "SwimBackward", 0x4a000000),
    SwimRow(132, "SwimLeft", 0x4a000000),
    SwimRow(133, "SwimRight", 0x4a000000),
    SwimRow(128, "SwimForward", 0x4a000000),
    SwimRow(129, "SwimForward", 0x4a000000),
    SwimRow(134, "SwimTurnRight", 0x4a000000),
    SwimRow(135, "SwimTurnLeft", 0x4a000000),
    SwimRow(137, "SwimAttack", 0x4a200000),
    SwimRow(138, "DiveIntoWater", 0x48200000),
    Row(54, "Death", &OnDeathEnter, &OnDeathUpdate, nullptr, 0x00200000),
    Row(150, "Dead", &OnDeadEnter, &OnDeadUpdate, &OnDeadExit, 0x00200000),
    Row(140, "Explode", nullptr, nullptr, nullptr, 0x00200000),
    Row(141, "Compy", nullptr, &OnCompyUpdate, nullptr, 0),
    Row(144, "Disabled", nullptr, nullptr, nullptr, 0x48000000),
    RunRow(145, "Damaged", 0x48000000),
    Row(146, "LeftDamage", &OnLeftDamageEnter, &OnLeftDamageUpdate, nullptr, 0),
    AttackMove(71, "AttackForward", 0x50c00000),
    AttackMove(72, "AttackBackward", 0x50c00000),
    AttackIdle(73, "AttackIdle", 0x58400000),
    AttackIdle(56, "LoopAttack", 0x58400000),
    AttackMove(74, "AttackStrafeLeft", 0x58c00000),
    AttackMove(75, "AttackStrafeRight", 0x58c00000),
    AttackJump(76, "AttackJump", 0x50c00000),
    AttackIdle(77, "SnipeAttack", 0x50400000),
    RunRow(78, "AttackTurnLeft", 0x58c00000),
    RunRow(79, "AttackTurnRight", 0x58c00000),
    AttackMove(80, "OneHandAttackForward", 0x58e00000),
    AttackMove(81, "OneHandAttackBackward", 0x58e00000),
    AttackIdle(82, "OneHandAttackIdle", 0x58600000),
    AttackMove(83, "OneHandAttackStrafeLeft", 0x50e00000),
    AttackMove(84, "OneHandAttackStrafeRight", 0x50e00000),
    AttackJump(85, "OneHandAttackJump", 0x50c00000),
    AttackIdle(86, "OneHandSnipeAttack", 0x50400000),
    RunRow(87, "OneHandAttackTurnLeft", 0x58e00000),
    RunRow(88, "OneHandAttackTurnRight", 0x58e00000),
    AttackMove(89, "CrouchAttackLeft", 0x50400000),
    AttackMove(90, "CrouchAttackRight", 0x50400000),
    AttackMove(91, "CrouchAttackForward", 0x50400000),
    AttackMove(92, "CrouchAttackBackward", 0x50400000),
    AttackIdle(93, "CrouchAttackIdle", 0x50400000),
    Row(152, "Celebrate", &OnCelebrateEnter, &PlayerUpdate<Player::kIdleNoControl>, nullptr, 0x20200000),
    AttackIdle(153, "WarclubAttack", 0x58600000),
    AttackIdle(154, "WarclubCombo1", 0x58600000),
    AttackIdle(155, "WarclubCombo2", 0x58600000),
    AttackIdle(156, "WarclubCombo3", 0x58600000),
    AttackIdle(157, "ThrowIdle", 0x58600000),
    AttackMove(158, "ThrowRunForward", 0x58e00000),
    AttackMove(159, "ThrowRunBackward", 0x58e00000),
    AttackMove(160, "ThrowStrafeLeft", 0x58e00000),
    AttackMove(161, "ThrowStrafeRight", 0x58e00000),
    Row(162, "ThrowGuidedDevice", &OnThrowGuidedDeviceEnter, &PlayerUpdate<Player::kRun>, nullptr, 0x58e00000),
    Row(151, "Respawn", &OnRespawnEnter, nullptr, &OnRespawnExit, 0),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableRow* DMPlayer::GetModeTable()
{
    return s_bodyTable;
}

// Links this table in front of Player's chain, so states not listed here can still be found there.
// The chain is built once, on the first call, and shared by all players.
const ModeTableChain* DMPlayer::GetModeTableChain()
{
    static const ModeTableChain chain = {s_bodyTable, Player::GetModeTableChain()};
    return &chain;
}

// Gives 0 when no state is active, so every flag test on the result then fails.
uint32_t DMPlayer::CurrentStateFlags()
{
    const ModeTableRow* row = modeState ? modeState->row : nullptr;
    return row ? row->flags : 0;
}

// Intercepts requests that would disturb a body state already under way and passes the rest to
// Player. Returning true without a change tells the caller that the request is met.
bool DMPlayer::SetMode(int32_t modeId, bool respectPriority)
{
    const int32_t state = GetCurrentStateIdOrZero();
    // A new climb request during ClimbUp or another climbing state would otherwise restart the
    // climb.
    if (modeId == kClimb && (CurrentStateFlags() & kStateClimbing))
        return true;
    // Hanging starts with the MonkeyClimbBegin clip at double speed; OnAnimationEnd then moves 121
    // on to the idle 127.
    if (modeId == kHangClimb) {
        SetAnimationSpeed(kMonkeyAnimationSpeed, 0);
        return Player::SetMode(121, respectPriority);
    }
    // The dive plays out first, and its animation end leads to kUnderwaterIdle.
    if (modeId == kWaterSurfaceIdle && state == 138)
        return true;
    return Player::SetMode(modeId, respectPriority);
}

// Names are not unique: ClimbLeft belongs to 117 and 118, and SwimForward to 128, 129 and 130. A
// name can reach just one of such rows, so use the id where the exact one matters.
bool DMPlayer::SetModeByName(const char* name, bool respectPriority)
{
    if (!name)
        return false;
    const ModeTableRow* row = FindMode(name);
    return row && SetMode(row->id, respectPriority);
}

// Releases the states that ChooseAnimationState refuses to leave. A one-shot row with kPlayedToEnd
// needs a way out here or in a handler, or the body stays in it. Player's handler runs last, after
// the new state is set.
void DMPlayer::OnAnimationEnd()
{
    switch (GetCurrentStateIdOrZero()) {
    case kIdle:
        // Passing through mode 0 makes the idle start afresh instead of being requested while it
        // is still current; 57 does the same below.
        SetMode0(0);
        SetMode0(kIdle);
        break;
    case 122:
    case kDamagedState:
    case 120:
        SetMode0(kIdle);
        break;
    case kDeathState:
        // The finished death clip hides the body and takes it out of collision, and the flag marks
        // that it is over.
        m_deadFlag = 1;
        SetVisible(false);
        SetCollidable(false);
        break;
    case 57:
        SetMode0(0);
        SetMode0(57);
        break;
    // One-handed attacks, throws and club swings fall back to the one-hand idle; the chooser can
    // then pick again on its next call.
    case 67: case 82: case 153: case 154: case 155: case 156:
    case 68: case 80: case 81: case 83: case 84: case 87: case 88:
    case 157: case 158: case 159: case 160: case 161:
        SetMode0(57);
        break;
    // The chooser holds a raptor in 73, so the end of the clip is what frees it.
    case 73:
        if (IsRaptor())
            SetMode0(kIdle);
        break;
    case 121:
        SetMode0(127);
        break;
    case 137:
    case 138:
        SetMode0(kUnderwaterIdle);
        break;
    case kRespawnState:
        SetMode0(kFall);
        break;
    default:
        break;
    }
    Player::OnAnimationEnd();
}

// Tests run from strongest to weakest: no control, locked states, movement, damage, turning,
// scope, throwables, attacks, then rest. An earlier return hides the later ones, so the order is
// the priority. Besides returning the id, many branches set the animation speed.
int32_t DMPlayer::ChooseAnimationState(const BodyInputs& in)
{
    int32_t cur = GetCurrentStateIdOrZero();
    if (GetPlayerType() == kFlying)
        return cur;
    // Without a running match whose timer is active the body stands in the state without control,
    // whatever the input.
    MultiplayerMode* match = MultiplayerMode::GetRunning();
    if (!match || !match->timerActive)
        return kIdleNoControl;
    const uint32_t flags = CurrentStateFlags();
    // These states, and rows marked to play to their end, are left alone; something other than
    // this choice must end them.
    if (cur == 7 || cur == 4 || cur == 6 || cur == 22 || cur == 25 || cur == 2 || cur == 23
        || (flags & (kPlayedToEnd | kStateOnWaterSurface)))
        return cur;
    if (IsRaptor() && (cur == 71 || cur == 73))
        return cur;
    const bool crouched = (m_movementFlags & kCrouched) != 0;
    const bool inWater = (flags & kInWater) != 0;
    const bool climbing = (flags & kStateClimbing) != 0;
    const bool monkey = (flags & kMonkey) != 0;
    Weapon* weapon = m_inventory.GetWeaponActor();
    // With no weapon both type and weapon state become 0, which matches none of the weapon tests
    // below.
    const int32_t type = weapon ? m_inventory.GetCurrentType() : 0;
    const int32_t wstate = weapon && weapon->modeState ? weapon->modeState->modeId : 0;
    const bool oneHand = (type == kWarClub || type == kSpikedMine || type == kGuidedDevice || type == kDarkMatterCube)
        && !IsRaptor();
    const bool loop = type == kMinigun && in.fireHeld;
    // A club in weapon state 16 counts as firing even though no press arrives in this call, so the
    // charge keeps its attack pose.
    const bool charge = !in.firePressed && type == kWarClub && wstate == 16 && !IsCompy();
    const bool firing = in.firePressed || charge;
    // Sideways movement uses this wider test, so holding fire keeps the attack strafe; forward and
    // back need a fresh press or a charge.
    const bool firingHeld = firing || in.fireHeld;
    const bool mine = type == kSpikedMine;
    const bool cube = type == kDarkMatterCube;
    const bool mineThrow = mine && (wstate == 4 || wstate == 10);
    const bool cubeThrow = cube && wstate == 4;
    const float runSpeed = m_properties.maxRunSpeed;
    const float strafeSpeed = m_properties.maxStrafeSpeed;
    Vec3 velocity = GetVelocity();
    // Vertical speed is dropped, so falling or jumping does not quicken the steps.
    velocity.y = 0.0f;
    const float speed = velocity.Length();
    // Above half the top speed the clip plays at 1.5. With a maxRunSpeed of 8, a speed of 5 gives
    // 1.5 and a speed of exactly 4 gives 1.
    const float fr = speed > runSpeed * 0.5f ? 1.5f : 1.0f;
    const float st = speed > strafeSpeed * 0.5f ? 1.5f : 1.0f;
    const float left = m_moveInput[kMoveLeft];
    const float right = m_moveInput[kMoveRight];
    const float forward = m_moveInput[kMoveForward];
    const float back = m_moveInput[kMoveBack];
    if (left + right + forward + back != 0.0f) {
        enum { kForward, kBack, kLeft, kRight } direction = forward > back ? kForward : kBack;
        const float along = direction == kForward ? forward : back;
        const float side = right >= left ? right : left;
        // Sideways must be strictly stronger. Forward 0.6 with right 0.8 picks right, but 0.7
        // against 0.7 stays forward. Equal left and right count as right.
        if (side > along)
            direction = right >= left ? kRight : kLeft;
        switch (direction) {
        case kForward:
            // Mines and cubes come before the firing test because their throw pose follows the
            // weapon's own state, not the button.
            if (mine && !climbing && !inWater) {
                SetAnimationSpeed(fr, 0);
                return mineThrow ? 158 : crouched ? 113 : 65;
            }
            if (cube && !climbing && !inWater) {
                SetAnimationSpeed(fr, 0);
                return cubeThrow ? 158 : crouched ? 111 : 65;
            }
            if (firing) {
                SetAnimationSpeed(fr, 0);
                return inWater ? 137 : mine ? 158 : crouched ? 91 : oneHand ? 80 : 71;
            }
            SetAnimationSpeed(monkey ? 2.0f : fr, 0);
            if (inWater)
                return 130;
            if (climbing)
                return 115;
            if (monkey)
                return 125;
            if (crouched)
                return 111;
            if (oneHand)
                return 65;
            // An alert player runs in the attack pose even without firing; a raptor keeps the
            // plain run.
            return in.alert && !IsRaptor() ? 71 : 59;
        case kBack:
            if (mine && !climbing)
                return mineThrow ? 159 : crouched ? 112 : 66;
            if (cube && !climbing && !inWater)
                return cubeThrow ? 159 : crouched ? 112 : 66;
            if (firing)
                return inWater ? 137 : mine ? 159 : crouched ? 92 : oneHand ? 81 : 72;
            if (inWater)
                return 131;
            if (climbing)
                return 116;
            if (monkey)
                return 126;
            return oneHand ? 66 : 60;
        case kRight:
            SetAnimationSpeed(st, 0);
            if (mine && !climbing && !inWater)
                return mineThrow ? 161 : crouched ? 114 : 68;
            if (cube && !climbing && !inWater)
                return cubeThrow ? 161 : crouched ? 113 : 68;
            if (firingHeld)
                return inWater ? 137 : mine ? 161 : crouched ? 90 : oneHand ? 84 : 75;
            if (crouched)
                return 114;
            if (inWater)
                return 133;
            if (climbing)
                return 118;
            if (monkey)
                return 124;
            return oneHand ? 68 : 53;
        case kLeft:
            SetAnimationSpeed(st, 0);
            if (mine && !climbing && !inWater)
                return mineThrow ? 160 : crouched ? 113 : 67;
            if (cube && !climbing && !inWater)
                return cubeThrow ? 160 : 67;
            if (firingHeld)
                return inWater ? 137 : crouched ? 89 : oneHand ? 83 : 74;
            if (crouched)
                return 113;
            if (inWater)
                return 132;
            if (climbing)
                return 117;
            if (monkey)
                return 123;
            return oneHand ? 67 : 52;
        }
    }
    // Moving breaks out of the damaged state, but turning or firing does not; standing still, it
    // lasts until OnAnimationEnd returns it to idle.
    if (cur == kDamagedState)
        return cur;
    const float lookLeft = m_lookInput[kLookLeft];
    const float lookRight = m_lookInput[kLookRight];
    if (lookRight < 0.0f || lookLeft > lookRight) {
        // The turn plays as fast as the stick is pushed: lookRight at -0.8 gives a left turn at
        // speed 0.8. The absolute value keeps the clip from getting a negative speed.
        SetAnimationSpeed(std::fabs(lookRight), 0);
        if (inWater)
            return 135;
        // On a climb, looking sideways keeps the climbing idle.
        if (climbing)
            return 119;
        if (oneHand)
            return in.fired ? 87 : 69;
        return in.alert || loop ? 78 : 63;
    }
    if (lookRight > 0.0f) {
        SetAnimationSpeed(lookRight, 0);
        if (inWater)
            return 134;
        if (climbing)
            return 119;
        if (oneHand)
            return in.fired ? 88 : 70;
        return in.alert || loop ? 79 : 64;
    }
    if (type == kSniperPistol) {
        SniperPistol* pistol = AsSniperPistol(weapon);
        if (pistol && pistol->IsScoped())
            return 77;
    }
    // On dry ground a mine or cube always returns from here, so the attack branch below sees these
    // two just in water or on a climb.
    if ((mine || cube) && !climbing && !inWater) {
        if (mine ? mineThrow : cubeThrow) {
            SetAnimationSpeed(4.0f, 0);
            return 157;
        }
        return crouched ? 110 : 58;
    }
    if (in.fired || loop || in.firePressed || charge) {
        if (inWater)
            return 137;
        // Crouching is tested before the loop, so a crouched minigun shows the crouched attack,
        // not 56.
        if (crouched)
            return 93;
        if (loop)
            return 56;
        if (!weapon)
            return 73;
        if (type == kWarClub && !IsCompy()) {
            // The body follows the club's own state instead of counting swings: 7, 9, 11 and 13
            // are the attack and its three combos, and 15 shows the one-hand idle. Any other club
            // state plays the first swing, or 73 for a raptor.
            switch (wstate) {
            case 7: return 153;
            case 9: return 154;
            case 11: return 155;
            case 13: return 156;
            case 15: return 57;
            default: return IsRaptor() ? 73 : 153;
            }
        }
        // Entering 162 runs ThrowGuidedDeviceEnter, which takes the model out of the hand.
        if (type == kGuidedDevice)
            return 162;
        return oneHand ? 82 : 73;
    }
    if (flags & kStateUnderwater)
        return kUnderwaterIdle;
    if (climbing)
        return 119;
    if (monkey)
        return 127;
    if (crouched)
        return 110;
    if (oneHand)
        return in.alert && type != kGuidedDevice ? 58 : 57;
    return in.alert ? 51 : kIdle;
}

// ---- Bone callbacks ----

void DMPlayer::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    // The base sets the new visual first, so the hooks are then installed for the figure now
    // shown.
    Player::SetVisualAndBounds(handle);
    InstallBoneCallbacks();
}

void DMPlayer::InstallBoneCallbacks()
{
    if (IsRaptor())
        return;
    // The number is kept as long as it still resolves to this player, so changing the visual does
    // not register the same player again.
    if (BoneHooks::Find(m_boneHookValue) != this)
        m_boneHookValue = BoneHooks::Register(this);
    for (int32_t bone : {kHeadBone, kTorsoBone, kFlinchBone})
        BoneHooks::Install(this, bone, &DMPlayer::BoneCallback, m_boneHookValue);
}

// The hook carries a number instead of a pointer, and a number that no longer finds a player
// returns the bone unchanged. The transforms below return a reference to the player's single
// m_boneMatrix, which the next bone overwrites; this return by value takes the copy in time.
Matrix DMPlayer::BoneCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t bone, int32_t user)
{
    DMPlayer* player = AsDMPlayer(BoneHooks::Find(user));
    if (!player)
        return local;
    player->m_boneMatrix.SetIdentity();
    if (player->IsCompy() || player->IsRaptor())
        return local;
    switch (bone) {
    case kTorsoBone:
        return player->TorsoBoneTransform(local);
    case kFlinchBone:
        return player->FlinchBoneTransform(local);
    case kHeadBone:
        return player->HeadBoneTransform(local);
    default:
        return player->m_boneMatrix;
    }
}

const Matrix& DMPlayer::TorsoBoneTransform(const Matrix& in)
{
    const uint32_t flags = CurrentStateFlags();
    m_boneMatrix = in;
    // Torso and head share the view pitch by the aiming flag: an aiming state bends the torso, any
    // other turns the head, so the pitch is not applied twice.
    if ((flags & kStateClimbing) || !(flags & kAiming))
        return m_boneMatrix;
    m_boneMatrix.PostRotateX(m_viewPitch * kDegreesToRadians);
    return m_boneMatrix;
}

const Matrix& DMPlayer::HeadBoneTransform(const Matrix& in)
{
    const uint32_t flags = CurrentStateFlags();
    m_boneMatrix = in;
    if (!(flags & kAiming) && GetCurrentStateIdOrZero() != kUsingGuidedDevice) {
        float pitch = m_viewPitch * kDegreesToRadians;
        // Climbing limits the head both ways to 0.37 radians, about 21 degrees. Otherwise just the
        // positive side is limited: a pitch of 40 degrees is 0.698 radians and becomes 0.47, while
        // -40 degrees passes unchanged.
        if (flags & kStateClimbing)
            pitch = pitch < -kHeadPitchClimbing ? -kHeadPitchClimbing
                                                 : pitch > kHeadPitchClimbing ? kHeadPitchClimbing : pitch;
        else if (pitch > kHeadPitchLimit)
            pitch = kHeadPitchLimit;
        // About the head's own x; a figure whose head frame faces the
        // other way round sees this raise the face as the camera looks up.
        m_boneMatrix.PostRotateX(-pitch);
    }
    if (s_bigHeadCheat)
        m_boneMatrix.PreScale(Vec3 {kBigHeadScale, kBigHeadScale, kBigHeadScale});
    return m_boneMatrix;
}

// A sine with a period of 1 in the timer's elapsed value: 0 at the start, 1 at 0.25 and back to 0
// at 0.5, so the arm swings out and returns.
float DMPlayer::FlinchWeight() const
{
    return std::sin(kTwoPi * m_flinchTimer.elapsed);
}

const Matrix& DMPlayer::FlinchBoneTransform(const Matrix& in)
{
    if (!m_flinchEnabled) {
        m_boneMatrix = in;
        return m_boneMatrix;
    }
    Quaternion turn;
    // Blends from no turn to the stored one; a weight of 1 gives the full 45 degrees.
    Quaternion::Slerp(turn, Quaternion(), m_flinchRotation, FlinchWeight());
    Matrix rotation;
    turn.ToMatrix(rotation);
    // The turn first, then the bone: it turns about its own joint.
    MatrixMultiply(m_boneMatrix, in, rotation);
    return m_boneMatrix;
}

// ---- Monkey bars, ladder top, water ----

void DMPlayer::MonkeyClimbUpdate(float dt)
{
    Vec3 hand = position;
    bool found = false;
    if (const ActorType* own = GetType()) {
        for (const char* name : {"LeftFingerTip", "RightFingerTip"}) {
            const int32_t point = own->FindHotPoint(name);
            Matrix world;
            if (point < 0 || !GetHotPointMatrix(point, world))
                continue;
            const Vec3 at {world.m[3][0], world.m[3][1], world.m[3][2]};
            // The first fingertip found replaces the fallback even if it is lower than the
            // position; the second wins only by being higher.
            if (!found || at.y > hand.y)
                hand = at;
            found = true;
        }
    }
    ContactRecord contact;
    if (!level || !level->CastRay(&contact, this, kProbeMask, hand, Vec3 {0.0f, kMonkeyReach, 0.0f}, kMonkeyProbe)) {
        SetAnimationSpeed(kMonkeyAnimationSpeed, 0);
        SetMode0(122);
        return;
    }
    // The body height at which the hand would sit 0.1 under the bar. With the bar at 2.3, the hand
    // at 2.0 and the body at 1.0, the target is 1.2.
    const float target = contact.GetPoint().y - hand.y + position.y - kMonkeyProbe;
    Vec3 at = position;
    // Closes a share dt of the gap per step: from 1.0 towards 1.2 with dt 0.1 gives 1.02, which
    // smooths the climb along uneven bars.
    at.y += (target - at.y) * dt;
    SetPosition(at);
    PlayerUpdate<Player::kHangClimb>(this, dt);
}

bool DMPlayer::IsUnderCeiling()
{
    // Its probe never changes the answer: a multiplayer player keeps its bar.
    return true;
}

// At the top of a wall, probes downward from a point 2 up and at -2 on the local z axis to find
// the ledge. A hit arms the pending exit; Player's exit runs in either case.
void DMPlayer::ExitClimb()
{
    if (m_movementFlags & kWallTop) {
        Vec3 ahead;
        LocalToWorldPoint(ahead, Vec3 {0.0f, 2.0f, -2.0f});
        ContactRecord contact;
        if (level && level->CastRay(&contact, this, 2, ahead, Vec3 {0.0f, -3.0f, 0.0f}, 1.0f)) {
            m_ladderExitTarget = contact.GetPoint();
            m_ladderExitPending = 1;
            // The two lower spheres and the head are switched off so they do not catch on the edge
            // while UpdateJump lifts the body.
            for (int32_t index : {0, 1})
                SetSphere(collisionShapes, index, false);
            if (!IsCompy() && !IsRaptor())
                SetSphere(collisionShapes, kHeadSphere, false);
        }
    }
    Player::ExitClimb();
}

namespace {

bool IsLadderTopState(int32_t state)
{
    return state == 115 || state == 116 || state == 120;
}

} // namespace

// While a ladder exit is pending in a ladder-top state this replaces the jump with a lift towards
// the ledge; otherwise Player's jump runs.
void DMPlayer::UpdateJump(float dt)
{
    if (!IsLadderTopState(GetCurrentStateIdOrZero()) || !m_ladderExitPending) {
        Player::UpdateJump(dt);
        return;
    }
    m_ladderExitTimer += dt;
    // After half a second without reaching the ledge the exit is abandoned and the player falls.
    if (m_ladderExitTimer >= kLadderExitGiveUp) {
        m_ladderExitPending = 0;
        m_ladderExitTimer = 0.0f;
        SetMode0(kFall);
        return;
    }
    CollisionPrimitive* feet = collisionShapes ? collisionShapes->Get(0) : nullptr;
    const float radius = feet ? feet->m_part.size.x * 0.5f : 0.0f;
    Vec3 centre = position;
    if (feet)
        LocalToWorldPoint(centre, feet->m_part.position);
    // The underside of the foot sphere plus 0.2. With the centre at 3.0 and a radius of 0.5 this
    // is 2.7, so a ledge at 2.6 counts as cleared. Without the sphere, the position with a radius
    // of 0 is used.
    const float h = centre.y - (radius - 0.2f);
    if (h > m_ladderExitTarget.y) {
        // The spheres return before the snap, so the body has its feet again when it settles on
        // the ledge.
        for (int32_t index : {0, 1})
            SetSphere(collisionShapes, index, true);
        if (!IsCompy() && !IsRaptor())
            SetSphere(collisionShapes, kHeadSphere, true);
        SnapToGround();
        m_ladderExitPending = 0;
        return;
    }
    Vec3 at = position;
    // The speed follows the remaining height: for a ledge at 3.0 and h at 2.7 the step is dt times
    // 0.5 times jumpVelocity. The extra 0.2 keeps the lift going when h equals the ledge, since
    // the test above needs h to be past it.
    at.y += dt * (m_ladderExitTarget.y + 0.2f - h) * m_properties.jumpVelocity;
    SetPosition(at);
}

// A pending ladder exit takes the place of the jump: just its timer is reset, and UpdateJump does
// the lifting.
void DMPlayer::EnterJump()
{
    if (IsLadderTopState(GetCurrentStateIdOrZero()) && m_ladderExitPending) {
        m_ladderExitTimer = 0.0f;
        return;
    }
    Player::EnterJump();
}

void DMPlayer::GoUnderwater()
{
    // Player's entry comes first so that the state, spheres and gravity chosen here are the ones
    // that stand.
    Player::GoUnderwater();
    const Vec3 velocity = GetVelocity();
    // A dive needs z speed that is positive and larger than the sideways speed: z 3 with x 2
    // dives, z 3 with x -4 does not. A raptor never dives.
    if (velocity.z > 0.0f && velocity.z > std::fabs(velocity.x) && !IsRaptor())
        SetMode0(138);
    else
        SetMode0(kWaterSurfaceIdle);
    SetStandingSpheres(false);
    if (IsRaptor())
        SetGravity(0.75f);
}

void DMPlayer::StowForEndOfMatch()
{
    // Swimming uses the crouching spheres, so a match that ends in the water has to bring the
    // standing ones back.
    if (CurrentStateFlags() & kInWater)
        SetStandingSpheres(true);
    RemoveWeaponModel();
    if (Weapon* held = m_inventory.GetWeaponActor()) {
        held->GoExit();
        if (held->sounds)
            held->sounds->StopAll();
    }
}

void DMPlayer::LeaveWater()
{
    SetStandingSpheres(true);
    Player::LeaveWater();
}

// Returns 0 to refuse while already climbing, as a raptor or while using the guided device.
int32_t DMPlayer::TryStartClimb(ContactRecord* contact)
{
    if ((CurrentStateFlags() & kStateClimbing) || IsRaptor() || GetCurrentStateIdOrZero() == kUsingGuidedDevice)
        return 0;
    // The water state is left before the climb begins, so the climb starts with the standing
    // spheres on.
    if (CurrentStateFlags() & kInWater) {
        SetStandingSpheres(true);
        LeaveWater();
    }
    return Player::TryStartClimb(contact);
}

// Records the radius and two offsets of the first four spheres and starts with the crouching set
// off. A flying player or one without shapes is skipped, and a missing sphere leaves its record
// untouched.
void DMPlayer::CreateBodySpheres()
{
    if (GetPlayerType() == kFlying || !collisionShapes)
        return;
    for (int32_t index : {4, 5, 6})
        SetSphere(collisionShapes, index, false);
    for (int32_t i = 0; i < 4; ++i) {
        CollisionPrimitive* sphere = collisionShapes->Get(i);
        if (!sphere)
            continue;
        sphere->m_part.flags &= uint8_t(~0x20);
        BodySphere& body = m_bodySpheres[i];
        // The size is a diameter, so half of it is the radius.
        body.radius = sphere->m_part.size.x * 0.5f;
        body.standing = sphere->m_part.position;
        body.index = i;
        // The alternate offset of sphere 0 is its standing one raised by 0.35; those of 1 and 2
        // are fixed values, and sphere 3 keeps the same place in both.
        if (i == 0)
            body.alternate = body.standing + Vec3 {0.0f, 0.35f, 0.0f};
        else if (i == 1)
            body.alternate = Vec3 {0.0f, 0.0f, 0.0f};
        else if (i == 2)
            body.alternate = Vec3 {0.0f, 0.4f, 0.0f};
        else
            body.alternate = body.standing;
    }
}

// ---- Other handlers ----

void DMPlayer::LeftDamageEnter()
{
    m_leftDamageTimer = 0.0f;
    // Each step offsets from this stored start, so the swings do not add up into a drift.
    m_leftDamageStart = position;
}

void DMPlayer::LeftDamageUpdate(float dt)
{
    m_leftDamageTimer += dt;
    if (m_leftDamageTimer > kLeftDamageTime) {
        SetMode0(kIdle);
        return;
    }
    // The rate is about five pi, so 0.2 seconds cover half a sine wave: the body is pushed 1 unit
    // along world x at 0.1 seconds and is back near its start at 0.2.
    SetPosition(m_leftDamageStart + Vec3 {1.0f, 0.0f, 0.0f} * std::sin(m_leftDamageTimer * kLeftDamageRate));
}

void DMPlayer::CelebrateEnter()
{
    PlayEquipmentSound(kCelebrateSound);
    // The table row updates with the same Player state, so its enter handler has to run here to
    // match.
    PlayerEnter<Player::kIdleNoControl>(this);
}

void DMPlayer::ThrowGuidedDeviceEnter()
{
    Actor* model = GetWeaponModel();
    if (!model)
        return;
    ChameleonEffect* cloak = LiveChameleon();
    // The cloak's entry is removed before the model is dropped, and -1 marks the slot as empty so
    // it is not removed a second time.
    if (m_cloakEntries[2] != -1 && cloak) {
        cloak->RemoveEntry(m_cloakEntries[2]);
        m_cloakEntries[2] = -1;
    }
    DropWeaponModel();
}
