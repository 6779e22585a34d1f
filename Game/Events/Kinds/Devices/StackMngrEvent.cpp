/*
 * Reads a stack index and, on firing, works out which of the two actors is the manager, adds the
 * other to it and stamps the index on it.
 */
#include "Game/Events/Kinds/Devices/StackMngrEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Weapons/Stacks/StackManager.h"
#include "Game/Weapons/Stacks/Stackable.h"

int StackMngrEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("Index", &index))
        return 1;
    return Event::ReadProperty(reader);
}

void StackMngrEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    if (StackManager* manager = AsStackManager(target)) {
        // A manager as the target takes only a stackable acting actor.
        if (Stackable* stackable = AsStackable(actor)) {
            // The index is written after the add, so the event's value is the one left standing.
            manager->AddStackable(stackable);
            stackable->index = index;
        }
        return;
    }
    // The roles are tried this way round only when the target is no manager.
    StackManager* manager = AsStackManager(actor);
    Stackable* stackable = AsStackable(target);
    if (!manager || !stackable)
        return;
    manager->AddStackable(stackable);
    stackable->index = index;
}
