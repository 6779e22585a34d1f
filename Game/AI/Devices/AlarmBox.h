#pragma once
// An alarm box: it watches the soldiers of its level around it (within
// AlarmRadius, or inside the region chosen at set-up with UseRegion) and
// rescans them every 0.5 s. When a watched soldier becomes fully alert
// while the box is in "Idle", it sounds: every watched soldier is raised to
// alert and, without a target, sent into AlertState; the box is "Alerted"
// until AlarmTime seconds pass without an excited soldier, and then stands
// them down into StandDownState. "Inactive" waits. Every box is in one
// program-wide list, newest first; searches skip boxes of other levels.
// The region is a weak reference, chosen among actors with collision
// shapes; AlertAIs and StandDownAIs are read and kept, the box acts
// whatever their values.
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class EnemyAI;
class HumanAI;

class AlarmBox : public DeviceAI {
public:
    enum State : int32_t { kInactive = 3, kAlerted = 4 };
    static constexpr float kScanInterval = 0.5f;

    static const ClassInfo s_classInfo;

    AlarmBox();
    AlarmBox(const char* name, const char* typeKey, const char* meshFile);
    ~AlarmBox() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool ReadProperty(PropertyReader& reader) override;
    // The game actor's registration, then the region with UseRegion.
    void Setup() override;
    void TurnOn() override;
    void TurnOff() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t GetLastStateId() override { return kAlerted; }
    void IdleEnter() override { scanTimer = 0.0f; }
    void IdleUpdate(float dt) override;

    // ---- Its own operations, in order ----
    virtual void InactiveEnter() {}
    virtual void InactiveUpdate(float) {}
    virtual void InactiveExit() {}
    virtual void AlertedEnter();
    virtual void AlertedUpdate(float dt);
    virtual void AlertedExit() {}

    // An AI of its level of AI type 1 reached alert level 3: in "Idle", a
    // watched one sounds the box.
    virtual void OnAlert(EnemyAI* alerted);
    // Raises the watched soldiers and enters "Alerted" (cause 49).
    void SoundAlarm();
    // Calms the watched soldiers and enters "Idle" (cause 49).
    void StandDown();
    // The watched soldiers anew, and whether one is excited.
    void Scan();
    bool IsWatching(Actor* soldier) const;
    int32_t CountWatched() const { return int32_t(watched.size()); }
    Actor* GetRegion() const { return region.Get(); }

    static AlarmBox* GetFirst() { return s_first; }
    AlarmBox* GetNext() const { return m_nextAlarmBox; }

    // ---- Members, in order ----
    AlarmBox* m_nextAlarmBox = nullptr;
    float calmTimer = 0.0f;
    float scanTimer = 0.0f;
    int32_t useRegion = 0;        // "UseRegion"
    float alarmRadius = 0.0f;     // "AlarmRadius"
    float alarmTime = 0.0f;       // "AlarmTime"
    ActorRef region;
    int32_t alertAIs = 0;         // "AlertAIs": kept
    String alertState;            // "AlertState"
    int32_t standDownAIs = 0;     // "StandDownAIs": kept
    String standDownState;        // "StandDownState"
    int32_t excited = 0;
    // Each reference apart: a reference is a link of its actor's ring.
    std::vector<std::unique_ptr<ActorRef>> watched;

private:
    void LinkIntoList();
    bool Watches(HumanAI* soldier, Actor* watchRegion) const;
    void UpdateScan(float dt);

    static AlarmBox* s_first;
    static const PropertyTableRow s_properties[];
};

inline AlarmBox* AsAlarmBox(Actor* actor)
{
    return KindCast<AlarmBox>(actor);
}
