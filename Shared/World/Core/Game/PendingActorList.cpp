/*
 * Drives the on-demand loading of split regions and owns their entries in a table. Making an idle
 * region visible or active requests its meshes; Update then polls the whole tree and, once all
 * visuals are ready, applies the visible and active values stored meanwhile. Lookups use 1-based
 * indexes, so IndexOf can return 0 for a miss and Get turns that into null.
 */
#include "Shared/World/Core/Game/PendingActorList.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorTreeIterator.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

namespace {

// The root and its descendants.
template <class Visit>
void ForTree(Actor* root, Visit visit)
{
    if (!root)
        return;
    visit(root);
    // siblingNext is read after the child's visit, so a visit must not unlink or delete its actor.
    for (Actor* child = root->firstChild; child; child = child->siblingNext)
        ForTree(child, visit);
}

} // namespace

void PendingActor::StartLoading()
{
    if (state == 1 || state == 3)
        return;
    ForTree(root, [](Actor* actor) { actor->LoadMesh(actor->GetMeshFile(), false); });
    state = 1;
}

void PendingActor::SetVisible(bool on)
{
    // Stored first because during loading nothing else happens here and Update applies the value
    // later. It steers the root's tickable, while active steers the root's SetVisible.
    visible = on;
    if (!root)
        return;
    if (!on) {
        root->tickable = 0;
        return;
    }
    if (state == 3)
        root->tickable = 1;
    else if (state == 0)
        StartLoading();
}

void PendingActor::SetActive(bool on)
{
    active = on;
    if (!root)
        return;
    if (!on) {
        root->SetVisible(false);
        return;
    }
    if (state == 3)
        root->SetVisible(true);
    else if (state == 0)
        StartLoading();
}

void PendingActor::Cancel()
{
    // A load under way is not stopped: state stays 1 and visible and active keep their values.
    if (state == 1) {
        keep = 0;
        return;
    }
    if (root) {
        root->tickable = 0;
        root->SetVisible(false);
        ForTree(root, [](Actor* actor) { actor->ReleaseVisual(); });
    }
    state = keep = visible = active = 0;
}

void PendingActor::Update()
{
    if (state != 1)
        return;
    bool ready = true;
    ForTree(root, [&ready](Actor* actor) { ready = ready && actor->IsVisualReady(); });
    if (!ready)
        return;
    state = 3;
    if (root) {
        root->tickable = uint8_t(visible ? 1 : 0);
        root->SetVisible(active != 0);
    }
}

int32_t PendingActorList::IndexOf(const char* name) const
{
    if (!name)
        return 0;
    for (size_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i] && CompareNoCase(m_entries[i]->name.CStr(), name) == 0)
            return int32_t(i + 1);
    return 0;
}

PendingActor* PendingActorList::Find(const char* name) const
{
    return Get(IndexOf(name));
}

PendingActor* PendingActorList::Get(int32_t index) const
{
    if (index <= 0 || size_t(index) > m_entries.Count())
        return nullptr;
    return m_entries[size_t(index - 1)];
}

PendingActor* PendingActorList::GetOrCreate(int32_t index)
{
    if (index <= 0)
        return nullptr;
    // Asking for index 5 in a list of 2 adds null entries 3 to 5; only the fifth then gets an
    // object.
    if (m_entries.Count() < size_t(index))
        m_entries.Resize(size_t(index), nullptr);
    PendingActor*& entry = m_entries[size_t(index - 1)];
    if (!entry)
        entry = WorldNew<PendingActor>();
    return entry;
}

void PendingActorList::Update()
{
    for (size_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i])
            m_entries[i]->Update();
}

void PendingActorList::DeleteAll()
{
    for (size_t i = m_entries.Count(); i-- > 0;)
        WorldDelete(m_entries[i]);
    m_entries.Erase(0, m_entries.Count());
}
