#pragma once
// A level's portal actors. A platform portal system would decide which of
// them a view sees; this program has none, so the manager keeps the list,
// hides its actors every frame and answers the other calls with nothing.
// The list holds weak references: a destroyed actor leaves it by itself.
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;
class Camera;
class Level;
class PortalImplementation;

class PortalManager {
public:
    WORLD_ALLOCATED_CLASS

    explicit PortalManager(Level* level);
    ~PortalManager();
    PortalManager(const PortalManager&) = delete;
    PortalManager& operator=(const PortalManager&) = delete;

    // In order, duplicates kept; removal takes the first occurrence.
    void AddListedActor(Actor* actor);
    void RemoveListedActor(Actor* actor);
    void ClearList();
    // Hides every listed actor (at the start of each scene).
    void DeactivateAll(Camera* view);
    // 0 without an implementation; else its answer, showing and drawing
    // the listed actors when that is 1.
    int32_t Update(Camera* view);
    void ActivateAll();
    // Without an implementation: 0 and none.
    int32_t AddActor(Actor* actor);
    Actor* CreateActor(const char* name, const char* typeKey, const char* meshFile);

    // The listed actors that still live, in order.
    int32_t GetListedCount();
    Actor* GetListedActor(int32_t index);
    Level* GetLevel() const { return m_level; }

    // Takes ownership (a platform that has one; tests).
    void SetImplementation(PortalImplementation* implementation);

private:
    // Drops the references whose actors are gone.
    void Prune();

    Level* m_level;
    PortalImplementation* m_implementation = nullptr;
    List<ActorRef> m_actors;
};
