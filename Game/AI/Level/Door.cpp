/*
 * Runs a door as a small state machine over a path follower. Open and Close check the status,
 * switch the mode and record the new status at once; the mode's enter function then sends the
 * follower to one end of the path, and its update function returns the door to idle on arrival.
 * The status therefore tells where the door is heading, not whether it has got there. The lock is
 * a separate flag that only Open consults.
 */
#include "Game/AI/Level/Door.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"

const ClassInfo Door::s_classInfo = {&Actor::s_classInfo};

namespace {

// Unchecked cast: the rows below belong to Door's own mode table, so they must only be run on a
// Door.
Door* AsThis(Actor* actor)
{
    return static_cast<Door*>(actor);
}

// These plain functions adapt table entries to virtual methods, so a derived door can override a
// state's behaviour without a table of its own.
void IdleEnterRow(Actor* a) { AsThis(a)->IdleEnter(); }
void IdleUpdateRow(Actor* a, float dt) { AsThis(a)->IdleUpdate(dt); }
void IdleExitRow(Actor* a) { AsThis(a)->IdleExit(); }
void CloseEnterRow(Actor* a) { AsThis(a)->CloseEnter(); }
void CloseUpdateRow(Actor* a, float dt) { AsThis(a)->CloseUpdate(dt); }
void CloseExitRow(Actor* a) { AsThis(a)->CloseExit(); }
void OpenEnterRow(Actor* a) { AsThis(a)->OpenEnter(); }
void OpenUpdateRow(Actor* a, float dt) { AsThis(a)->OpenUpdate(dt); }
void OpenExitRow(Actor* a) { AsThis(a)->OpenExit(); }

const ModeTableRow kStates[] = {
    {Door::kIdle, "Idle", IdleEnterRow, IdleUpdateRow, IdleExitRow, 0, 0, nullptr},
    {Door::kClose, "Close", CloseEnterRow, CloseUpdateRow, CloseExitRow, 0, 0, nullptr},
    {Door::kOpen, "Open", OpenEnterRow, OpenUpdateRow, OpenExitRow, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain kStateChain = {kStates, nullptr};

// Null when the actor has no extras or they hold no follower; callers must handle both as a door
// without a path.
ActorPathFollower* FollowerOf(Actor* actor)
{
    return actor->extras ? actor->extras->pathFollower : nullptr;
}

} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(Door, member))
const PropertyTableRow Door::s_properties[] = {
    {"DoorStatus", PropertyReader::kEnum, FIELD(doorStatus), nullptr},
    {"LockedStatus", PropertyReader::kEnum, FIELD(lockedStatus), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

Door::Door(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile) {}

Door::~Door() = default;

bool Door::AllowsNavLink(Actor*, NavLink*, int32_t)
{
    return doorStatus == kOpened;
}

bool Door::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return Actor::ReadProperty(reader);
}

void Door::Initialise()
{
    Actor::Initialise();
    if (ActorPathFollower* follower = FollowerOf(this)) {
        follower->Pause();
        // Needs doorStatus already read from the properties. Its default is 0, so a door without
        // that key starts open, at the last node; any nonzero status starts at the first.
        follower->GoToNode(doorStatus != kOpened ? follower->GetFirstNodeIndex() : follower->GetLastNodeIndex());
    }
    SetMode(kIdle, false);
}

const ModeTableRow* Door::GetModeTable()
{
    return kStates;
}

const ModeTableChain* Door::GetModeTableChain()
{
    return &kStateChain;
}

int32_t Door::Open()
{
    if (doorStatus == kOpened || lockedStatus != kUnlocked)
        return 0;
    SetMode(kOpen, false);
    // Set before the slide finishes, so navigation links are allowed from the start of opening,
    // and a Close during the slide is accepted and turns the door back.
    doorStatus = kOpened;
    if (!FollowerOf(this))
        SetMode(kIdle, false);
    return 1;
}

int32_t Door::OpenAgain()
{
    return Open();
}

int32_t Door::Close()
{
    // The lock is not checked, here or against the status in Lock: an open door can be locked,
    // then closed, after which Open returns 0 until Unlock.
    if (doorStatus != kOpened)
        return 0;
    SetMode(kClose, false);
    doorStatus = kClosed;
    if (!FollowerOf(this))
        SetMode(kIdle, false);
    return 1;
}

int32_t Door::Lock()
{
    if (lockedStatus != kUnlocked)
        return 0;
    lockedStatus = kLocked;
    return 1;
}

int32_t Door::Unlock()
{
    if (lockedStatus == kUnlocked)
        return 0;
    lockedStatus = kUnlocked;
    return 1;
}

void Door::StartMoving(bool forward, bool toLast)
{
    ActorPathFollower* follower = FollowerOf(this);
    if (!follower)
        return;
    // Initialise left the follower paused, so it must be resumed or the door would stay put.
    follower->Resume();
    follower->SetForward(forward);
    follower->SetTargetNode(toLast ? follower->GetLastNodeIndex() : follower->GetFirstNodeIndex());
}

void Door::ReturnWhenArrived()
{
    ActorPathFollower* follower = FollowerOf(this);
    // Without a follower there is nothing to wait for.
    if (!follower || follower->targetReached)
        SetMode(kIdle, false);
}

void Door::CloseEnter()
{
    StartMoving(false, false);
}

void Door::CloseUpdate(float)
{
    ReturnWhenArrived();
}

void Door::OpenEnter()
{
    StartMoving(true, true);
}

void Door::OpenUpdate(float)
{
    ReturnWhenArrived();
}
