#pragma once
// "ChameleonEffect": the cloak of multiplayer players. A named manager that
// keeps a texture (the one given, or a 256 x 256 render target of its own)
// registered twice with the material manager, and one entry per cloaked
// actor. Its per-frame operations draw nothing in this game.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Managers/NamedManager.h"
#include "Shared/System/Effects/EffectRenderTarget.h"

class Actor;
class Level;
class TextureImage;

class ChameleonEffect : public NamedManager {
public:
    static constexpr const char* kClassName = "ChameleonEffect";
    static constexpr int32_t kTargetFormat = 42;
    static constexpr int32_t kTargetSide = 256;

    struct Entry {
        int32_t id;
        Actor* actor;
        float strength;
        int32_t phase;
    };

    explicit ChameleonEffect(TextureImage* texture);
    // Releases both texture slots and every entry.
    ~ChameleonEffect() override;

    // The id of the actor's entry, made {id, actor, 5.0, 0} when it has none;
    // ids count up from 1.
    int32_t AddActor(Actor* actor);
    // The last entry with the id, or null.
    Entry* FindEntry(int32_t id);
    // The first entry with the id goes.
    void RemoveEntry(int32_t id);

    TextureImage* GetTexture() const { return m_texture; }
    // The material manager's texture slots of the texture (-1 without a
    // manager), registered for its two uses.
    int32_t GetTextureSlot(int32_t use) const { return use == 0 || use == 1 ? m_slots[use] : -1; }
    int32_t GetEntryCount() const { return int32_t(m_entries.Count()); }
    // The level whose players it serves (not owned; its users clear it
    // before the level goes).
    void SetLevel(Level* level) { m_level = level; }
    Level* GetLevel() const { return m_level; }

private:
    EffectRenderTarget m_ownTarget;
    TextureImage* m_texture;
    int32_t m_slots[2] = {-1, -1};
    PtrVector<Entry> m_entries;
    int32_t m_nextId = 1;
    Level* m_level = nullptr;
};

// Null when allocation fails; not registered.
ChameleonEffect* CreateChameleonEffect(TextureImage* texture);
