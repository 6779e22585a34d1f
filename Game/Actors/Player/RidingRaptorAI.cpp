/*
 * Drives a riding raptor from its rider. In an update the base class runs first, then the position
 * is written over from the rider, the yaw is eased toward the rider's in the running states, and
 * last a cast from the new position may start a bite in both. Without a rider the update ends
 * after the base class, and without a level just the bite is left out. The state handlers are
 * empty, so a state's effect comes from Update and OnAnimationEnd.
 */
#include "Game/Actors/Player/RidingRaptorAI.h"

#include <cmath>

#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr int32_t kPriority = 700;

void NoEnter(Actor*) {}
void NoUpdate(Actor*, float) {}

constexpr ModeTableRow Row(int32_t id, const char* name)
{
    return {id, name, &NoEnter, &NoUpdate, nullptr, kPriority, 0, nullptr};
}

int32_t StateOf(const Actor* actor)
{
    // Gives 0 before a mode state exists; no raptor state has that id.
    return actor->modeState ? actor->modeState->modeId : 0;
}

} // namespace

const ClassInfo RidingRaptorAI::s_classInfo = {&GameActor::s_classInfo};
RidingRaptorAI* RidingRaptorAI::s_first = nullptr;

const ModeTableRow RidingRaptorAI::s_modeTable[] = {
    Row(kIdleState, "RaptorRideIdle"),
    Row(kIdleNoControlState, "RaptorRideIdleNoControl"),
    Row(kRunState, "RaptorRideRun"),
    Row(kJumpState, "RaptorRideJump"),
    Row(kFallState, "RaptorRideFall"),
    Row(kTurnLeftState, "RaptorRideTurnLeft"),
    Row(kTurnRightState, "RaptorRideTurnRight"),
    Row(kTurnLeftRunState, "RaptorRideTurnLeftRun"),
    Row(kTurnRightRunState, "RaptorRideTurnRightRun"),
    Row(kBiteState, "RaptorRideBiteAttack"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain RidingRaptorAI::s_modeChain = {RidingRaptorAI::s_modeTable, nullptr};

RidingRaptorAI::RidingRaptorAI(const char* name, const char* typeKey, const char* meshFile, Player* rider)
    : GameActor(name, typeKey, meshFile)
{
    m_next = s_first;
    s_first = this;
    SetRider(rider);
}

RidingRaptorAI::~RidingRaptorAI()
{
    // Walks the links rather than the nodes, so unlinking the first raptor also moves s_first.
    for (RidingRaptorAI** at = &s_first; *at; at = &(*at)->m_next) {
        if (*at == this) {
            *at = m_next;
            break;
        }
    }
}

const ClassInfo* RidingRaptorAI::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* RidingRaptorAI::GetModeTable()
{
    return s_modeTable;
}

const ModeTableChain* RidingRaptorAI::GetModeTableChain()
{
    return &s_modeChain;
}

void RidingRaptorAI::SetRider(Player* rider)
{
    m_rider.Set(rider);
}

Player* RidingRaptorAI::GetRider() const
{
    return ToPlayer(m_rider.Get());
}

void RidingRaptorAI::Initialise()
{
    GameActor::Initialise();
    SetMode0(kIdleState);
    updateOrder = kUpdateOrder;
}

void RidingRaptorAI::Update(float dt)
{
    GameActor::Update(dt);
    Player* rider = GetRider();
    if (!rider)
        return;
    const float riderYaw = rider->GetEulerAngles().y;
    const float ahead = rider->GetProperties().raptorEyeZOffset;
    Vec3 at = rider->position;
    // A rider at 10 with groundOffset 1 and scale 2 gives 10 - 2 + 0.2 = 8.2.
    at.y = rider->position.y - groundOffset * scale.y + kSeatDrop;
    at.x += ahead * std::sin(riderYaw);
    at.z += ahead * std::cos(riderYaw);
    SetPosition(at);

    Vec3 angles = GetEulerAngles();
    const int32_t state = StateOf(this);
    if (state == kRunState || state == kTurnLeftRunState || state == kTurnRightRunState) {
        // Round the short way: the smaller angle gains a turn.
        float a = riderYaw;
        // With the rider at -3.0 and the raptor at 3.0, the gap of -6.0 is below -pi, so a becomes
        // 3.283 and the raptor turns on by a part of 0.283 instead of back through 6.
        float b = angles.y;
        if (a - b < -kPi)
            a += kTwoPi;
        else if (a - b > kPi)
            b += kTwoPi;
        // At 60 frames a second 60 * dt is 1, so raptorTurnLag is the share of the gap closed in
        // one such frame.
        angles.y = b + rider->GetProperties().raptorTurnLag * 60.0f * dt * (a - b);
        SetRotationEuler(angles);
    }

    if (!level)
        return;
    const Vec3 reach {-kBiteReach * std::sin(angles.y), 0.0f, -kBiteReach * std::cos(angles.y)};
    // The rider never counts as something to bite.
    const uint32_t riderCategory = rider->category;
    rider->category &= ~kBiteMask;
    ContactRecord contact;
    const bool hit = level->CastRay(&contact, this, kBiteMask, at, reach, kBiteRadius);
    // Put back before the state changes, so they do not see the rider without its category bits.
    rider->category = riderCategory;
    if (hit) {
        SetMode0(kBiteState);
        rider->SetMode0(Player::kRaptorRideBiteAttack);
    }
}

void RidingRaptorAI::OnAnimationEnd()
{
    const int32_t state = StateOf(this);
    // Relies on ids 1 to 5 being the looping states; ApplyModeAnimation starts the animation
    // again.
    if (state >= kIdleState && state <= kFallState) {
        GameActor::OnAnimationEnd();
        ApplyModeAnimation();
    } else if (state == kBiteState) {
        SetMode0(kIdleState);
        if (Player* rider = GetRider())
            rider->SetMode0(Player::kRaptorRideIdle);
        GameActor::OnAnimationEnd();
    } else {
        GameActor::OnAnimationEnd();
    }
}
