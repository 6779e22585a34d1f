/*
 * Keeps a list of weakly referenced actors that are hidden or drawn together, and passes
 * visibility tests and actor creation to an optional implementation that it owns. Methods that use
 * or count the listed actors call Prune first, which lets them dereference each entry without a
 * null test. Update draws the list only when the implementation answers 1.
 */
#include "Shared/World/Simulation/Portals/PortalManager.h"

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Portals/PortalImplementation.h"

PortalManager::PortalManager(Level* level) : m_level(level)
{
    LogPrintf("PORTAL: PRUX: NOT creating XBox Portal Manager\n");
}

PortalManager::~PortalManager()
{
    delete m_implementation;
    m_implementation = nullptr;
    m_actors.Clear();
}

void PortalManager::SetImplementation(PortalImplementation* implementation)
{
    // Setting the same object again must do nothing: the delete below would otherwise leave the
    // member pointing at a destroyed object.
    if (implementation == m_implementation)
        return;
    delete m_implementation;
    m_implementation = implementation;
}

void PortalManager::Prune()
{
    for (auto* node = m_actors.First(); node;) {
        // Taken before the removal, after which the node can no longer be asked for its successor.
        auto* next = m_actors.Next(node);
        if (!node->payload.Get())
            m_actors.RemoveNode(node);
        node = next;
    }
}

void PortalManager::AddListedActor(Actor* actor)
{
    if (actor)
        m_actors.PushBack(ActorRef(actor));
}

void PortalManager::RemoveListedActor(Actor* actor)
{
    // With the dead references gone, a null argument matches no entry.
    Prune();
    for (auto* node = m_actors.First(); node; node = m_actors.Next(node))
        if (node->payload.Get() == actor) {
            m_actors.RemoveNode(node);
            return;
        }
}

void PortalManager::ClearList()
{
    m_actors.Clear();
}

void PortalManager::DeactivateAll(Camera*)
{
    Prune();
    for (ActorRef& ref : m_actors)
        ref.Get()->SetVisible(false);
}

int32_t PortalManager::Update(Camera* view)
{
    if (!m_implementation)
        return 0;
    int32_t answer = m_implementation->CheckVisibility(view);
    if (answer == 1)
        ActivateAll();
    return answer;
}

void PortalManager::ActivateAll()
{
    // The actors are drawn between the reset of the material state and the flush of the draw list;
    // without render services they are still shown and told to draw.
    Prune();
    RenderServices* render = Rendering();
    if (render)
        render->ResetMaterialState();
    for (ActorRef& ref : m_actors) {
        Actor* actor = ref.Get();
        actor->SetVisible(true);
        actor->Draw();
    }
    if (render)
        render->FlushDrawList();
}

int32_t PortalManager::AddActor(Actor* actor)
{
    if (!m_implementation || !actor)
        return 0;
    return m_implementation->AddActor(actor) ? 1 : 0;
}

Actor* PortalManager::CreateActor(const char* name, const char* typeKey, const char* meshFile)
{
    if (!m_implementation)
        return nullptr;
    return m_implementation->CreateActor(name, typeKey, meshFile);
}

int32_t PortalManager::GetListedCount()
{
    Prune();
    return int32_t(m_actors.Count());
}

Actor* PortalManager::GetListedActor(int32_t index)
{
    Prune();
    // Counts down over the living actors: index 2 is compared as 2, 1, 0 and so picks the third. A
    // negative index or one past the end gives null.
    for (auto* node = m_actors.First(); node; node = m_actors.Next(node))
        if (index-- == 0)
            return node->payload.Get();
    return nullptr;
}
