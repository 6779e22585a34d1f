/*
 * Turns the numeric selectors stored in events into actor pointers. Event::Fire first asks
 * SelectTarget for the target, and ExecuteOn then passes that target to SelectEffector when the
 * effector code is not 0. Both share the level lookups in SelectFromLevel and give null when the
 * level, owner or target they need is missing. Nothing is cached, so each call reflects the world
 * at that moment.
 */
#include "Shared/World/Events/Script/ActorSelector.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

Actor* FirstLinkChild(Actor* actor)
{
    // An actor without links gives null rather than a request for index 0.
    return actor && actor->GetActorLinkCount() > 0 ? actor->GetLinkedActor(0) : nullptr;
}

// The selectors that need only the level: player, camera, Deity, the five
// finger slots and the two focus actors. Null for other codes.
Actor* SelectFromLevel(int32_t code, Level* level)
{
    if (!level)
        return nullptr;
    switch (code) {
    case ActorSelector::FirstPlayer:
        return level->GetPlayer(0);
    case ActorSelector::MainCamera:
        return level->GetCamera(0);
    case ActorSelector::Deity:
        return level->GetDeity();
    case ActorSelector::Focus:
        return level->GetFocus(0);
    case ActorSelector::PreviousFocus:
        return level->GetPreviousFocus(0);
    default:
        // Slots are numbered from 1: code 13 asks for slot 1 and code 17 for slot 5.
        if (code >= ActorSelector::LevelSlot1 && code <= ActorSelector::LevelSlot5)
            return level->GetNamedSlot(code - ActorSelector::LevelSlot1 + 1);
        return nullptr;
    }
}

} // namespace

Actor* SelectActorById(int32_t targetId, Level* level, Actor* owner)
{
    // Id 0 returns the owner even when that is null, so it never reaches the level's table. The
    // owner's own id is answered without a level.
    if (targetId == 0 || (owner && targetId == owner->GetId()))
        return owner;
    return level ? level->GetActorByIndex(targetId) : nullptr;
}

Actor* SelectTarget(int32_t code, int32_t targetId, Level* level, Actor* instigator, Actor* owner)
{
    switch (code) {
    case ActorSelector::ById:
        return SelectActorById(targetId, level, owner);
    case ActorSelector::Instigator:
        return instigator;
    case ActorSelector::OwnerFinger:
        return owner ? owner->GetFinger() : nullptr;
    case ActorSelector::FingerOfId: {
        Actor* actor = SelectActorById(targetId, level, owner);
        return actor ? actor->GetFinger() : nullptr;
    }
    case ActorSelector::OwnerSpawner:
        return owner ? owner->GetSpawner() : nullptr;
    case ActorSelector::SpawnerOfId: {
        Actor* actor = SelectActorById(targetId, level, owner);
        return actor ? actor->GetSpawner() : nullptr;
    }
    case ActorSelector::OwnerAnchor:
        return owner ? owner->GetLinkListOwner() : nullptr;
    case ActorSelector::OwnerFirstChild:
        return FirstLinkChild(owner);
    case ActorSelector::AnchorOfId: {
        Actor* actor = SelectActorById(targetId, level, owner);
        return actor ? actor->GetLinkListOwner() : nullptr;
    }
    case ActorSelector::FirstChildOfId:
        return FirstLinkChild(SelectActorById(targetId, level, owner));
    // Codes 20 and 21 end here as null, which is what makes Event::Fire go on to its own handling
    // of them.
    default:
        return SelectFromLevel(code, level);
    }
}

Actor* SelectEffector(int32_t code, Level* level, Actor* instigator, Actor* owner, Actor* target)
{
    // Codes 6, 8, 11 and 12 start from the target already chosen, not from an id: code 6 gives the
    // target's finger, where SelectTarget would look the actor up first.
    switch (code) {
    case 0:
        return owner;
    case 1:
        return instigator;
    case 5:
        return owner ? owner->GetFinger() : nullptr;
    case 6:
        return target ? target->GetFinger() : nullptr;
    case 7:
        return owner ? owner->GetSpawner() : nullptr;
    case 8:
        return target ? target->GetSpawner() : nullptr;
    case 9:
        return owner ? owner->GetLinkListOwner() : nullptr;
    case 10:
        return FirstLinkChild(owner);
    case 11:
        return target ? target->GetLinkListOwner() : nullptr;
    case 12:
        return FirstLinkChild(target);
    default:
        // 2, 3, 4 and the finger slots; 18 and above name nobody here.
        return code < ActorSelector::Focus ? SelectFromLevel(code, level) : nullptr;
    }
}
