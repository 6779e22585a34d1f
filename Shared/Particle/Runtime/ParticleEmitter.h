#pragma once
// The particle that owns other particles: every root of an effect, and every
// particle whose effect entry names an emitter definition. It updates and
// reaps its children and, with an emitter definition, emits that
// definition's effect on a timer, up to a total count and a live limit, at
// points of one of 22 shapes, inside a camera distance band and while it is
// in view.
#include <cstdint>

#include "Shared/Particle/Runtime/EffectHandle.h"
#include "Shared/Particle/Runtime/Particle.h"

class EmitterDefinition;
struct EmitterShapeState;

// Values of EmitterDefinition::m_shape.
enum EmitterShape : int32_t {
    kShapePoint,
    kShapeLine,
    kShapeRect,
    kShapeRectEdge,
    kShapeTri,
    kShapeTriEdge,
    kShapeTriCenter,
    kShapeCircle,
    kShapeSphere,
    kShapeSphereEdge,
    kShapeBox,
    kShapeBoxEdge,
    kShapeCylinder,
    kShapeCylinderEdge,
    kShapeCone,
    kShapeConeEdge,
    kShapeConic,
    kShapeConicEdge,
    kShapeEnagon,
    kShapeEnagonEdge,
    kShapePyramid,
    kShapePyramidEdge,
    kShapeCount,
};

class ParticleEmitter : public Particle {
public:
    ParticleEmitter();
    ~ParticleEmitter() override;

    void SetSourceActor(Actor* actor) override;
    void OnKilled() override;
    int32_t GetKind() override;
    void Update(float time) override;
    void Kill() override;
    void Free() override;
    void ReapChildren() override;
    void Init(const ParticleSpawnRecord& record) override;
    int32_t GetLiveChildCount() override;
    int32_t GetEmittedCount() override;
    Actor* GetOwnerActor() override;
    Actor* GetAttachedObject() override;
    int32_t IsAttachFollowing() override;
    // 1 when the emission was made or skipped, 0 when its spawn failed.
    virtual int32_t Emit(float time, int32_t hasTransform, const Matrix* matrix);
    virtual void CountLive();

    void AddChild(Particle* child);
    void SetEmitClock(float time);
    float ComputeFade();
    bool InEmitRange();
    void UpdateEmission(float now);
    void EmitCount(int32_t count, float interval, float now);
    void PlaceByShape(Matrix& m);
    void RandomTilt(Matrix& m);
    Particle* GetFirstChild() const { return m_firstChild; }

    EffectHandle m_attachment;
    EmitterDefinition* m_emitterDefinition = nullptr;
    float m_fade = -1.0f;
    float m_emissionClock = 0.0f;
    int32_t m_liveChildCount = 0;
    int32_t m_emittedCount = 0;
    int32_t m_liveEmittedCount = 0;
    int32_t m_emissionDone = 0;
    Particle* m_firstChild = nullptr;
    EmitterShapeState* m_shapeState = nullptr;
    float m_interval = 0.0f;
};
