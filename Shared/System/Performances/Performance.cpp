/*
 * Decodes a recorded motion from a byte stream and drives an actor along it. Start saves the
 * actor's state and reads the first sample; Update then walks the actor there or, after a jump,
 * goes straight to playback. Playback moves through StepTowardSample and reads a new record only
 * when the current sample is reached. The saved state must be put back before another Start,
 * because Start saves again and would otherwise keep the stripped state as the original. End runs
 * one Update after the last sample, while Abort depends on the playback time used.
 */
#include "Shared/System/Performances/Performance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Movement/MoveSpeeds.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

#define FIELD(member) int32_t(offsetof(Performance::Settings, member))
// Rows store byte offsets into Settings, so each row's type must match its member. The null row
// ends the table.
const PropertyTableRow kTable[] = {
    {"Start", PropertyReader::kFloat, FIELD(start), nullptr},
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {"Sample", PropertyReader::kFloat, FIELD(sample), nullptr},
    {"Meters", PropertyReader::kFloat, FIELD(meters), nullptr},
    {"Degrees", PropertyReader::kFloat, FIELD(degrees), nullptr},
    {"Rate", PropertyReader::kFloat, FIELD(rate), nullptr},
    {"Fall", PropertyReader::kFloat, FIELD(fall), nullptr},
    {"BeginWith", PropertyReader::kInt, FIELD(beginWith), nullptr},
    {"BeginMode", PropertyReader::kString, FIELD(beginMode), nullptr},
    {"EndWith", PropertyReader::kInt, FIELD(endWith), nullptr},
    {"EndMode", PropertyReader::kString, FIELD(endMode), nullptr},
    {"AbortWith", PropertyReader::kInt, FIELD(abortWith), nullptr},
    {"AbortMode", PropertyReader::kString, FIELD(abortMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// This and the next value stand in when the actor has no move speeds or a speed not above zero:
// radians and distance units per second.
constexpr float kFullTurnPerSecond = 6.2831853f;
constexpr float kWalkSpeed = 10.0f;
constexpr float kReachedDistance = 0.02f;
// Compared with a squared length: 0.0001 means within 0.01 units of the target.
constexpr float kStandsAtSquared = 0.0001f;
// Slack for float remainders, so a sample that is due almost exactly now is not split into one
// more tiny step.
constexpr float kSampleEpsilon = 0.001f;
// The turn that counts as facing the recorded yaw: one degree.
constexpr float kReachedAngle = 0.017453292f;

// Builds the value from little-endian bytes, whatever the machine's own order and alignment. The
// subtraction is unsigned, so *at must not exceed size; on failure *at stays put.
bool ReadFloat(const uint8_t* stream, size_t size, size_t* at, float* out)
{
    if (size - *at < 4)
        return false;
    uint32_t bits = uint32_t(stream[*at]) | uint32_t(stream[*at + 1]) << 8 | uint32_t(stream[*at + 2]) << 16 |
                    uint32_t(stream[*at + 3]) << 24;
    std::memcpy(out, &bits, 4);
    *at += 4;
    return true;
}

bool ReadByte(const uint8_t* stream, size_t size, size_t* at, uint8_t* out)
{
    if (size - *at < 1)
        return false;
    *out = stream[(*at)++];
    return true;
}

} // namespace

const PropertyTableRow* Performance::Table()
{
    return kTable;
}

bool Performance::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&settings, kTable))
        return true;
    // Only a hint for the storage: the stream's real length comes from the "Stream" value.
    if (reader.IsKey("Size")) {
        int32_t size = 0;
        if (!reader.GetInt(&size))
            return false;
        // Only the first reservation counts: a larger one later would grow
        // the storage past the cap by the vector's doubling.
        if (size > 0 && stream.Capacity() == 0)
            stream.Reserve(size_t(size < kMaxReservedStream ? size : kMaxReservedStream));
        reader.LogAccepted("Performance property");
        return true;
    }
    if (reader.IsKey("Stream")) {
        // A repeated key replaces the earlier recording instead of adding to it.
        stream.Erase(0, stream.Count());
        const uint8_t* bytes = static_cast<const uint8_t*>(reader.GetValueData());
        int32_t size = reader.GetValueSize();
        if (bytes && size > 0)
            stream.InsertRange(0, size_t(size), bytes);
        reader.LogAccepted("Performance property");
        return true;
    }
    reader.LogRejected("Performance property");
    return false;
}

bool Performance::ReadRecord(const uint8_t* stream, size_t size, size_t* position, Sample& sample, float meters,
                             float degrees)
{
    size_t at = *position;
    if (!stream || at >= size)
        return false;
    // The top two bits give the kind and the low six the flags. Header 0x62 is absolute (0x40)
    // with X (0x20) and Y rotation (0x02), so two floats follow and the record takes 9 bytes.
    uint8_t header = stream[at++];
    uint8_t a = header & 0x3F;
    uint8_t kind = header & kKindMask;
    if (kind != kKindDelta && kind != kKindAbsolute)
        return false;
    uint8_t b = 0;
    if ((a & kFlagSecondByte) && !ReadByte(stream, size, &at, &b))
        return false;

    struct Field {
        bool present;
        float* target;
        bool angle;
    };
    // Decoding works on a copy, so a record cut short halfway leaves the caller's sample
    // untouched. Fields that are not present keep their previous value.
    Sample next = sample;
    const Field fields[] = {
        {(a & kFlagX) != 0, &next.position.x, false},
        {(a & kFlagY) != 0, &next.position.y, false},
        {(a & kFlagZ) != 0, &next.position.z, false},
        {(a & kFlagRotationX) != 0, &next.rotation.x, true},
        {(a & kFlagRotationY) != 0, &next.rotation.y, true},
        {(b & kSecondRotationZ) != 0, &next.rotation.z, true},
    };
    // The array's order is the byte order in the stream, not the order of the flag bits; changing
    // it would misread recordings.
    for (const Field& field : fields) {
        if (!field.present)
            continue;
        if (kind == kKindAbsolute) {
            // Absolute angles are taken as stored, in radians; only deltas are scaled from
            // degrees.
            if (!ReadFloat(stream, size, &at, field.target))
                return false;
        } else {
            uint8_t raw = 0;
            if (!ReadByte(stream, size, &at, &raw))
                return false;
            // The byte is signed: 0xFE is -2, which at 0.01 meters moves the position by -0.02.
            float d = float(int8_t(raw));
            *field.target += field.angle ? d * degrees * kDegreesToRadians : d * meters;
        }
    }
    // The mode follows the fields and is a plain value in both kinds, never a delta.
    if ((b & kSecondMode) && !ReadByte(stream, size, &at, &next.mode))
        return false;
    sample = next;
    *position = at;
    return true;
}

// Must run before TakeStartPose, which clears several of the values kept here. Parts the actor
// lacks leave their defaults in the record.
void Performance::SaveActorState()
{
    Actor* actor = m_actor;
    m_saved = SavedState{};
    if (actor->modeState) {
        m_saved.mode = actor->modeState->modeId;
        m_saved.modeLocked = actor->modeState->locked;
    }
    if (actor->extras && actor->extras->groundMovement)
        m_saved.movement = uint8_t(actor->extras->groundMovement->mode);
    if (actor->physics)
        m_saved.gravity = actor->physics->gravity;
    m_saved.flags = actor->stateFlags;
    if (actor->timers)
        m_saved.holdTime = actor->timers->holdTime;
    m_saved.groundMovement = (actor->behaviourFlags & Actor::kBehaviourGroundMovement) != 0;
}

// Puts back what TakeStartPose took away. Position, rotation and mode are left as they are; End
// sets the mode itself where the settings ask for it.
void Performance::RestoreActorState()
{
    Actor* actor = m_actor;
    if (!actor)
        return;
    actor->SetModeLock(m_saved.modeLocked != 0);
    if (actor->extras && actor->extras->groundMovement)
        actor->extras->groundMovement->mode = m_saved.movement;
    if (actor->physics)
        actor->physics->gravity = m_saved.gravity;
    // The whole word is replaced, so flag changes made during playback are lost.
    actor->stateFlags = m_saved.flags;
    if (actor->timers)
        actor->timers->holdTime = m_saved.holdTime;
    if (m_saved.groundMovement)
        actor->behaviourFlags |= Actor::kBehaviourGroundMovement;
    else
        actor->behaviourFlags &= ~uint32_t(Actor::kBehaviourGroundMovement);
}

void Performance::TakeStartPose()
{
    Actor* actor = m_actor;
    // Both marks send the next Update past the walk and into playback.
    m_positionReached = 1;
    m_rotationReached = 1;
    actor->SetPosition(m_sample.position);
    actor->SetRotationEuler(m_sample.rotation);
    actor->SetMode(m_sample.mode, false);
    // Nothing of the actor's own may move it while the recording does.
    if (actor->modeState)
        actor->modeState->timeInMode = 0.0f;
    if (actor->extras && actor->extras->groundMovement)
        actor->extras->groundMovement->mode = 0;
    actor->behaviourFlags &= ~uint32_t(Actor::kBehaviourGroundMovement);
    if (actor->physics)
        actor->physics->gravity = 0.0f;
    // The bit returns with the saved flags in RestoreActorState.
    actor->stateFlags &= ~uint32_t(0x2);
}

void Performance::Start(Actor* actor)
{
    if (!actor)
        return;
    m_actor = actor;
    m_readPosition = 0;
    m_startCountdown = settings.start;
    m_playing = 1;
    m_elapsed = 0.0f;
    m_accumulated = 0.0f;
    // With no time left to the first sample, the first step reaches it at once and then sets a
    // full interval.
    m_timeToSample = 0.0f;
    m_sampleReached = 0;
    SaveActorState();
    m_positionReached = 0;
    m_rotationReached = 0;
    // A first record made of deltas counts from zero, also when the recording repeats.
    m_sample = Sample{};
    ReadNext();
    if (settings.beginWith == kBeginJump) {
        TakeStartPose();
        return;
    }
    if (settings.beginWith == kBeginModeAndWalk)
        SetModeByName(settings.beginMode.CStr());
    // The walk to the start goes through ground movement if the actor had it; TakeStartPose
    // removes the flag on arrival.
    if (m_saved.groundMovement)
        actor->behaviourFlags |= Actor::kBehaviourGroundMovement;
}

void Performance::Stop()
{
    if (!m_actor)
        return;
    RestoreActorState();
    m_playing = 0;
}

void Performance::SetModeByName(const char* name)
{
    if (m_actor && name && name[0])
        m_actor->SetModeByName(name, false);
}

// Moves first and turns last: while walking the actor faces the start point, and only once there
// does it turn to the recorded yaw. The actor's own Update runs on these frames, except on the one
// that takes the start pose.
void Performance::WalkToStart(float dt)
{
    Actor* actor = m_actor;
    if (!m_positionReached) {
        Vec3 d = m_sample.position - actor->position;
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (distance <= kReachedDistance) {
            m_positionReached = 1;
            actor->SetPosition(m_sample.position);
        } else {
            float speed = actor->moveSpeeds && actor->moveSpeeds->fSpeed > 0.0f ? actor->moveSpeeds->fSpeed : kWalkSpeed;
            // Capped at the distance left, so the actor cannot overshoot: at speed 10 and dt 0.1
            // the step is 1 unit, or 0.4 when only 0.4 remain.
            float length = speed * dt < distance ? speed * dt : distance;
            Vec3 step = d * (length / distance);
            if (actor->behaviourFlags & Actor::kBehaviourGroundMovement) {
                // Ground movement gets the step as a request, and the velocity is damped so that
                // older momentum fades; other actors are placed directly.
                actor->motionRequest += step;
                if (actor->physics)
                    actor->physics->velocity = actor->physics->velocity * 0.8f;
            } else {
                actor->SetPosition(actor->position + step);
            }
        }
    }
    if (!m_rotationReached) {
        Vec3 angles = actor->GetEulerAngles();
        // Reaching the position above switches the target within the same frame.
        float target = m_positionReached ? m_sample.rotation.y : actor->HorizontalAngleTo(m_sample.position);
        float difference = AngleDifference(target, angles.y);
        if (m_positionReached && std::fabs(difference) <= kReachedAngle) {
            m_rotationReached = 1;
        } else {
            float rate = actor->moveSpeeds && actor->moveSpeeds->tSpeed > 0.0f ? actor->moveSpeeds->tSpeed : kFullTurnPerSecond;
            float limit = rate * dt;
            // Clamped in both directions: at the fallback rate and dt 0.05 the turn is at most
            // about 0.314 radians, or 18 degrees.
            float turn = difference > limit ? limit : (difference < -limit ? -limit : difference);
            angles.y += turn;
            actor->SetRotationEuler(angles);
        }
    }
    if (m_positionReached && m_rotationReached)
        TakeStartPose();
    else
        actor->Update(dt);
}

// Either finishes the current sample, using just the time left to it, or covers part of the way
// and uses all of t. The result may exceed t by the epsilon.
float Performance::StepTowardSample(float t)
{
    Actor* actor = m_actor;
    // A fresh start has no time to its first sample: it is reached at once
    // and the next one is a whole interval away.
    bool reaches = m_timeToSample <= kSampleEpsilon || m_timeToSample <= t + kSampleEpsilon;
    float used = reaches ? std::max(m_timeToSample, 0.0f) : t;
    Vec3 before = actor->position;
    Vec3 target;
    Vec3 angles = actor->GetEulerAngles();
    if (reaches) {
        target = m_sample.position;
        angles = m_sample.rotation;
    } else {
        // The share is taken of the time still left, from where the actor stands now: 0.01 of a
        // remaining 0.04 seconds covers a quarter of the remaining way.
        float f = t / m_timeToSample;
        target = before + (m_sample.position - before) * f;
        // Angle differences are used instead of plain subtraction because equal directions can
        // have different angle values.
        angles.x += AngleDifference(m_sample.rotation.x, angles.x) * f;
        angles.y += AngleDifference(m_sample.rotation.y, angles.y) * f;
        angles.z += AngleDifference(m_sample.rotation.z, angles.z) * f;
    }
    Vec3 motion = target - before;
    actor->MoveWithCollision(nullptr, nullptr, &motion, 0);
    actor->SetRotationEuler(angles);
    // Collision may have stopped the move short, so the actor's real position decides whether the
    // step counts.
    Vec3 off = target - actor->position;
    bool stands = off.x * off.x + off.y * off.y + off.z * off.z <= kStandsAtSquared;
    // With kAbortMoveAlways, the default, the actor is put on the target even when something
    // blocked it.
    if (stands || settings.abortWith == kAbortMoveAlways) {
        actor->SetPosition(target);
        m_sampleReached = reaches ? 1 : 0;
        if (reaches)
            actor->SetMode(m_sample.mode, false);
    } else {
        // Blocked: the recording waits where the actor stood.
        actor->SetPosition(before);
        m_sampleReached = 0;
    }
    // Time is used up even when blocked. A blocked sample then gets a fresh interval and is tried
    // again, while the growing total can still trigger the abort action.
    m_timeToSample -= used;
    if (m_timeToSample <= 0.0f)
        m_timeToSample = settings.sample;
    return used;
}

bool Performance::Update(float dt)
{
    if (!m_actor)
        return false;
    if (!m_positionReached || !m_rotationReached) {
        WalkToStart(dt);
        return false;
    }
    // The stream is already exhausted once its last record has been read, so the reached mark is
    // needed too; without it the last sample would be skipped.
    if ((!m_playing || StreamExhausted()) && m_sampleReached)
        return End();
    if (!m_playing)
        return false;

    // From here on time is playback time: a dt of 0.05 at rate 2 counts as 0.1, for the countdown
    // and the time limit as well.
    float t = dt * settings.rate;
    // The frame that ends the countdown plays its full t: with 0.01 left and t 0.04, all 0.04 are
    // played.
    if (m_startCountdown > 0.0f) {
        m_startCountdown -= t;
        if (m_startCountdown > 0.0f)
            return false;
    }
    m_elapsed += t;
    float left = t;
    // A first frame of 0.05 at the default 1/30 interval takes three steps: the first sample at no
    // cost, the second for 0.033, then half the way to the third. The guard matters for a "Sample"
    // of 0, where steps use no time and left would never shrink.
    float used = 0.0f;
    // Several samples may fall inside one frame.
    for (int guard = 0; guard < 1024 && left > 0.0f; ++guard) {
        float step = StepTowardSample(left);
        used += step;
        left -= step;
        if (!m_sampleReached || !m_playing || StreamExhausted())
            break;
        if (!ReadNext()) {
            // An unreadable record counts as the end of the stream, so the next Update ends the
            // performance normally.
            m_readPosition = stream.Count();
            break;
        }
        m_sampleReached = 0;
    }
    m_accumulated += used;
    // The samples have already moved the actor; leftover velocity must not carry it further in its
    // own Update.
    if (m_actor->physics)
        m_actor->physics->velocity = Vec3{0.0f, 0.0f, 0.0f};
    m_actor->Update(t);
    // With an abort action set and "Time" left at 0, this holds in the first frame that plays.
    if (settings.time <= m_accumulated && settings.abortWith != 0 && settings.abortWith != kAbortMoveAlways)
        Abort();
    return false;
}

// The state goes back first, so the end action works on the actor as it was before and a repeat
// saves the right values. Start sets m_playing again, which makes a repeat return false.
bool Performance::End()
{
    RestoreActorState();
    m_playing = 0;
    Actor* actor = m_actor;
    switch (settings.endWith) {
    case kEndRestore:
        actor->SetMode(0, false);
        actor->SetMode(m_saved.mode, false);
        break;
    case kEndRepeat:
        Start(actor);
        break;
    case kEndMode:
        actor->SetMode(0, false);
        SetModeByName(settings.endMode.CStr());
        break;
    case kEndDestroy:
        // Last use of the actor here; the state was restored before it.
        actor->Destroy();
        break;
    default:
        break;
    }
    return !m_playing;
}

void Performance::Abort()
{
    Actor* actor = m_actor;
    switch (settings.abortWith) {
    case kAbortRepeat:
        // Restored before Start, which would otherwise save zero gravity and a cleared ground
        // movement flag as the actor's own.
        RestoreActorState();
        Start(actor);
        break;
    case kAbortMode:
        RestoreActorState();
        actor->SetMode(0, false);
        SetModeByName(settings.abortMode.CStr());
        break;
    case kAbortDestroy:
        RestoreActorState();
        m_playing = 0;
        actor->Destroy();
        break;
    default:
        break;
    }
}
