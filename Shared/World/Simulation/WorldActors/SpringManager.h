#pragma once
// The engine kind "Spring Manager": makes a row of registered actors hang
// and sway like a chain. The script registers actors with their places in
// the chain until the manager's first update after construction or
// loading; that update builds one particle per entry and a spring between
// neighbours, and every update steps the system in sub-steps and moves and
// turns the actors after their particles. A rider weighs its particle and
// the neighbours down.
//
// Chain indices should run from 0 to the number of entries - 1; an entry
// outside that is logged at the rebuild and skipped. Entries hold weak
// references: a destroyed actor is no longer moved.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/WorldActors/SpringSystem.h"

class SpringManager : public Actor {
public:
    static const ClassInfo s_classInfo;

    struct Entry {
        ActorRef actor;
        int32_t chain = 0;
        float damping = -1.0f;  // -1: the default
        float mass = -1.0f;     // -1: the default
    };
    struct Data {
        float damping = 0.4f;
        float gravityForce = 1.0f;
        float defaultDamping = 0.0f;
        float defaultMass = 1.0f;
        float anchorEnds = 0.0f;  // read, not used
        float timeScale = 2.0f;
        float springTension = 5.0f;
        float objectMassScale = 1.0f;
    };
    static constexpr int32_t kSubSteps = 12;

    SpringManager(const char* name, const char* typeKey, const char* meshFile);
    ~SpringManager() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;

    // Only while a rebuild is pending; in chain order, after equal indices.
    void AddActor(const Entry& entry);
    void AddActor(Actor* actor, int32_t chain, float damping, float mass)
    {
        Entry entry;
        entry.actor.Set(actor);
        entry.chain = chain;
        entry.damping = damping;
        entry.mass = mass;
        AddActor(entry);
    }
    void Rebuild();
    void ApplyRiderWeights();
    void WriteBack();

    bool IsRebuildPending() const { return m_rebuildPending; }
    int32_t GetEntryCount() const { return int32_t(m_entries.Count()); }
    const Entry& GetEntry(int32_t index) const { return m_entries[size_t(index)]; }
    const Data& GetData() const { return m_data; }
    SpringSystem& GetSystem() { return m_system; }

private:
    void InitDefaults();
    bool InChain(int32_t chain) const { return chain >= 0 && chain < m_system.GetParticleCount(); }

    SpringSystem m_system;
    Data m_data;
    bool m_rebuildPending = true;
    int32_t m_subSteps = kSubSteps;
    Vector<Entry> m_entries;

    static const PropertyTableRow s_properties[];
};
