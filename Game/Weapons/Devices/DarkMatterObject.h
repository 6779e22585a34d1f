#pragma once
// Where a thrown dark matter cube comes to rest. Its thrower's cube form
// decides what it does: the implode form pulls every creature and other
// multiplayer player within DMImActRad in and kills them at once, and is
// gone in its own set-up; the explode form waits DMTmOut seconds in "Idle",
// then for ten seconds kills, every second frame, whoever is within a
// pulsing radius and shakes the controllers nearby.
#include <cstdint>
#include <vector>

#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class DarkMatterObject : public DeviceAI {
public:
    static constexpr float kBlastSeconds = 10.0f;
    static constexpr int32_t kFramesPerPull = 2;
    // Set as the fuse once the blast began, so it never begins again.
    static constexpr float kSpentFuse = 1000.0f;
    // A creature of this category is never caught.
    static constexpr uint32_t kCategoryUncatchable = 0x40u;
    static constexpr const char* kImplodePost = "$\\Data\\Particle\\ovel\\weapons\\darkmatter\\imppost2.eff";
    static constexpr const char* kImplodePost2 = "$\\Data\\Particle\\ovel\\weapons\\darkmatter\\post4.eff";
    static constexpr const char* kExplodeEnergy = "$\\Data\\Particle\\ovel\\weapons\\darkmatter\\explod_engy01.eff";

    static const ClassInfo s_classInfo;

    DarkMatterObject(const char* name, const char* typeKey, const char* meshFile);
    ~DarkMatterObject() override;

    const ClassInfo* GetClassInfo() const override;
    // The fuse, then the blast's pulls.
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    // Finds its thrower and the form; the implode form acts and goes here.
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // One candidate's line of sight a call; a hidden one is dropped. True
    // once every candidate is tested or none is inside the inner radius.
    int32_t CheckTargetVisible() override;

    // ---- Its own operations ----
    // The candidates within the form's radii.
    virtual int32_t GatherTargets();
    virtual int32_t ThinkDone() { return 1; }

    // The candidates whose squared distance is below outer, and among them
    // those below inner: the level's creatures (alive, catchable), then its
    // multiplayer players (alive), never the thrower.
    void Gather(float outerSquared, float innerSquared);
    // The pull's squared reach e seconds after the blast.
    static float PullReach(float e);
    Actor* GetOwner() const { return m_ownerLink.Get(); }
    int32_t CandidateCount() const { return int32_t(m_candidates.size()); }
    int32_t InnerCount() const { return int32_t(m_inner.size()); }
    Actor* GetCandidate(int32_t i) const { return m_candidates[size_t(i)].Get(); }

    ActorRef m_ownerLink;
    float m_fuse = 0.0f;  // "DMTmOut"
    String m_explodeName;  // "DMExpName"
    String m_implodeName;  // "DMImName"
    float m_explodeOuter = 0.0f;  // "DMExActRad"
    float m_explodeInner = 0.0f;  // "DMExDamRad"
    float m_implodeOuter = 0.0f;  // "DMImActRad"
    float m_implodeInner = 0.0f;  // "DMImDamRad"
    float m_implodeTime = 0.0f;  // "DMImTm", kept
    float m_implodeTimeOut = 0.0f;  // "DMImpTimeOut", kept
    float m_blastTimer = 0.0f;
    int32_t m_pullCountdown = 0;
    std::vector<ActorRef> m_candidates;
    std::vector<ActorRef> m_inner;
    int32_t m_nextCandidate = 0;
    int32_t m_implode = 0;

private:
    void FindThrower();
    void Implode();
    void Pull();
};

inline DarkMatterObject* AsDarkMatterObject(Actor* actor)
{
    return KindCast<DarkMatterObject>(actor);
}
