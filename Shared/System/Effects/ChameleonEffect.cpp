/*
 * Keeps a texture registered with the material manager for as long as the effect lives, and a list
 * of heap-allocated entries keyed by id, which the effect owns. AddActor hands out the id that
 * FindEntry and RemoveEntry take.
 */
#include "Shared/System/Effects/ChameleonEffect.h"

#include <new>

#include "Shared/System/MaterialManager.h"

// m_ownTarget is declared before m_texture, so it is already constructed when Create is called on
// it here.
ChameleonEffect::ChameleonEffect(TextureImage* texture)
    : NamedManager(kClassName)
    , m_texture(texture ? texture : m_ownTarget.Create(kTargetFormat, kTargetSide, kTargetSide))
{
    // The cloak's two uses of the texture; nothing in this game tells them apart.
    if (MaterialManager* materials = MaterialManager::Get())
        for (int32_t& slot : m_slots)
            slot = materials->RegisterImageTexture(m_texture);
}

ChameleonEffect::~ChameleonEffect()
{
    // The slots go first; the effect's own image is destroyed only after this body, with the
    // members.
    if (MaterialManager* materials = MaterialManager::Get())
        for (int32_t slot : m_slots)
            if (slot >= 0)
                materials->ReleaseTextureRef(slot);
    for (size_t i = 0; i < m_entries.Count(); ++i)
        delete m_entries[i];
}

int32_t ChameleonEffect::AddActor(Actor* actor)
{
    // An actor added twice keeps its first id.
    for (size_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i]->actor == actor)
            return m_entries[i]->id;
    Entry* entry = new (std::nothrow) Entry{m_nextId, actor, 5.0f, 0};
    if (!entry)
        return -1;
    // The id is used up only once the allocation has succeeded.
    ++m_nextId;
    m_entries.PushBack(entry);
    return entry->id;
}

ChameleonEffect::Entry* ChameleonEffect::FindEntry(int32_t id)
{
    for (size_t i = m_entries.Count(); i-- > 0;)
        if (m_entries[i]->id == id)
            return m_entries[i];
    return nullptr;
}

void ChameleonEffect::RemoveEntry(int32_t id)
{
    for (size_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i]->id == id) {
            // Pointers got from FindEntry for this id are dead from here on.
            delete m_entries[i];
            m_entries.Erase(i, 1);
            return;
        }
    }
}

ChameleonEffect* CreateChameleonEffect(TextureImage* texture)
{
    return new (std::nothrow) ChameleonEffect(texture);
}
