/*
 * Makes a platform sink and tilt under its riders and runs actions when they step on or off. Step
 * adds up the riders' mass and torque, feeds them to the sag and the two tips, then runs down the
 * embark and disembark delays. The sag and the tips are state machines whose current value moves
 * toward a goal set by the load. TiltDelta measures from the angles RecordStart saved, so
 * RecordStart must come first. OnEmbarkedBy and OnDisembarkedBy run an action at once or start the
 * delay that Step finishes.
 */
#include "Shared/World/Core/Components/PlatformComponent.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

const float kDegrees = 0.017453292f;
const float kTorqueScale = 100.0f;

#define FIELD(member) int32_t(offsetof(PlatformComponent, member))
#define SAG(member) int32_t(offsetof(PlatformComponent, sag) + offsetof(PlatformComponent::Sag, member))
#define TIP(tip, member) int32_t(offsetof(PlatformComponent, tip) + offsetof(PlatformComponent::Tip, member))
#define TIP_ROWS(tip, axis)                                                          \
    {"TipType" axis, PropertyReader::kInt, TIP(tip, type), nullptr},                 \
        {"MaxTip" axis "1", PropertyReader::kFloat, TIP(tip, maxTip1), &kDegrees},   \
        {"MaxTip" axis "2", PropertyReader::kFloat, TIP(tip, maxTip2), &kDegrees},   \
        {"TipTorque" axis, PropertyReader::kFloat, TIP(tip, fullTorque), &kTorqueScale}, \
        {"TipTime" axis, PropertyReader::kFloat, TIP(tip, time), nullptr},           \
        {"TipRT" axis, PropertyReader::kFloat, TIP(tip, returnTime), nullptr},       \
        {"TipRD" axis, PropertyReader::kFloat, TIP(tip, returnDelay), nullptr},      \
        {"TipDOM" axis, PropertyReader::kInt, TIP(tip, dom), nullptr}
const PropertyTableRow kTable[] = {
    {"EmbarkDelay", PropertyReader::kFloat, FIELD(embarkDelay), nullptr},
    {"DisembarkDelay", PropertyReader::kFloat, FIELD(disembarkDelay), nullptr},
    {"Embarks", PropertyReader::kInt, FIELD(embarkAction), nullptr},
    {"Disembarks", PropertyReader::kInt, FIELD(disembarkAction), nullptr},
    {"ap_ec", PropertyReader::kInt, FIELD(embarkControl), nullptr},
    {"ap_dc", PropertyReader::kInt, FIELD(disembarkControl), nullptr},
    {"SagType", PropertyReader::kInt, SAG(type), nullptr},
    {"SagDOM", PropertyReader::kInt, SAG(dom), nullptr},
    {"MaxSag", PropertyReader::kFloat, SAG(maxSag), nullptr},
    {"SagMass", PropertyReader::kFloat, SAG(sagMass), nullptr},
    {"SagTime", PropertyReader::kFloat, SAG(time), nullptr},
    {"SagRT", PropertyReader::kFloat, SAG(returnTime), nullptr},
    {"SagRD", PropertyReader::kFloat, SAG(returnDelay), nullptr},
    {"OverSag", PropertyReader::kFloat, SAG(overSag), nullptr},
    {"SagMinS", PropertyReader::kFloat, SAG(minLandingSpeed), nullptr},
    TIP_ROWS(tipX, "X"),
    TIP_ROWS(tipZ, "Z"),
    {nullptr, 0, 0, nullptr},
};
#undef TIP_ROWS
#undef TIP
#undef SAG
#undef FIELD

// A step of speed x dt toward d (all of d without a speed), never past it.
float StepToward(float d, float speed, float dt)
{
    if (speed == 0.0f)
        return d;
    float step = Fabs(speed * dt);
    // A NaN step fails step == step and also moves all the way. Otherwise a d of -0.5 at speed 2
    // over 0.1 gives -0.2.
    if (step >= Fabs(d) || !(step == step))
        return d;
    return d < 0.0f ? -step : step;
}

// base / time, or 0 (a jump to the goal) when the time gives no speed.
float Rate(float distance, float time)
{
    if (time == 0.0f)
        return 0.0f;
    float rate = distance / time;
    return rate == rate ? rate : 0.0f;
}

void SetPathTarget(Actor* actor, int32_t node)
{
    actor->SetPathTargetNode(node);
}

} // namespace

const PropertyTableRow* PlatformComponent::Table()
{
    return kTable;
}

bool PlatformComponent::ReadProperty(PropertyReader& reader)
{
    bool taken = reader.ReadTableProperty(this, kTable) != 0;
    // Zero times become 1 on each call, whichever key was read, so Rate has a time to divide by.
    if (sag.time == 0.0f)
        sag.time = 1.0f;
    if (tipX.time == 0.0f)
        tipX.time = 1.0f;
    if (tipZ.time == 0.0f)
        tipZ.time = 1.0f;
    if (sag.minLandingSpeed > 0.0f)
        sag.state = 1;
    return taken;
}

bool PlatformComponent::ShouldCreate() const
{
    return embarkAction != 0 || disembarkAction != 0 || sag.type != 0 || tipX.type != 0 || tipZ.type != 0;
}

bool PlatformComponent::IsFullySagged() const
{
    return sag.type != 0 && sag.current >= sag.maxSag && sag.state == 3;
}

void PlatformComponent::RecordStart(Actor* actor)
{
    startPosition = actor->position;
    restPosition = actor->position;
    actor->CopyEulerAngles(startRotation);
    heldAtStart = actor->IsHeld() ? 1 : 0;
}

// ---- The sag ----

void PlatformComponent::Sag::Update(float mass, float dt)
{
    // States: 0 at rest, 1 locked until a hard landing, 2 heading past the target by overSag, 3
    // heading for the target or there, 4 returning, 5 waiting to return. With returnTime 0 the
    // wait does not run out, so the platform stays down until a changed load asks for at least the
    // current sag.
    if (state == 5 && returnTime != 0.0f) {
        countdown -= dt;
        if (countdown <= 0.0f) {
            countdown = 0.0f;
            state = 4;
        }
    }

    float next = 0.0f;
    // The load sets a share of maxSag: with maxSag 2 and sagMass 200, a mass of 50 gives 0.5. With
    // a sagMass of 0 any load sinks it fully.
    if (state != 1 && mass > 0.0f)
        next = sagMass > 0.0f ? maxSag * Clamp(mass / sagMass, 0.0f, 1.0f) : maxSag;
    if (next != target || (mass > 0.0f && next == 0.0f && state == 0)) {
        speed = 0.0f;
        if (next < current) {
            state = 5;
            countdown = returnDelay;
        } else {
            state = overSag != 0.0f ? 2 : 3;
            countdown = 0.0f;
        }
    }
    target = next;

    float goal = state == 2 ? target + overSag : state == 5 ? current : state == 1 ? 0.0f : target;
    float d = goal - current;
    if (d == 0.0f) {
        speed = 0.0f;
        // Reaching the overshoot passes to state 3, whose goal is the target itself, so the next
        // update starts back by overSag.
        if (state != 1 && state != 5)
            state = 3;
        if (state == 3 && mass == 0.0f)
            state = minLandingSpeed > 0.0f && goal == 0.0f ? 1 : 0;
        return;
    }
    // The rate covers the full travel in the given time: maxSag 2 and overSag 0.5 over a time of 1
    // give 2.5. Type 1 uses it as a speed, type 2 as an acceleration. Another type keeps the 0 set
    // when the target changed, and StepToward then jumps to the goal.
    float base = Rate(maxSag + overSag, state == 4 ? returnTime : time);
    if (type == 1)
        speed = base;
    else if (type == 2)
        speed += base * dt;
    current += StepToward(d, speed, dt);
}

// ---- A tip ----

void PlatformComponent::Tip::Update(float torque, float dt)
{
    // Here 4 is waiting and 3 returning. With returnTime 0 a tip holds its angle until the target
    // lies on the other side of level.
    if (state == 4 && (returnTime != 0.0f || target * current < 0.0f)) {
        countdown -= dt;
        if (countdown <= 0.0f) {
            countdown = 0.0f;
            state = 3;
        }
    }

    // A full-tip torque of 0 tips fully under any torque.
    float share = fullTorque != 0.0f ? Fabs(torque) / fullTorque : (torque != 0.0f ? 1.0f : 0.0f);
    // The sign of the torque picks the side: -100 against a fullTorque of 400 with maxTip2 0.4
    // gives -0.1.
    float next = Clamp(share, -1.0f, 1.0f) * (torque > 0.0f ? maxTip1 : -maxTip2);
    if (next != target) {
        speed = 0.0f;
        // Only a target on the same side and at least as far out is followed at once. Otherwise
        // the tip waits returnDelay first, and a wait or return already under way goes on without
        // a restart.
        if (next * current >= 0.0f && Fabs(current) <= Fabs(next)) {
            state = overTip != 0.0f ? 1 : 2;
            countdown = 0.0f;
        } else if (state != 4 && state != 3) {
            state = 4;
            countdown = returnDelay;
        }
    }
    target = next;

    float goal = state == 1 ? target + overTip : state == 4 ? current : target;
    float d = goal - current;
    if (d == 0.0f) {
        speed = 0.0f;
        if (state != 4)
            state = 2;
        if (state == 2 && torque == 0.0f)
            state = 0;
        return;
    }
    float base = Rate(MaxFloat(maxTip1, maxTip2) + overTip, state == 3 && returnTime > 0.0f ? returnTime : time);
    if (type == 1)
        speed = base;
    else if (type == 2)
        speed += base * dt;
    float old = current;
    current += StepToward(d, speed, dt);
    // Reaching or crossing level ends a return, so the rest of the way to a target on the other
    // side runs at the rate of time, not returnTime.
    if (current * old <= 0.0f)
        state = 2;
}

// ---- The frame ----

void PlatformComponent::Step(Actor* actor, float dt)
{
    if (HasSag() || HasTip()) {
        float mass = 0.0f;
        float torqueX = 0.0f;
        float torqueZ = 0.0f;
        Vec3 gravity = actor->level ? actor->level->worldSettings.gravity : Vec3{0.0f, 0.0f, 0.0f};
        Actor* rider = actor->relations ? actor->relations->firstRider : nullptr;
        while (rider) {
            float m = rider->physics ? rider->physics->mass : 0.0f;
            mass += m;
            if (HasTip()) {
                Vec3 weight = gravity * m;
                Vec3 r;
                actor->WorldToLocalPoint(r, rider->position);
                r = Vec3{r.x * actor->scale.x, r.y * actor->scale.y, r.z * actor->scale.z};
                float lengthSquared = r.LengthSquared();
                // A rider at the platform's origin has no arm and would divide by zero; its mass
                // still counts for the sag.
                if (lengthSquared > 0.0f) {
                    Vec3 across = weight - r * (Dot(weight, r) / lengthSquared);
                    Vec3 t;
                    actor->WorldToLocalDirection(t, across);
                    t = Vec3{t.x * actor->scale.x, t.y * actor->scale.y, t.z * actor->scale.z};
                    // Only the local vertical part tilts the platform. With t.y at -300, a rider
                    // at r.x 2 adds 600 to torqueX, which tips toward maxTip1.
                    torqueX -= t.y * r.x;
                    torqueZ -= t.y * r.z;
                }
            }
            rider = rider->relations ? rider->relations->nextRider : nullptr;
        }
        if (HasSag())
            sag.Update(mass, dt);
        if (tipX.type != 0)
            tipX.Update(torqueX, dt);
        if (tipZ.type != 0)
            tipZ.Update(torqueZ, dt);
    }
    // Testing for a positive countdown makes the action run once, on the step where the delay runs
    // out.
    if (embarkCountdown > 0.0f) {
        embarkCountdown -= dt;
        if (embarkCountdown <= 0.0f)
            RunEmbarkAction(actor);
    }
    if (disembarkCountdown > 0.0f) {
        disembarkCountdown -= dt;
        if (disembarkCountdown <= 0.0f)
            RunDisembarkAction(actor);
    }
}

Vec3 PlatformComponent::TiltDelta(Actor* actor) const
{
    Vec3 angles;
    actor->CopyEulerAngles(angles);
    // tipX follows the load along X and so turns about Z, while tipZ turns about X; y stays 0 to
    // leave the heading alone.
    return Vec3{startRotation.x + tipZ.current - angles.x, 0.0f, startRotation.z - tipX.current - angles.z};
}

// ---- Riders ----

void PlatformComponent::OnEmbarkedBy(Actor* platform, Actor* rider)
{
    if (!rider)
        return;
    // Tested before the category, so a rider of any category can unlock the sag: a fall at -5
    // passes a minLandingSpeed of 4.
    if (sag.state == 1 && -rider->previousVelocity.y >= sag.minLandingSpeed)
        sag.state = 0;
    if (!(rider->category & 0x8) || embarkAction == 0)
        return;
    // Bit 0x2 cancels a disembark action still pending. Bit 0x1 below restarts a running delay, so
    // with 0.5 of 2 left it goes back to 2.
    if (embarkControl & 0x2)
        disembarkCountdown = 0.0f;
    if (embarkDelay <= 0.0f)
        RunEmbarkAction(platform);
    else if (embarkCountdown <= 0.0f || (embarkControl & 0x1))
        embarkCountdown = embarkDelay;
}

void PlatformComponent::OnDisembarkedBy(Actor* platform, Actor* rider)
{
    if (!rider || !(rider->category & 0x8) || disembarkAction == 0)
        return;
    if (disembarkControl & 0x2)
        embarkCountdown = 0.0f;
    if (disembarkDelay <= 0.0f)
        RunDisembarkAction(platform);
    else if (disembarkCountdown <= 0.0f || (disembarkControl & 0x1))
        disembarkCountdown = disembarkDelay;
}

void PlatformComponent::RunEmbarkAction(Actor* actor)
{
    switch (embarkAction) {
    case 1:
        actor->TurnOn();
        SetPathTarget(actor, -1);
        break;
    case 2:
        actor->TurnOff();
        break;
    case 3:
        actor->Release();
        break;
    case 4:
        actor->Reset();
        break;
    default:
        break;
    }
}

void PlatformComponent::RunDisembarkAction(Actor* actor)
{
    // The numbers do not line up with the embark ones: 1 turns the actor off here but on there,
    // and Release is 4 instead of 3.
    switch (disembarkAction) {
    case 1:
        actor->TurnOff();
        break;
    case 2:
        actor->TurnOn();
        SetPathTarget(actor, -1);
        break;
    case 3:
        SetPathTarget(actor, actor->GetPathFirstNode());
        break;
    case 4:
        actor->Release();
        break;
    case 5:
        actor->Reset();
        break;
    default:
        break;
    }
}

void DestroyActorRecord(PlatformComponent* record)
{
    WorldDelete(record);
}
