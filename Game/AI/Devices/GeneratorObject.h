#pragma once
// An actor generator: up to five slots of actor type files, chosen by weight
// or one after another, spawned at an interval (WaitInterval before the
// first, SpawnInterval after), up to TotalSpawns in all and ActiveSpawns
// alive at once (-1: no limit). Spawns take the slot's name, stand at the
// generator plus its offset (in its frame) facing its yaw, and may be put
// on the generator's path. "Idle" runs the spawn clock, "Generate" spawns
// once, "Inactive" waits; "Move" does nothing. Every generator is in one
// program-wide list, newest first, from construction to destruction.
//
// Weighted slots count negative chances as 0 and choose none when the sum
// is 0; the sequential search tries each slot once and chooses none when no
// slot is usable.
#include <cstdint>

#include <memory>
#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/String.h"
#include "Game/AI/Devices/DeviceAI.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class GeneratorObject : public DeviceAI {
public:
    enum State : int32_t { kInactive = 3, kGenerate = 4 };
    static constexpr int32_t kSlots = 5;
    static constexpr int32_t kUnlimited = -1;
    static constexpr int32_t kNoSlot = -1;
    // Tries of the weighted choice before it gives up.
    static constexpr int32_t kWeightedTries = 20;
    // The state-word bit "SetReg" gives spawns.
    static constexpr uint32_t kSetRegBit = 0x20;
    // Spawns of these categories set on the path run along it.
    static constexpr uint32_t kRunningCategories = 0x30;
    // Generators made by the generators of one line (a generator not made by
    // one, and all that descend from it), at most: a generator whose slot
    // names its own type, or two that name each other, would otherwise
    // multiply frame after frame. A generator past them is not spawned and
    // its slot is emptied, with one line for the line.
    static constexpr int32_t kMaxLineGenerators = 16;
    struct Line {
        int32_t generators = 0;
        bool named = false;
    };

    static const ClassInfo s_classInfo;

    GeneratorObject(const char* name, const char* typeKey, const char* meshFile);
    ~GeneratorObject() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    // Only with FollowsPath.
    void UpdatePathFollowing(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // "Idle", then the actor's turn-on.
    void TurnOn() override;
    // The game actor's respawn, then the counts start again.
    void Reset() override;
    // The actor's turn-off, then "Inactive".
    void TurnOff() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    int32_t GetLastStateId() override { return kGenerate; }
    void IdleEnter() override { timer = 0.0f; }
    void IdleUpdate(float dt) override;

    // ---- Its own operations, in order ----
    virtual void InactiveEnter() {}
    virtual void InactiveUpdate(float) {}
    virtual void InactiveExit() {}
    virtual void GenerateEnter() { timer = 0.0f; }
    virtual void GenerateUpdate(float dt);
    virtual void GenerateExit() {}

    // The slot of the next spawn (its count taken); kNoSlot when none.
    int32_t ChooseSlot();
    // A spawn from the chosen slot; null when the slot has no type file or
    // the actor could not be made.
    Actor* SpawnFromSlot(int32_t slot);
    int32_t CountLiveSpawns() const { return int32_t(liveSpawns.size()); }

    static GeneratorObject* GetFirst() { return s_first; }
    GeneratorObject* GetNext() const { return m_nextGenerator; }

    // ---- Members, in order ----
    GeneratorObject* m_nextGenerator = nullptr;
    float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;  // "OffsetX/Y/Z"
    String actorFiles[kSlots];       // "Actor0".."Actor4"
    String actorFilesPS2[kSlots];    // "Actor0PS2".."Actor4PS2": kept
    String actorNames[kSlots];       // "ActorName0".."ActorName4"
    int32_t actorChances[kSlots] = {};     // "ActorChance0".."ActorChance4"
    int32_t slotCounts[kSlots] = {};
    int32_t actorQuantities[kSlots] = {};  // "ActorQuantity0".."ActorQuantity4"
    int32_t totalSpawns = 0;          // "TotalSpawns"
    int32_t totalSpawnsPS2 = 0;       // kept
    int32_t activeSpawns = 0;         // "ActiveSpawns"
    int32_t activeSpawnsPS2 = 0;      // kept
    float waitInterval = 0.0f;        // "WaitInterval"
    float spawnInterval = 0.0f;       // "SpawnInterval"
    float spawnIntervalPS2 = 0.0f;    // kept
    int32_t spawned = 0;
    int32_t hasSpawned = 0;
    float timer = 0.0f;
    int32_t followsPath = 0;          // "FollowsPath"
    int32_t spawnsFollowPath = 0;     // "SpawnsFollowsPath"
    int32_t sequential = 0;           // "Sequential"
    int32_t sequentialSlot = 0;
    int32_t waveNumber = 0;           // "WaveNumber": kept
    int32_t setReg = 0;               // "SetReg"
    // Each reference apart: a reference is a link of its actor's ring.
    std::vector<std::unique_ptr<ActorRef>> liveSpawns;
    // Shared by the generators of one line; made at its first generator.
    std::shared_ptr<Line> line;

protected:
    bool SlotHasQuota(int32_t slot) const;
    int32_t ChooseSequential();
    int32_t ChooseWeighted();

private:
    static GeneratorObject* s_first;
    static const PropertyTableRow s_properties[];
};

// The multiplayer levels' generator: it stays "Inactive" when turned on
// and spawns once a script or its mode sets "Idle" or "Generate".
class MPGeneratorObject : public GeneratorObject {
public:
    MPGeneratorObject(const char* name, const char* typeKey, const char* meshFile)
        : GeneratorObject(name, typeKey, meshFile)
    {
    }
    void TurnOn() override;
};

inline GeneratorObject* AsGeneratorObject(Actor* actor)
{
    return KindCast<GeneratorObject>(actor);
}
