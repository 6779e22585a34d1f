#pragma once
// A level's precache object: it runs the level's precache lists (".pcl")
// at load time, loading every texture, mesh, animation, particle, emitter
// and effect definition, actor type and sound they name through their own
// managers, measuring the memory each kind took and reporting it on the
// log, and keeps the textures, meshes, animations, packs and sound voices
// it loaded until the level is destroyed.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Resources/ResourceCrcSet.h"
#include "Engine/Core/Resources/ResourceRef.h"
#include "Shared/World/Core/Game/PrecacheItem.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class AnimPack;
class Level;
class SoundVoice;

class PrecacheList final : public ResourceCrcSet {
public:
    WORLD_ALLOCATED_CLASS

    // File kinds by the extension.
    enum Kind : int32_t {
        kTexture = 0,
        kGeometry = 1,
        kAnimation = 2,
        kParticle = 3,
        kEmitter = 4,
        kEffect = 5,
        kActorType = 6,
        kSound = 7,  // the sound items' totals
        kOther = 8,
    };
    static constexpr int32_t kMaxLists = 24;
    static constexpr int32_t kTotals = 8;
    // The read-ahead of a list's companion archive.
    static constexpr int32_t kArchiveReadAhead = 0x80000;

    explicit PrecacheList(Level* owner);
    ~PrecacheList();
    PrecacheList(const PrecacheList&) = delete;
    PrecacheList& operator=(const PrecacheList&) = delete;

    // Parses every list and loads what they name; a list that cannot be
    // read, or a pack whose members are not all "SI", loads nothing.
    void Run(const char* const* paths, int32_t count);
    // Some item of the lists being run has a name whose resolved form has
    // that CRC (the resource cache keeps only those while the run prunes).
    bool Contains(uint32_t crc) const override;
    // The kind of a name by the text after the first '.' of its file name.
    static int32_t GetFileKind(const char* name);
    // Every resource reference and sound voice released.
    void ReleaseAll();

    // What the last run measured, per kind (textures ... sound).
    int32_t GetTotal(int32_t kind) const { return m_totals[kind]; }
    int32_t GetCount(int32_t kind) const { return m_counts[kind]; }
    size_t TextureCount() const { return m_textures.Count(); }
    size_t GeometryCount() const { return m_geometry.Count(); }
    size_t AnimationCount() const { return m_animations.Count(); }
    size_t VoiceCount() const { return m_voices.Count(); }
    size_t TexturePackCount() const { return m_texturePacks.Count(); }
    size_t AnimationPackCount() const { return m_animationPacks.Count(); }

private:
    struct ParsedList {
        String path;  // as given
        PtrVector<PrecacheItem> items;
    };

    bool ReadListFile(const char* path);
    void CollectItemCrcs();
    void FreeLists();
    void LoadList(ParsedList& list, bool* texturesLoaded, bool* rootInitialised);
    void LoadSingle(int32_t kind, const String& resolved, const String& loadName);
    void LoadPack(int32_t kind, const PrecacheItem& item, const String& resolved, const String& loadName);
    void LoadParticlePack(const PrecacheItem& item, const String& resolved);
    void LoadSound(const String& name);
    void Tick();
    void Report();

    Vector<ResourceRef> m_textures;
    Vector<ResourceRef> m_geometry;
    Vector<ResourceRef> m_animations;
    PtrVector<SoundVoice> m_voices;
    PtrVector<AnimPack> m_texturePacks;
    PtrVector<AnimPack> m_animationPacks;
    Level* m_level;
    ParsedList* m_lists = nullptr;  // kMaxLists, only during a run
    int32_t m_listCount = 0;
    Vector<uint32_t> m_itemCrcs;  // sorted: the resolved names of the lists' items
    int32_t m_totals[kTotals] = {};
    int32_t m_counts[kTotals] = {};
};
