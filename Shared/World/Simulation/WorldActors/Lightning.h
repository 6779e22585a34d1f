#pragma once
// A jagged, flickering bolt from one actor to another, with short-lived side
// branches. It draws nothing itself: every update it rebuilds each bolt as a
// chain of points and hands the chain, as timed samples, to the swoosh trail
// of a particle effect spawned for that bolt. Made by the "LtngTrig" event;
// a registry of live lightning actors lets that event end the bolts that
// start at an actor.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/WorldActors/LightningBolt.h"

class Lightning : public Actor {
public:
    static constexpr int32_t kMainSegments = 200;
    static constexpr int32_t kMaxLiveBranches = 3;
    // The most updates a segment's wander may take ("mbf" is kept below it).
    static constexpr int32_t kMaxMinimumSteps = 1 << 20;

    static const ClassInfo s_classInfo;

    Lightning();
    ~Lightning() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Destroy() override;

    // Set by the event before the actor joins its level.
    void SetActors(Actor* start, Actor* end);
    void SetHotPoints(int32_t start, int32_t end);
    void SetEffect(const char* name) { m_effect = name ? name : ""; }
    void SetArch(float arch) { m_arch = arch; }
    void SetJitter(float jitter) { m_jitter = jitter; }
    void SetSegmentLength(float length) { m_segmentLength = length; }
    void SetLengthVariation(float variation) { m_lengthVariation = variation; }
    void SetMinimumSteps(int32_t steps) { m_minimumSteps = steps < kMaxMinimumSteps ? steps : kMaxMinimumSteps; }
    void SetLife(int32_t life);
    // Put in order; a branch's segment count stays within 1 to 200.
    void SetBranchLifeRange(int32_t min, int32_t max);
    void SetBranchSegmentRange(int32_t min, int32_t max);
    void SetBranches(bool on) { m_branches = on ? 1 : 0; }

    int32_t GetBoltCount() const { return int32_t(m_bolts.Count()); }
    const LightningBolt* GetBolt(int32_t index) const { return m_bolts[size_t(index)]; }
    int32_t GetLiveBranches() const { return m_liveBranches; }
    Actor* GetStartActor() const { return m_startActor.Get(); }
    float GetJitter() const { return m_jitter; }

    // Every live lightning actor that starts at the actor destroys itself.
    static void EndBoltsFrom(Actor* start);
    static int32_t GetLiveCount();

private:
    void Rebuild(LightningBolt& bolt);
    void Emit(float dt, LightningBolt& bolt);
    void DropParticle(LightningBolt& bolt);
    LightningBolt* AddBolt(int32_t segments, int32_t life, int32_t origin);
    Vec3 StartPoint() const;
    Vec3 EndPoint() const;

    String m_effect;
    PtrVector<LightningBolt> m_bolts;
    // Weak: a gone end actor ends the lightning.
    ActorRef m_startActor;
    ActorRef m_endActor;
    int32_t m_startHotPoint = -1;
    int32_t m_endHotPoint = -1;
    Vec3 m_startPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_endPoint{0.0f, 0.0f, 0.0f};
    float m_arch = 1.0f;
    float m_jitter = 0.8660254f;  // sin(60 degrees)
    float m_segmentLength = 0.35f;
    float m_lengthVariation = 0.15f;
    int32_t m_minimumSteps = 5;
    int32_t m_liveBranches = 0;
    int32_t m_branchLife[2] = {20, 120};
    int32_t m_branchSegments[2] = {20, 80};
    int32_t m_branches = 0;
};
