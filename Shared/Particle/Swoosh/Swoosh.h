#pragma once
// One live trail: follows a point (normally a particle) through pointers to
// its position, rotation and scale, samples it at the definition's rate and
// ages the segments between samples. Owned by its SwooshManager; others who
// keep a trail hold a weak reference (SwooshRef) that reads null once the
// manager has deleted it.
#include <cstdint>
#include <deque>

#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Containers/ListLinkOwner.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/Particle/Swoosh/SwooshSample.h"

class Actor;
class SwooshManager;
struct SwooshDefinition;
struct SwooshRenderItem;

class Swoosh : public ListLinkOwner {
public:
    // What is read of a followed point at one sampling step.
    struct InputPoint {
        Vec3 position{0.0f, 0.0f, 0.0f};
        float rotation = 0.0f;
        Vec3 scale{1.0f, 1.0f, 1.0f};
    };

    // The definition must exist (the manager looks it up first).
    Swoosh(SwooshManager* manager, SwooshDefinition* definition, const char* name, const Vec3* position,
        const float* rotation, const Vec3* scale, float time, Actor* actor);
    ~Swoosh();
    Swoosh(const Swoosh&) = delete;
    Swoosh& operator=(const Swoosh&) = delete;

    // Samples the followed point (the manager does it unless manual).
    void Sample(float now);
    // Appends one sample to the followed line; a detached trail only moves
    // its time of the last sample. Times must increase between calls.
    void AddSample(float time, const Vec3& position, float rotation, const Vec3& scale);
    // Ages, fades and animates; may mark the trail dead.
    void Update(float now);
    // False when fewer than 2 samples remain: the trail ends.
    bool AgeSamples(float now);
    // -1 when the definition has no usable frames.
    int32_t GetTextureFrame(float seconds);
    // Whole-number steps of elapsed time x rate, bounded to [0, limit]
    // (non-finite or negative: 0).
    static int32_t SaturatedSteps(double value, int32_t limit);
    // The cubic Hermite curve from p0 (tangent m0) to p1 (tangent m1) at t
    // in [0, 1]: the sampling of a trail that uses splines.
    static Vec3 HermitePoint(const Vec3& p0, const Vec3& p1, const Vec3& m0, const Vec3& m1, float t);

    // ---- Drawing (SwooshRender.cpp) ----
    // Appends an item for each complete segment but the newest to the
    // manager's render list, while the list has room.
    void BuildRenderItems();
    // Camera-facing ribbons: the two offsets of every sample but the newest
    // become world positions across the view.
    void AlignToScreen();
    void EmitSegment(bool first, SwooshSample& p, SwooshSample& q, float start, int32_t segment);
    void EmitEdge(SwooshRenderItem* item, const SwooshSample& p, const SwooshSample& q, int32_t k,
        bool stripStart) const;
    void ComputeTextureU(bool first, SwooshSample& p, SwooshSample& q, float start, float length,
        int32_t segment) const;
    // The colour of cross-section point m at a sample, ARGB.
    uint32_t VertexColour(const SwooshSample& sample, int32_t m) const;

    // Whether a trail of that address is alive now, for callers that were
    // handed a plain pointer through the particle services.
    static bool IsLive(const Swoosh* trail);

    bool IsDetached() const { return m_positionSource == nullptr; }
    Actor* GetHotPointActor() const;
    int32_t SampleCount() const { return int32_t(m_samples.size()); }
    const SwooshSample& GetSample(int32_t i) const { return m_samples[size_t(i)]; }
    int32_t HotSampleCount() const { return int32_t(m_hotSamples.size()); }
    const SwooshSample& GetHotSample(int32_t i) const { return m_hotSamples[size_t(i)]; }

    SwooshManager* m_manager;
    SwooshDefinition* m_definition;
    String m_name;
    const Vec3* m_positionSource;
    const float* m_rotationSource;
    const Vec3* m_scaleSource;
    float m_startTime;
    float m_lastSampleTime;
    float m_lastUpdateTime;
    int32_t m_started = 0;
    int32_t m_dead = 0;
    int32_t m_manual = 0;
    int32_t m_visible = 1;
    float m_sampleRate;
    int32_t m_splines;
    int32_t m_warmUp = 0;
    ListLink m_actor;
    int32_t m_hotPoint = -1;
    int32_t m_hasHotPoint = 0;
    int32_t m_faceCamera = 0;
    int32_t m_swipeMode = 0;
    float m_startAlphaAll;
    int32_t m_fadeAll;
    float m_timeFadeAll;
    float m_timeEndAll;
    float m_alphaFactor;
    float m_totalLength = 0.0f;
    float m_expiredLength = 1.0f;
    Vec3 m_side{1.0f, 0.0f, 0.0f};
    Vec3 m_up{0.0f, 1.0f, 0.0f};
    Vec3 m_forward{0.0f, 0.0f, 1.0f};
    int32_t m_frame = 0;
    int32_t m_startFrame = 0;
    int32_t m_cachedTexture = -1;
    std::deque<SwooshSample> m_samples;
    std::deque<SwooshSample> m_hotSamples;
    InputPoint m_current;
    InputPoint m_next;
    InputPoint m_saved;
    InputPoint m_hotCurrent;
    InputPoint m_hotNext;
    InputPoint m_hotSaved;

private:
    InputPoint ReadSource() const;
    InputPoint ReadHotPoint(Actor* actor) const;
    void AddSamplePair(float time, const InputPoint& point, const InputPoint& hot);
    bool HasBudget() const;
    SwooshSample MakeSample(const Vec3& position, float rotation, const Vec3& scale) const;
    // The last sample's segment to the new one: its length (added to the
    // trail's) and its direction, the last one's where it has none.
    Vec3 MeasureSegmentTo(const SwooshSample& sample);
    void PrepareSample(SwooshSample& sample, float relativeTime, bool first);
    // The unit side of a segment heading along `forward`: for the first one
    // across the axis of forward's smallest component, afterwards across the
    // trail's current up.
    Vec3 ComputeSide(const Vec3& forward, bool first) const;
    void PrepareSamplePair(SwooshSample& sample, float relativeTime, bool first);
    void ComputeShapeOffsets(SwooshSample& sample) const;
};
