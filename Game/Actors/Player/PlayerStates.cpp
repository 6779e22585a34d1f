// The player's 49 action states: ids, names, priorities and flag words, and
// the handlers the player core runs itself. The states that move the player
// on foot, on ledges, in water, on devices, in flight and on the raptor get
// their handlers from the code of those movements.
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerStateHandlers.h"

namespace {

// The rows store plain function pointers that take an Actor, so a method that needs the player
// itself is reached through a bridge like this one. The cast is unchecked: the table may drive
// nothing but a Player.
void IdleEnter(Actor* actor)
{
    static_cast<Player*>(actor)->BeginIdle();
}

// The frame time is dropped, so the decay step gets no frame length from here.
void DecayUpdate(Actor* actor, float)
{
    static_cast<Player*>(actor)->DecayViewKick();
}

void JumpEnter(Actor* actor)
{
    static_cast<Player*>(actor)->EnterJump();
}

// The Dead row names neither an update nor an exit, so whatever the state does through the table
// happens in this one call.
void DeadEnter(Actor* actor)
{
    static_cast<Player*>(actor)->EnterDead();
}

void CinemaEnter(Actor* actor)
{
    static_cast<Player*>(actor)->EnterCinemaPose();
}

void CinemaUpdate(Actor* actor, float)
{
    static_cast<Player*>(actor)->UpdateCinemaPose();
}

constexpr int32_t kPriority = 100;
// The Dead row alone carries this priority. It is written out in full in the table because Row
// puts kPriority into whatever it builds.
constexpr int32_t kDeadPriority = 1000;

// Takes the handlers in the order enter, update, exit and puts the priority between exit and
// flags, where the row keeps it. Handlers that are members of Player have to be static to fit
// these pointer types. A null handler means the state has nothing to run at that step.
constexpr ModeTableRow Row(int32_t id, const char* name, ModeEnterFunction enter, ModeUpdateFunction update,
    ModeExitFunction exit, uint32_t flags)
{
    return {id, name, enter, update, exit, kPriority, flags, nullptr};
}

// The flight states: each runs the flight's update.
constexpr ModeTableRow Flight(int32_t id, const char* name)
{
    // Covers ids 27 to 37, which differ in id and name alone. The two firing states also need an
    // enter handler and the two collision states their own update, so those four are built with
    // Row.
    return Row(id, name, nullptr, &Player::PteranadonStateUpdate, nullptr, 0);
}

} // namespace

// The rows do not follow the ids: 42 stands between 25 and 26, so 26 sits at index 26 while 25
// sits at index 24. Find a row by its id, not by its position. The closing row with the null name
// takes id 0, so no state may use it. Some handlers serve several rows, and a change reaches them
// all: NoControlEnter runs for 2, 5 and 8, SwimMoveEnter for 18 and 20, SwimUpdate for 20 and 21,
// and RaptorRideAirborneUpdate for 46 and 48.
const ModeTableRow Player::s_modeTable[] = {
    Row(1, "Idle", &IdleEnter, &PlayerStates::IdleUpdate, nullptr, 0x70000000),
    Row(2, "IdleNoControl", &PlayerStates::NoControlEnter, &DecayUpdate, nullptr, 0x20000000),
    Row(3, "Run", &PlayerStates::RunEnter, &PlayerStates::RunUpdate, nullptr, 0x50800000),
    Row(4, "Jump", &JumpEnter, &Player::JumpStateUpdate, nullptr, 0x48000000),
    Row(5, "JumpBack", &PlayerStates::NoControlEnter, &PlayerStates::JumpBackUpdate, nullptr, 0x48000000),
    Row(6, "Fall", &PlayerStates::FallEnter, &PlayerStates::FallUpdate, &PlayerStates::FallExit, 0x48000000),
    Row(7, "CheatFly", &PlayerStates::CheatFlyEnter, &PlayerStates::CheatFlyUpdate, &PlayerStates::CheatFlyExit,
        0x48000000),
    Row(8, "Shoved", &PlayerStates::NoControlEnter, &PlayerStates::ShovedUpdate, nullptr, 0x48000000),
    Row(9, "LedgeHang", &PlayerStates::LedgeHangEnter, &PlayerStates::LedgeHangUpdate,
        &PlayerStates::LedgeGravityExit, 0x68000000),
    Row(10, "LedgeShimmy", &PlayerStates::LedgeShimmyEnter, &PlayerStates::LedgeShimmyUpdate,
        &PlayerStates::LedgeShimmyExit, 0x48000000),
    // The riding states of the steracosaur have no handlers.
    Row(11, "Ride", nullptr, nullptr, nullptr, 0x40000000),
    Row(12, "RideSteracosaurIdle", nullptr, nullptr, nullptr, 0x60000000),
    Row(13, "RideSteracosaurMove", nullptr, nullptr, nullptr, 0x40000000),
    Row(14, "RideSteracosaurDash", nullptr, nullptr, nullptr, 0x40000000),
    Row(15, "Climb", &PlayerStates::ClimbEnter, &PlayerStates::ClimbUpdate, &PlayerStates::ClimbExit, 0x59000000),
    Row(16, "HangClimb", &PlayerStates::HangClimbEnter, &PlayerStates::HangClimbUpdate,
        &PlayerStates::HangClimbExit, 0x48000000),
    Row(17, "WaterSurfaceIdle", &PlayerStates::WaterSurfaceIdleEnter, &PlayerStates::WaterSurfaceIdleUpdate, nullptr,
        0x4c000000),
    Row(18, "WaterSurfaceMove", &PlayerStates::SwimMoveEnter, nullptr, nullptr, 0x4c000000),
    Row(19, "UnderwaterIdle", &PlayerStates::UnderwaterIdleEnter, &PlayerStates::UnderwaterIdleUpdate,
        &PlayerStates::UnderwaterIdleExit, 0x6a000000),
    Row(20, "UnderwaterMove", &PlayerStates::SwimMoveEnter, &PlayerStates::SwimUpdate, nullptr, 0x4a000000),
    Row(21, "SwimBurst", nullptr, &PlayerStates::SwimUpdate, nullptr, 0x4a000000),
    Row(22, "LeapToShore", &PlayerStates::LeapToShoreEnter, &PlayerStates::LeapToShoreUpdate, nullptr, 0x48000000),
    Row(23, "UsingTurret", &PlayerStates::UsingTurretEnter, &PlayerStates::UsingTurretUpdate,
        &PlayerStates::UsingTurretExit, 0x08000000),
    Row(24, "UsingRC", &PlayerStates::UsingRCEnter, nullptr, &PlayerStates::UsingRCExit, 0x08000000),
    Row(25, "UsingGuidedDevice", &PlayerStates::UsingGuidedDeviceEnter, &PlayerStates::UsingGuidedDeviceUpdate,
        &PlayerStates::UsingGuidedDeviceExit, 0x08000000),
    {42, "Dead", &DeadEnter, nullptr, nullptr, kDeadPriority, 0, nullptr},
    Row(26, "PteranadonSetup", &Player::PteranadonSetupEnter, nullptr, nullptr, 0),
    Flight(27, "PteranadonIdle"),
    Flight(28, "PteranadonFlyUp"),
    Flight(29, "PteranadonFlyUpMed"),
    Flight(30, "PteranadonFlyUpFull"),
    Flight(31, "PteranadonFlyDown"),
    Flight(32, "PteranadonFlyDownMed"),
    Flight(33, "PteranadonFlyDownFull"),
    Flight(34, "PteranadonFlyLeft"),
    Flight(35, "PteranadonFlyRight"),
    Flight(36, "PteranadonEdgeLeft"),
    Flight(37, "PteranadonEdgeRight"),
    Row(38, "PteranadonFireGun", &Player::FireGunEnter, &Player::PteranadonStateUpdate, nullptr, 0),
    Row(39, "PteranadonFireMissile", &Player::FireMissileEnter, &Player::PteranadonStateUpdate, nullptr, 0),
    Row(40, "PteranadonWorldCollsion", nullptr, &Player::WorldCollisionUpdate, nullptr, 0),
    Row(41, "PteranadonActorCollsion", nullptr, &Player::ActorCollisionUpdate, nullptr, 0),
    Row(43, "RaptorRideIdle", &PlayerStates::RaptorRideIdleEnter, &PlayerStates::RaptorRideIdleUpdate, nullptr,
        0x70000000),
    Row(44, "RaptorRideIdleNoControl", &PlayerStates::RaptorRideIdleNoControlEnter,
        &PlayerStates::RaptorRideIdleNoControlUpdate, nullptr, 0),
    Row(45, "RaptorRideRun", &PlayerStates::RaptorRideRunEnter, &PlayerStates::RaptorRideRunUpdate, nullptr,
        0x50000000),
    Row(46, "RaptorRideJump", &PlayerStates::RaptorRideJumpEnter, &PlayerStates::RaptorRideAirborneUpdate, nullptr,
        0x48000000),
    Row(47, "RaptorRideFall", &PlayerStates::RaptorRideFallEnter, &PlayerStates::RaptorRideFallUpdate, nullptr,
        0x48000000),
    Row(48, "RaptorRideBiteAttack", &PlayerStates::RaptorRideBiteAttackEnter,
        &PlayerStates::RaptorRideAirborneUpdate, nullptr, 0x48000000),
    Row(49, "Cinema", &CinemaEnter, &CinemaUpdate, nullptr, 0),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// The null second member links no further table. Only the table's address is stored, so this does
// not depend on the order in which statics are set up.
const ModeTableChain Player::s_modeChain = {Player::s_modeTable, nullptr};

const ModeTableRow* Player::GetModeTable()
{
    return s_modeTable;
}

const ModeTableChain* Player::GetModeTableChain()
{
    return &s_modeChain;
}
