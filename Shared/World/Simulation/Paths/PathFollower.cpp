/*
 * Keeps a follower's time on its path and turns that time into nodes, directions and stops.
 * GetStep trims a time step so that it ends at the target node or just past an open path's end,
 * and Advance applies a step, wrapping or clamping the time. Both go by TimeToTargetNode to see
 * whether the target lies within the step. Command maps script bits onto the virtual methods, so a
 * derived class's overrides take part.
 */
#include "Shared/World/Simulation/Paths/PathFollower.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

// The order settles what combined bits mean. Clearing the target comes before setting one, so both
// bits leave the new target; the direction is settled before NextNodeIndex is asked; resuming
// comes last and undoes a pause made by an earlier bit. Target and go-to together with node 3 set
// the target, jump to it and pause there.
void PathFollower::Command(uint32_t flags, int32_t argument)
{
    if (flags & kCommandHalt)
        Halt();
    if (flags & kCommandClearPath)
        ClearPath();
    if (flags & kCommandClearTarget)
        SetTargetNode(-1);
    if (flags & kCommandPause)
        Pause();
    if (flags & kCommandForward)
        SetForward(true);
    if (flags & kCommandBackward)
        SetForward(false);
    if (flags & kCommandReverse)
        SetForward(!forward);
    if (flags & kCommandHeadToward)
        HeadTowardNode(argument);
    if (flags & kCommandTarget)
        SetTargetNode(argument == -1 ? NextNodeIndex() : argument);
    if (flags & kCommandGoTo)
        GoToNode(argument == -1 ? NextNodeIndex() : argument);
    if (flags & kCommandTogglePause)
        TogglePause();
    else if (flags & kCommandResume)
        Resume();
}

void PathFollower::TogglePause()
{
    if (paused)
        Resume();
    else
        Pause();
}

bool PathFollower::ReadProperty(PropertyReader&)
{
    return false;
}

bool PathFollower::SetPathByName(const char* name, Level* level)
{
    Path* found = level ? level->GetPaths().FindByName(name) : nullptr;
    // The lookup comes first, so an unknown name leaves the current path and its time untouched.
    if (!found)
        return false;
    ClearPath();
    SetPath(found);
    return true;
}

void PathFollower::SetPath(Path* newPath)
{
    path = newPath;
    SetTime(0.0f);
}

void PathFollower::SetTime(float t)
{
    time = t;
    timeSet = 1;
}

void PathFollower::SetTargetNode(int32_t index)
{
    targetNode = index;
    targetReached = 0;
}

void PathFollower::Reset()
{
    SetTime(0.0f);
    wrapped = 0;
    targetReached = 0;
    jumped = 0;
}

bool PathFollower::CanMove() const
{
    if (!path || path->spline.GetNodeCount() == 0)
        return false;
    // Looping types wrap the time by the period, so it must be above 0; an open path only clamps,
    // and a single node without a stop has a period of 0.
    return path->spline.type == PathSpline::kOpen || path->spline.period > 0.0f;
}

bool PathFollower::IsReturning() const
{
    return path && path->spline.type == PathSpline::kPingPong && path->spline.IsReturning(time);
}

int32_t PathFollower::GetFirstNodeIndex() const
{
    return path ? 0 : -1;
}

int32_t PathFollower::GetLastNodeIndex() const
{
    return path ? path->spline.GetLastNodeIndex() : -1;
}

void PathFollower::GetSegmentAt(int32_t* current, int32_t* next) const
{
    *current = *next = -1;
    if (!path || path->spline.GetNodeCount() == 0)
        return;
    const PathSpline& spline = path->spline;
    int32_t n = spline.GetNodeCount();
    int32_t last = n - 1;
    float t = time;
    if (t <= 0.0f) {
        *current = *next = 0;
        return;
    }
    if (t >= spline.period) {
        *current = *next = last;
        return;
    }
    if (spline.type == PathSpline::kClosed && t > spline.nodes[size_t(last)]->exitTime) {
        *current = last;
        *next = 0;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const PathNode& node = *spline.nodes[size_t(i)];
        bool isLast = i == last;
        // An open or ping-pong path's last node ends its forward run.
        float nextEnter = !isLast ? spline.nodes[size_t(i + 1)]->enterTime : node.exitTime;
        bool inside = node.enterTime <= t && (t < nextEnter || (isLast && t <= nextEnter));
        if (inside) {
            *current = i;
            *next = t <= node.exitTime ? i : (isLast ? i : i + 1);
            return;
        }
        // On the way back the pair runs downwards. With two nodes 4 time units apart and no stops,
        // time 5 lies between node 1's reverse exit at 4 and node 0's reverse enter at 8, which
        // gives (1, 0).
        if (spline.type == PathSpline::kPingPong && !isLast) {
            const PathNode& after = *spline.nodes[size_t(i + 1)];
            if (after.reverseEnterTime <= t && t < node.reverseEnterTime) {
                *current = i + 1;
                *next = t > after.reverseExitTime ? i : i + 1;
                return;
            }
        }
    }
    *current = *next = 0;
}

int32_t PathFollower::NextNodeIndex() const
{
    int32_t current, next;
    GetSegmentAt(&current, &next);
    if (current < 0)
        return -1;
    if (current != next)
        return forward ? next : current;
    const PathSpline& spline = path->spline;
    int32_t n = spline.GetNodeCount();
    bool closed = spline.type == PathSpline::kClosed;
    int32_t index = (!forward || IsReturning()) ? current - 1 : current + 1;
    // Beyond the ends a closed path wraps and the others turn back: of 4 nodes, index 4 becomes 0
    // or 2, and index -1 becomes 3 or 1.
    if (index >= n)
        index = closed ? 0 : n - 2;
    else if (index < 0)
        index = closed ? n - 1 : 1;
    return index >= 0 && index < n ? index : -1;
}

void PathFollower::GoToNode(int32_t index)
{
    if (index == -1 || !path)
        return;
    PathNode* node = path->spline.GetNode(index);
    if (!node)
        return;
    jumped = 1;
    SetTime(node->enterTime);
    currentNode = arrivedNode = index;
    departedNode = -1;
    // Landing on the target counts as reaching it; clearing it keeps a later step from stopping
    // here again.
    if (index == targetNode) {
        Pause();
        targetNode = -1;
        targetReached = 1;
    }
}

void PathFollower::HeadTowardNode(int32_t b)
{
    if (b == -1 || !path)
        return;
    int32_t c, d;
    GetSegmentAt(&c, &d);
    int32_t last = path->spline.GetLastNodeIndex();
    // Coming back on a ping-pong path, forward travel runs to lower indices, so the test is turned
    // round below.
    bool ahead = b >= d;
    if (path->spline.type == PathSpline::kClosed)
        ahead = (c < b ? c + last - b : b - c) >= (b < d ? last + b - d : d - b);
    else if (IsReturning())
        ahead = b < d;
    SetForward(ahead);
}

bool PathFollower::TargetTime(float* out) const
{
    PathNode* target = path ? path->spline.GetNode(targetNode) : nullptr;
    if (!target)
        return false;
    *out = IsReturning() ? target->reverseEnterTime : target->enterTime;
    return true;
}

float PathFollower::TimeToTargetNode(float step) const
{
    float reference;
    if (!TargetTime(&reference))
        return 0.0f;
    float after = forward ? time + step : time - step;
    // From time 4 with the target at 5, a step of 2 gives -1 before and 1 after, so 1 is returned;
    // a step of 0.5 gives -1 and -0.5, so 0.
    float before = time - reference;
    float later = after - reference;
    // Reached within the step: on the other side of the target, or on it.
    if (before == 0.0f || ((before < 0.0f) == (later < 0.0f) && later != 0.0f))
        return 0.0f;
    return before < 0.0f ? -before : before;
}

float PathFollower::GetStep(float dt)
{
    if (!CanMove() || paused || halted || dt <= 0.0f)
        return 0.0f;
    if (float toTarget = TimeToTargetNode(dt); toTarget != 0.0f)
        return toTarget;
    if (path->spline.type == PathSpline::kOpen) {
        float after = forward ? time + dt : time - dt;
        // The extra 0.001 carries the step past the end, so that Advance meets its end test and
        // clamps. Going backward from 0.3 with a dt of 0.5, the step is 0.301.
        if (after <= 0.0f)
            return time + 0.001f;
        if (after >= path->spline.period)
            return path->spline.period - time + 0.001f;
    }
    return dt;
}

void PathFollower::Advance(float step)
{
    if (!CanMove() || paused || halted || step == 0.0f)
        return;
    float reference;
    // The reference has to be fetched while targetNode is still set. The time is then set to it,
    // not moved by the step, so the follower stands exactly on the node's time.
    if (TimeToTargetNode(step) != 0.0f && TargetTime(&reference)) {
        targetNode = -1;
        targetReached = 1;
        Pause();
        SetTime(reference);
        return;
    }
    float period = path->spline.period;
    float t = forward ? time + step : time - step;
    if (path->spline.type == PathSpline::kOpen) {
        if (t <= 0.0f) {
            SetTime(0.0f);
        } else if (t >= period) {
            wrapped = 1;
            SetTime(period);
        } else {
            SetTime(t);
        }
        return;
    }
    if (t <= 0.0f) {
        wrapped = 1;
        t = forward ? -t : period + t;
    } else if (t >= period) {
        t = forward ? t - period : period - t;
    }
    // A step longer than the period still lands inside it.
    if (t < 0.0f || t >= period) {
        // Going back from 1 by 25 on a period of 10 gives -24, then -14, then a remainder of -4,
        // and 6 after the last correction.
        t = float(FMod(t, period));
        if (t < 0.0f)
            t += period;
    }
    SetTime(t);
}
