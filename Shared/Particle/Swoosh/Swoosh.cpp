/*
 * Records the path of a moving point as a trail of samples and works out what drawing them needs:
 * offsets, age, size and alpha. Sample reads the sources at a limited rate and fills the gap since
 * the last sample with interpolated points, which AddSamplePair appends. A sample is completed
 * only when its successor arrives, since its length and direction depend on the next point. Update
 * removes old samples, fades the trail, picks the texture frame and sets m_dead at the end. With a
 * hot point, m_samples and m_hotSamples grow and shrink together, so an index means the same
 * moment in both.
 */
#include "Shared/Particle/Swoosh/Swoosh.h"

#include <climits>
#include <cmath>
#include <unordered_set>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"

namespace {

// The set is built on first use, so a trail can register itself whatever the order in which static
// objects are initialised.
std::unordered_set<const Swoosh*>& LiveTrails()
{
    static std::unordered_set<const Swoosh*> trails;
    return trails;
}

constexpr float kInverse255 = 0.003921569f;
constexpr int32_t kMaxFrames = 64;

Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
{
    return a + (b - a) * t;
}

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    Vec3 out;
    a.Cross(b, out);
    return out;
}

// The frame number of an elapsed time, held inside the int range.
int32_t FrameNumber(double seconds, double fps, int32_t start)
{
    const double k = std::floor(seconds * fps + double(start));
    // The negated test also sends not-a-number to 0. Results are never negative, so the remainders
    // taken in GetTextureFrame are valid frames.
    if (!(k >= 0.0))
        return 0;
    return k >= double(INT_MAX) ? INT_MAX : int32_t(k);
}

} // namespace

// Cubic Hermite curve: t = 0 gives p0, t = 1 gives p1, and m0 and m1 are the tangents there. At t
// = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125, so equal tangents give the plain midpoint.
Vec3 Swoosh::HermitePoint(const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f, h01 = -2.0f * t3 + 3.0f * t2;
    const float h10 = t3 - 2.0f * t2 + t, h11 = t3 - t2;
    return p0 * h00 + p1 * h01 + m0 * h10 + m1 * h11;
}

// The position, rotation and scale sources are kept as pointers and read again at each sampling,
// so what they point to must stay valid while the trail is sampled. Only the position is required;
// the other two may be null.
Swoosh::Swoosh(SwooshManager* manager, SwooshDefinition* definition, const char* name, const Vec3* position,
    const float* rotation, const Vec3* scale, float time, Actor* actor)
    : m_manager(manager)
    , m_definition(definition)
    , m_name(name)
    , m_positionSource(position)
    , m_rotationSource(rotation)
    , m_scaleSource(scale)
    , m_startTime(time)
    , m_lastSampleTime(time)
    , m_lastUpdateTime(time)
    , m_sampleRate(definition->sampleFps)
    , m_splines(definition->useSplines)
    , m_startAlphaAll(definition->startAlphaAll)
    , m_fadeAll(definition->fadeAll)
    , m_timeFadeAll(definition->timeFadeAll)
    , m_timeEndAll(definition->timeEndAll)
    , m_alphaFactor(definition->startAlphaAll * kInverse255)
{
    LiveTrails().insert(this);
    const SwooshDefinition& d = *definition;
    if (!d.hotPointName.IsEmpty() && actor) {
        m_actor.LinkTo(actor);
        m_hotPoint = actor->GetType() ? actor->GetType()->FindHotPoint(d.hotPointName.CStr()) : -1;
        // Set even when the actor has no type and the index is -1: from here on the trail depends
        // on the actor, and Sample adds nothing once it is gone.
        m_hasHotPoint = 1;
    }
    // Only a two-vertex ribbon of shape 1 can face the camera or swipe, and the two exclude each
    // other because a swipe needs alignScreen to be 0.
    const bool ribbon = d.shape == 1 && d.verts == 2;
    m_faceCamera = ribbon && d.alignScreen != 0 ? 1 : 0;
    if (ribbon && d.alignScreen == 0 && d.swipeType != 0)
        m_swipeMode = d.swipeType == 1 ? 1 : 2;
}

Swoosh::~Swoosh()
{
    LiveTrails().erase(this);
}

// Only the address is looked up and the trail is never dereferenced, so a pointer to a destroyed
// trail may be passed.
bool Swoosh::IsLive(const Swoosh* trail)
{
    return trail && LiveTrails().count(trail) != 0;
}

Actor* Swoosh::GetHotPointActor() const
{
    return static_cast<Actor*>(m_actor.Owner());
}

// Cuts to whole steps between 0 and the limit: 2.9 with limit 10 gives 2, and 500 gives 10.
// Infinity gives 0, not the limit.
int32_t Swoosh::SaturatedSteps(double value, int32_t limit)
{
    if (!(value > 0.0) || !std::isfinite(value))
        return 0;
    if (limit < 0)
        limit = 0;
    return value >= double(limit) ? limit : int32_t(value);
}

Swoosh::InputPoint Swoosh::ReadSource() const
{
    InputPoint p;
    p.position = *m_positionSource;
    p.rotation = m_rotationSource ? *m_rotationSource : 0.0f;
    p.scale = m_scaleSource ? *m_scaleSource : Vec3{1.0f, 1.0f, 1.0f};
    return p;
}

Swoosh::InputPoint Swoosh::ReadHotPoint(Actor* actor) const
{
    InputPoint p;
    Matrix m;
    m.SetIdentity();
    if (actor)
        actor->GetHotPointMatrix(m_hotPoint, m);
    p.position = Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
    return p;
}

// Takes at most one new reading per call and adds as many samples as the elapsed time calls for.
// With splines the curve needs the point after its end, so the trail runs one reading behind the
// source.
void Swoosh::Sample(float now)
{
    if (!m_positionSource)
        return;
    // Adding 0.5 rounds to the nearest step: 0.125 s at a rate of 20 is 2.5 and gives 3 steps, two
    // interpolated and one at now. The manager's budget caps the count after a long pause.
    const int32_t steps =
        SaturatedSteps((double(now) - double(m_lastSampleTime)) * double(m_sampleRate) + 0.5, m_manager->m_budget);
    // The first sample is taken without waiting for a whole step.
    if (!m_samples.empty() && steps == 0)
        return;
    Actor* actor = nullptr;
    if (m_hasHotPoint) {
        // The hot point's line ends with its actor.
        actor = GetHotPointActor();
        if (!actor)
            return;
    }

    // Without splines, m_current is the newest reading. With them, m_current is the end of the
    // next curve and m_next the reading after it; m_warmUp counts how many of the two are filled.
    if (!m_splines) {
        m_current = ReadSource();
        if (actor)
            m_hotCurrent = ReadHotPoint(actor);
    } else if (m_warmUp == 0) {
        m_current = ReadSource();
        if (actor)
            m_hotCurrent = ReadHotPoint(actor);
        m_warmUp = 1;
    } else if (m_warmUp == 1) {
        m_next = ReadSource();
        if (actor)
            m_hotNext = ReadHotPoint(actor);
        m_warmUp = 2;
    } else {
        // The reading moves up before it is replaced; the other order would lose a point of the
        // path.
        m_current = m_next;
        m_next = ReadSource();
        if (actor) {
            m_hotCurrent = m_hotNext;
            m_hotNext = ReadHotPoint(actor);
        }
    }

    if (m_samples.empty()) {
        AddSamplePair(now, m_current, m_hotCurrent);
        // The first reading has gone into the trail, so m_current has to be filled afresh before a
        // curve can be drawn.
        if (m_splines)
            --m_warmUp;
        return;
    }
    // Returning leaves m_lastSampleTime alone, so the next call covers this interval too.
    if (m_splines && m_warmUp < 2)
        return;

    // The interpolation runs from the last sample as it is now.
    const SwooshSample& last = m_samples.back();
    // These are copies, because adding samples below can reallocate the vector that last refers
    // to.
    const InputPoint p0{last.position, last.rotation, last.scale};
    InputPoint h0;
    if (actor && !m_hotSamples.empty()) {
        const SwooshSample& hotLast = m_hotSamples.back();
        h0 = InputPoint{hotLast.position, hotLast.rotation, hotLast.scale};
    }
    const bool single = m_samples.size() == 1;
    // Each tangent is half the way between the neighbours of its point, which joins successive
    // curves smoothly. m_saved is the start of the previous curve; with a single sample there is
    // none, so the whole step to m_current serves instead.
    const Vec3 m0 = single ? m_current.position - p0.position : (m_current.position - m_saved.position) * 0.5f;
    const Vec3 m1 = (m_next.position - p0.position) * 0.5f;
    const Vec3 hm0 = single ? m_hotCurrent.position - h0.position : (m_hotCurrent.position - m_hotSaved.position) * 0.5f;
    const Vec3 hm1 = (m_hotNext.position - h0.position) * 0.5f;
    const float from = m_lastSampleTime;

    auto at = [&](const InputPoint& a, const InputPoint& b, const Vec3& ma, const Vec3& mb, float t) {
        InputPoint p;
        if (m_splines) {
            p.position = HermitePoint(a.position, b.position, ma, mb, t);
        } else {
            p.position = Lerp(a.position, b.position, t);
        }
        p.rotation = a.rotation + (b.rotation - a.rotation) * t;
        p.scale = Lerp(a.scale, b.scale, t);
        return p;
    };

    bool saved = false;
    // k stops short of steps because the end point is added after the loop, exactly at now. One
    // step therefore means no interpolation.
    for (int32_t k = 1; k < steps; ++k) {
        const float t = float(k) / float(steps);
        if (!saved) {
            m_saved = p0;
            m_hotSaved = h0;
            saved = true;
        }
        const InputPoint p = at(p0, m_current, m0, m1, t);
        const InputPoint h = actor ? at(h0, m_hotCurrent, hm0, hm1, t) : InputPoint{};
        AddSamplePair(from + (now - from) * t, p, h);
    }
    // With no interpolated points the start is saved here, so that the next call finds its left
    // neighbour either way.
    if (!saved) {
        m_saved = p0;
        m_hotSaved = h0;
    }
    AddSamplePair(now, m_current, m_hotCurrent);
}

// The budget is shared by the manager's trails, so one trail can be refused samples because of the
// others.
bool Swoosh::HasBudget() const
{
    return m_manager->m_totalSamples < m_manager->m_budget;
}

SwooshSample Swoosh::MakeSample(const Vec3& position, float rotation, const Vec3& scale) const
{
    SwooshSample s;
    s.position = position;
    s.rotation = rotation;
    s.scale = scale;
    return s;
}

void Swoosh::AddSamplePair(float time, const InputPoint& point, const InputPoint& hot)
{
    if (!m_hasHotPoint) {
        AddSample(time, point.position, point.rotation, point.scale);
        return;
    }
    if (!m_positionSource) {
        m_lastSampleTime = time;
        return;
    }
    SwooshSample s = MakeSample(point.position, point.rotation, point.scale);
    SwooshSample h = MakeSample(hot.position, hot.rotation, hot.scale);
    if (m_samples.empty()) {
        m_samples.push_back(s);
        // When the budget is spent the pair is dropped but the clock still moves on, so the missed
        // time is not made up later. The first pair goes in regardless.
        m_hotSamples.push_back(h);
    } else if (HasBudget()) {
        // Must run before the push: it completes the last sample in the vector, which has to be
        // the predecessor still.
        PrepareSamplePair(s, time - m_startTime, m_samples.size() == 1);
        m_samples.push_back(s);
        m_hotSamples.push_back(h);
    }
    m_lastSampleTime = time;
}

void Swoosh::AddSample(float time, const Vec3& position, float rotation, const Vec3& scale)
{
    if (!m_positionSource) {
        m_lastSampleTime = time;
        return;
    }
    SwooshSample s = MakeSample(position, rotation, scale);
    if (m_samples.empty()) {
        m_samples.push_back(s);
    } else if (HasBudget()) {
        PrepareSample(s, time - m_startTime, m_samples.size() == 1);
        m_samples.push_back(s);
    }
    m_lastSampleTime = time;
}

Vec3 Swoosh::ComputeSide(const Vec3& forward, bool first) const
{
    Vec3 side;
    if (first) {
        // Across the axis the direction leans on least: never parallel to it.
        const float ax = std::fabs(forward.x), ay = std::fabs(forward.y), az = std::fabs(forward.z);
        // Z is the choice when neither test below holds: for a direction of (1, 0, 0), y and z tie
        // at 0 and z is taken.
        Vec3 axis{0.0f, 0.0f, 1.0f};
        if (ax < ay && ax < az)
            axis = Vec3{1.0f, 0.0f, 0.0f};
        else if (ay < az)
            axis = Vec3{0.0f, 1.0f, 0.0f};
        side = CrossOf(forward, axis);
    } else {
        // Using the up vector of the previous sample carries the orientation along the trail, so
        // it does not jump from one sample to the next.
        side = CrossOf(forward, m_up);
    }
    side.Normalize();
    return side;
}

Vec3 Swoosh::MeasureSegmentTo(const SwooshSample& sample)
{
    SwooshSample& p = m_samples.back();
    const Vec3 d = sample.position - p.position;
    // A length belongs to the sample at the start of its segment. AgeSamples subtracts the same
    // value from m_totalLength when that sample expires.
    p.length = d.Length();
    m_totalLength += p.length;
    Vec3 forward = d;
    // Two samples at the same place have no direction between them, so the previous one is kept.
    if (!forward.TryNormalize() || p.length == 0.0f)
        forward = p.forward;
    return forward;
}

void Swoosh::PrepareSample(SwooshSample& sample, float relativeTime, bool first)
{
    SwooshSample& p = m_samples.back();
    Vec3 forward = MeasureSegmentTo(sample);

    Vec3 side = ComputeSide(forward, first);
    Vec3 up = CrossOf(side, forward);
    // Averaging with the previous sample's vectors softens corners. The first segment has no
    // earlier orientation to average with.
    if (!first) {
        up = (up + p.up) * 0.5f;
        side = (side + p.side) * 0.5f;
        forward = (forward + p.forward) * 0.5f;
    }
    m_up = up;
    m_side = side;
    m_forward = forward;
    sample.up = up;
    sample.side = side;
    sample.forward = forward;

    // ComputeShapeOffsets reads m_side and m_up, so they must be set before this call.
    ComputeShapeOffsets(p);
    // The older sample gets the time of the new one, so a segment starts to age when its far end
    // is added.
    p.time = relativeTime;
    p.age = 0.0f;
    p.alpha = 1.0f;
    p.size = m_definition->sizeStart;
}

void Swoosh::PrepareSamplePair(SwooshSample& sample, float relativeTime, bool first)
{
    SwooshSample& p = m_samples.back();
    Vec3 forward = MeasureSegmentTo(sample);
    if (!first)
        forward = (forward + p.forward) * 0.5f;
    m_forward = forward;
    sample.forward = forward;
    p.scale = Vec3{1.0f, 1.0f, 1.0f};
    p.offsetCount = 0;
    if (m_swipeMode != 0 && m_definition->drawable) {
        p.offsets[0] = Vec3{0.0f, 0.0f, 0.0f};
        // The new pair is not stored yet, so the last hot sample is still the partner of p, and
        // the offset spans the line between the two.
        p.offsets[1] = m_hotSamples.back().position - p.position;
        p.offsetCount = 2;
    }
    p.time = relativeTime;
    p.age = 0.0f;
    p.alpha = 1.0f;
    // The offset already has its real length, so the definition's start size is not used here.
    p.size = 1.0f;
}

void Swoosh::ComputeShapeOffsets(SwooshSample& sample) const
{
    const SwooshDefinition& d = *m_definition;
    // Zero stays in place if the trail is not drawable or has no matching cross-section.
    sample.offsetCount = 0;
    const SwooshManager::CrossSection* table =
        d.drawable ? SwooshManager::GetCrossSection(d.shape, d.verts, m_swipeMode) : nullptr;
    if (!table)
        return;
    const bool turn = d.useRotate != 0 && sample.rotation > 0.0001f;
    const float s = turn ? std::sin(sample.rotation) : 0.0f;
    const float c = turn ? std::cos(sample.rotation) : 1.0f;
    for (int32_t k = 0; k < table->count; ++k) {
        float x = table->x[k], y = table->y[k];
        if (d.useScale) {
            x = x * sample.scale.x * sample.scale.z;
            y = y * sample.scale.y * sample.scale.z;
        }
        if (turn) {
            // The new x is held back because y still needs the old one: a quarter turn takes (1,
            // 0) to (0, 1).
            const float tx = x * c - y * s;
            y = y * c + x * s;
            x = tx;
        }
        // The flat cross-section is placed in the plane of the side and up vectors, across the
        // direction of travel.
        sample.offsets[k] = m_side * x + m_up * y;
    }
    sample.offsetCount = table->count;
}

// Answers false when expiry leaves fewer than two samples, which Update takes as the end of the
// trail. A trail that has not reached two samples yet answers true, so a new one is not killed
// early.
bool Swoosh::AgeSamples(float now)
{
    if (m_samples.size() < 2)
        return true;
    const SwooshDefinition& d = *m_definition;
    const float life = d.timeEndSegment;
    size_t i = 0;
    // The newest sample is left out: it has no segment, and its time is set only when a successor
    // arrives.
    while (i + 1 < m_samples.size()) {
        SwooshSample& p = m_samples[i];
        // A segment life not above 0 ends every segment at once.
        const float a = life > 0.0f ? (now - (m_startTime + p.time)) / life : 2.0f;
        // The negated test also expires an age that is not a number.
        if (!(a <= 1.0f)) {
            m_totalLength -= p.length;
            m_expiredLength += p.length;
            m_samples.erase(m_samples.begin() + std::ptrdiff_t(i));
            if (m_hasHotPoint && i < m_hotSamples.size())
                m_hotSamples.erase(m_hotSamples.begin() + std::ptrdiff_t(i));
            if (m_samples.size() < 2)
                return false;
            // The index stays, since the next sample has moved into this place.
            continue;
        }
        p.age = a;
        p.size = d.sizeStart + (d.sizeEnd - d.sizeStart) * a;
        const float remaining = life + m_startTime + p.time - now;
        // With 0.25 s left and a fade time of 0.5 the alpha is 0.5. Before the fade it keeps the 1
        // it was given on completion.
        if (remaining < d.timeFadeSegment)
            p.alpha = remaining / d.timeFadeSegment;
        ++i;
    }
    return true;
}

// The order matters: the frame is picked before m_started is set, so that the first call chooses
// the starting frame, and m_lastUpdateTime changes last because play type 6 compares against the
// previous update.
void Swoosh::Update(float now)
{
    if (!AgeSamples(now)) {
        m_dead = 1;
        return;
    }
    if (m_fadeAll) {
        if (now - m_startTime > m_timeEndAll) {
            m_dead = 1;
            return;
        }
        const float remaining = m_timeEndAll + m_startTime - now;
        if (m_timeFadeAll > 0.0f && remaining < m_timeFadeAll) {
            // With a start alpha of 255, a fade time of 2 and 1 s left, the factor is about 0.5.
            float factor = remaining * (m_startAlphaAll * kInverse255) / m_timeFadeAll;
            m_alphaFactor = factor < 0.0f ? 0.0f : (factor > 1.0f ? 1.0f : factor);
        }
    }
    if (m_definition->textureType != 2) {
        const int32_t frame = GetTextureFrame(now - m_startTime);
        if (frame == -1) {
            m_dead = 1;
            return;
        }
        m_frame = frame;
    }
    if (!m_started) {
        m_started = 1;
        m_startFrame = m_frame;
    }
    m_lastUpdateTime = now;
}

// Chooses a starting frame on the first update and afterwards derives the frame from the elapsed
// time. A texture count outside 1 to kMaxFrames answers -1, which makes Update end the trail.
int32_t Swoosh::GetTextureFrame(float seconds)
{
    const SwooshDefinition& d = *m_definition;
    const int32_t c = d.textureCount;
    if (c < 1 || c > kMaxFrames)
        return -1;
    int32_t frame = 0;
    if (!m_started) {
        m_cachedTexture = -1;
        switch (d.playType) {
        case 1: case 3: case 5: case 6: case 7:
            frame = RandomInt(0, c - 1);
            break;
        default:
            frame = 0;
            break;
        }
    } else {
        // The starting frame is added in, so trails that began on a random frame run on from it.
        const int32_t k = FrameNumber(seconds, d.textureFps, m_startFrame);
        switch (d.playType) {
        case 0: case 1:
            frame = k % c;
            break;
        case 2: case 3:
            frame = k < c - 1 ? k : c - 1;
            break;
        case 4: case 5:
            if (c == 1) {
                frame = 0;
            } else {
                // Runs forth and back without repeating the ends: 4 textures have a period of 6,
                // so k = 4 gives 2, k = 5 gives 1 and k = 6 gives 0. A single texture would make
                // the period 0, hence the case above.
                const int32_t r = k % (2 * c - 2);
                frame = r < c ? r : 2 * c - 2 - r;
            }
            break;
        case 6: {
            const int32_t previous =
                FrameNumber(double(m_lastUpdateTime) - double(m_startTime), d.textureFps, m_startFrame);
            // A new frame is drawn only when the frame number has changed since the last update,
            // so the random rate follows textureFps and not the update rate.
            frame = k != previous ? RandomInt(0, c - 1) : m_frame;
            break;
        }
        case 7:
            frame = m_startFrame;
            break;
        default:
            frame = 0;
            break;
        }
    }
    // A texture cached for another frame must not be used again.
    if (frame != m_frame)
        m_cachedTexture = -1;
    return frame;
}
