/*
 * Reads a level's precache lists, loads what they name and logs the heap memory each kind took.
 * Run parses every list before loading anything, so a bad list stops the run early, and the sorted
 * name checksums it gathers let the purge cache ask Contains what to keep. LoadList then sends
 * each item to the sound, pack or single-file loader, which measure the fall in free heap and
 * store what must stay loaded. The parsed lists live only during the run; the references, voices
 * and packs stay until they are released, the packs only by the destructor.
 */
#include "Shared/World/Core/Game/PrecacheList.h"

#include <cstring>
#include <new>

#include "App/Sound/SoundApi.h"
#include "App/Sound/SoundSystem.h"
#include "Engine/Core/Containers/QuickSort.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Core/Text/NumberParse.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Passed to LogPrintf as the format itself, so it must not contain a percent sign.
constexpr const char kRule[] = "**************************************************\n";

// A null name is resolved as an empty one.
String ResolvedName(const char* name)
{
    return String(ResolveGamePath(name ? name : ""));
}

// The file name: what follows the last separator.
const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

bool HasText(const String& text, const char* part)
{
    return text.Find(part) >= 0;
}

// The free bytes of the engine heap, for the memory each load takes.
int32_t HeapFree()
{
    // Clamped to fit the signed totals. Callers subtract two readings, so when both are clamped
    // the difference is 0.
    size_t bytes = EngineHeap::SumFreeBytes();
    return bytes > size_t(INT32_MAX) ? INT32_MAX : int32_t(bytes);
}

// The definition name of a particle file: what follows "\particle\" (the
// whole path without it) up to the first '.'.
String DefinitionName(const String& path)
{
    // The array size less its terminator gives the 10 characters to skip. For
    // "d:\particle\smoke.parx" the folder is found at 2, the name starts at 12 and the cut at the
    // dot leaves "smoke".
    static const char kFolder[] = "\\particle\\";
    int32_t at = path.Find(kFolder);
    String name = at >= 0 ? path.Substr(uint32_t(at) + uint32_t(sizeof(kFolder) - 1)) : path;
    int32_t dot = name.FindChar('.');
    if (dot >= 0)
        name.SetLength(dot);
    return name;
}

// The flag of the "ST" entry the reader stands on; 0 on any other entry.
int32_t ReadFlag(TextPropertyReader& reader)
{
    return reader.IsKey("ST") && std::strcmp(reader.GetValueText(), "T") == 0 ? 1 : 0;
}

String LowerValue(TextPropertyReader& reader)
{
    String value(reader.GetValueText());
    value.MakeLower();
    return value;
}

} // namespace

PrecacheList::PrecacheList(Level* owner) : m_level(owner) {}

PrecacheList::~PrecacheList()
{
    // The lists go first, then the packs through their pools, if those still exist, and last the
    // single resources and voices. ReleaseAll does not touch the packs, so they must be given back
    // here.
    FreeLists();
    for (size_t i = m_texturePacks.Count(); i-- > 0;)
        if (TexturePool* pool = GetTexturePool())
            pool->ReleasePack(m_texturePacks[i]);
    for (size_t i = m_animationPacks.Count(); i-- > 0;)
        if (AnimationPool* pool = GetAnimationPool())
            pool->ReleasePack(m_animationPacks[i]);
    m_texturePacks.Erase(0, m_texturePacks.Count());
    m_animationPacks.Erase(0, m_animationPacks.Count());
    ReleaseAll();
}

void PrecacheList::ReleaseAll()
{
    m_textures.Erase(0, m_textures.Count());
    m_geometry.Erase(0, m_geometry.Count());
    m_animations.Erase(0, m_animations.Count());
    // The vector holds plain voice pointers, so erasing it would not release the voices; each is
    // handed back to the sound system before that.
    for (size_t i = 0; i < m_voices.Count(); ++i)
        SoundApiReleaseVoice(m_voices[i]);
    m_voices.Erase(0, m_voices.Count());
}

// The whole text after the dot must match, with case: "rock.tgax" is a texture, while
// "rock.old.tgax" gives "old.tgax" and falls to kOther. A null name or one without a dot is kOther
// too.
int32_t PrecacheList::GetFileKind(const char* name)
{
    if (!name)
        return kOther;
    // The file name's first '.', not the path's: a resolved name starts with
    // the data root, whose folders may hold dots.
    const char* dot = std::strchr(FileNameOf(name), '.');
    if (!dot)
        return kOther;
    static const struct {
        const char* extension;
        int32_t kind;
    } kKinds[] = {
        {"tgax", kTexture}, {"bmpx", kTexture}, {"tpk", kTexture}, {"mtf", kGeometry}, {"atf", kGeometry},
        {"anm", kAnimation}, {"amc", kAnimation}, {"apk", kAnimation}, {"parx", kParticle}, {"ppk", kParticle},
        {"emi", kEmitter}, {"eff", kEffect}, {"atr", kActorType},
    };
    for (const auto& row : kKinds)
        if (std::strcmp(dot + 1, row.extension) == 0)
            return row.kind;
    return kOther;
}

// Takes the names of the items only; the members of a pack are not added. Names for which no
// checksum is made are left out, and duplicates do no harm to the search.
void PrecacheList::CollectItemCrcs()
{
    m_itemCrcs.Erase(0, m_itemCrcs.Count());
    for (int32_t i = 0; m_lists && i < m_listCount; ++i) {
        const PtrVector<PrecacheItem>& items = m_lists[i].items;
        for (size_t j = 0; j < items.Count(); ++j) {
            uint32_t crc = 0;
            if (ResourceNameCrc(ResolvedName(items[j]->name.CStr()).CStr(), &crc))
                m_itemCrcs.PushBack(crc);
        }
    }
    // Contains does a binary search, so the order is required. The values are compared rather than
    // subtracted, because an unsigned difference turned into an int could have the wrong sign.
    QuickSort(m_itemCrcs.Begin(), m_itemCrcs.Count(), sizeof(uint32_t), [](const void* a, const void* b) {
        uint32_t x = *static_cast<const uint32_t*>(a);
        uint32_t y = *static_cast<const uint32_t*>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    });
}

bool PrecacheList::Contains(uint32_t crc) const
{
    size_t low = 0;
    size_t high = m_itemCrcs.Count();
    // Narrows to the first checksum not below the wanted one. In 3, 7, 9 a search for 7 looks at
    // 7, then 3, and ends with low at 1, which matches; a value above them all ends at the count,
    // hence the range test before the access.
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (m_itemCrcs[middle] < crc)
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_itemCrcs.Count() && m_itemCrcs[low] == crc;
}

void PrecacheList::FreeLists()
{
    m_itemCrcs.Erase(0, m_itemCrcs.Count());
    if (!m_lists)
        return;
    // Goes through all kMaxLists slots, not just m_listCount, because a list that failed halfway
    // was never counted yet may already hold items.
    for (int32_t i = 0; i < kMaxLists; ++i) {
        PtrVector<PrecacheItem>& items = m_lists[i].items;
        for (size_t j = items.Count(); j-- > 0;)
            WorldDelete(items[j]);
        items.Erase(0, items.Count());
    }
    delete[] m_lists;
    m_lists = nullptr;
    m_listCount = 0;
}

// ---- Reading ----

bool PrecacheList::ReadListFile(const char* path)
{
    String resolved = ResolvedName(path);
    TextPropertyReader reader;
    if (!reader.OpenFile(resolved.CStr()))
        return false;
    // Filled in place in the next free slot, so the caller must make sure that m_listCount is
    // below kMaxLists and m_lists is allocated. The slot is counted only at the end, when the
    // whole file was read.
    ParsedList& list = m_lists[m_listCount];
    list.path = path;
    // A file that opens but does not begin with "PF" and a further entry still counts, as a list
    // without items.
    if (reader.Next() && reader.IsKey("PF") && reader.Next()) {
        do {
            if (reader.IsKey("PR")) {
                PrecacheItem* item = WorldNew<PrecacheItem>();
                String name = LowerValue(reader);
                // Steps on to the entry that carries the flag. On anything but "ST" the flag is 0.
                reader.Next();
                int32_t flag = ReadFlag(reader);
                // Meshes under the levels folder are not precached. The name is already
                // lower-cased, so the test holds for any spelling, and the flag entry has been
                // stepped over by now.
                if (HasText(name, "data\\levels\\") && HasText(name, ".mtf")) {
                    WorldDelete(item);
                } else if (item) {
                    item->name = name;
                    item->flag = flag;
                    list.items.PushBack(item);
                }
            }
            if (reader.IsKey("SITEM")) {
                PrecacheItem* item = WorldNew<PrecacheItem>();
                String name = LowerValue(reader);
                reader.Next();
                int32_t flag = ReadFlag(reader);
                if (item) {
                    item->isSound = 1;
                    item->name = name;
                    item->flag = flag;
                    list.items.PushBack(item);
                }
            }
            if (reader.IsKey("PRSL")) {
                PrecacheItem* item = WorldNew<PrecacheItem>();
                if (!item)
                    return false;
                item->isPack = 1;
                item->name = reader.GetValueText();
                // The index of the "PRSL" entry is its member count, and each member takes two
                // entries: with 2 the reader must meet SI, flag, SI, flag.
                int32_t members = reader.GetIndex();
                for (int32_t i = 1; i <= members; ++i) {
                    reader.Next();
                    if (!reader.IsKey("SI")) {
                        LogPrintf("Bad Token Count in %s \n", reader.GetValueText());
                        // The item is not in the list yet, so FreeLists would not find it and it
                        // must be deleted here.
                        WorldDelete(item);
                        return false;
                    }
                    String member = LowerValue(reader);
                    reader.Next();
                    item->memberFlags.PushBack(ReadFlag(reader));
                    item->memberNames.PushBackCopy(member);
                }
                list.items.PushBack(item);
            }
        } while (reader.Next());
    }
    ++m_listCount;
    return true;
}

// ---- The run ----

void PrecacheList::Run(const char* const* paths, int32_t count)
{
    // Drops anything left of an earlier run before the new array replaces the pointer.
    FreeLists();
    m_lists = new (std::nothrow) ParsedList[kMaxLists];
    if (!m_lists)
        return;
    for (int32_t i = 0; i < kTotals; ++i)
        m_totals[i] = m_counts[i] = 0;
    m_listCount = 0;

    for (int32_t i = 0; i < count; ++i) {
        // Tested before the read to protect the array and again after it, since ReadListFile
        // raises the count; reaching 24 lists therefore ends the run. Any failure frees all lists,
        // so nothing is loaded, not even from the lists that were read well.
        if (m_listCount >= kMaxLists || !ReadListFile(paths[i]) || m_listCount >= kMaxLists) {
            FreeLists();
            return;
        }
    }

    // The checksums must be ready before the cache prunes, since it is given this object to ask,
    // and pruning comes before loading so that unlisted resources can go first. Without lists the
    // cache is left alone.
    CollectItemCrcs();
    if (count > 0)
        if (ResourcePurgeCache* cache = GetResourcePurgeCache())
            cache->PruneToLevel(*this);

    // Both flags are shared by all the lists, so a texture in one list can lead to the root's
    // initialisation in a later one, and that happens at most once in a run.
    bool texturesLoaded = false;
    bool rootInitialised = false;
    for (int32_t i = 0; i < m_listCount; ++i)
        LoadList(m_lists[i], &texturesLoaded, &rootInitialised);

    Report();
    LogPrintf("Memory Free Before Deleting: %d\n", HeapFree());
    FreeLists();
    LogPrintf("Memory Free After Deleting: %d\n", HeapFree());
}

void PrecacheList::LoadList(ParsedList& list, bool* texturesLoaded, bool* rootInitialised)
{
    // The companion archive: the list's name up to its first '.', "0.tre".
    String archive(list.path);
    // The search for the dot starts at the file name, so dots in folders are passed over:
    // "maps\v1.2\town.pcl" becomes "maps\v1.2\town0.tre".
    int32_t nameAt = int32_t(FileNameOf(archive.CStr()) - archive.CStr());
    int32_t dot = archive.FindChar('.', uint32_t(nameAt));
    if (dot >= 0)
        archive.SetLength(dot);
    archive.Append("0.tre");
    String archiveName = ResolvedName(archive.CStr());
    FileSystem* files = FileSystem::Current();
    // The archive is optional. Its result is kept so that only a successful mount is undone after
    // the last item; the loop has no early return that would skip this.
    bool mounted = files && g_fileHooks.Exists(archiveName.CStr()) &&
                   files->Mount(archiveName.CStr(), kArchiveReadAhead);

    for (size_t i = 0; i < list.items.Count(); ++i) {
        const PrecacheItem& item = *list.items[i];
        String resolved = ResolvedName(item.name.CStr());
        // The kind comes from the listed extension, before the change to ".dds", which GetFileKind
        // does not know. "rock.tgax" is thus a texture that is loaded as "rock.dds".
        int32_t kind = GetFileKind(resolved.CStr());
        // Textures are loaded in their converted form. The test looks at the
        // name as listed, not at the data root in front of it.
        String loadName = resolved;
        if (HasText(item.name, "bmp") || HasText(item.name, "tga")) {
            int32_t at = loadName.ReverseFindChar('.');
            if (at >= 0)
                loadName.SetLength(at);
            loadName.Append(".dds");
        }

        // Handled before the file test, because a sound item names a sample number and not a file.
        if (item.isSound) {
            LoadSound(item.name);
            Tick();
            continue;
        }
        // An item without a file is skipped silently: it is not counted and gives no progress
        // tick.
        if (!g_fileHooks.Exists(loadName.CStr()))
            continue;
        if (item.isPack) {
            LoadPack(kind, item, resolved, loadName);
            if (kind == kTexture)
                *texturesLoaded = true;
        } else {
            // The root actor is initialised once, just before the first single file that is not a
            // texture and follows some texture or texture pack. Packs do not trigger it, and the
            // flag is set even when there is no root.
            if (*texturesLoaded && kind != kTexture && !*rootInitialised) {
                if (m_level && m_level->rootActor)
                    m_level->rootActor->Initialise();
                *rootInitialised = true;
            }
            LoadSingle(kind, resolved, loadName);
            if (kind == kTexture)
                *texturesLoaded = true;
        }
        Tick();
    }

    if (mounted)
        files->Unmount(archiveName.CStr());
    for (size_t j = list.items.Count(); j-- > 0;)
        WorldDelete(list.items[j]);
    list.items.Erase(0, list.items.Count());
}

void PrecacheList::LoadSingle(int32_t kind, const String& resolved, const String& loadName)
{
    // Keeps kSound and kOther out, so that kind is a valid index into the totals below.
    if (kind < kTexture || kind > kActorType)
        return;
    int32_t before = HeapFree();
    switch (kind) {
    case kTexture:
        if (TexturePool* pool = GetTexturePool()) {
            // The stored reference is what keeps the resource for the level; an invalid one is
            // dropped.
            ResourceRef ref = pool->Load(loadName.CStr());
            if (ref.IsValid())
                m_textures.PushBack(ref);
        }
        break;
    case kGeometry:
        if (GeometryPool* pool = GetGeometryPool()) {
            ResourceRef ref = pool->Request(loadName.CStr(), 0, 0);
            if (ref.IsValid())
                m_geometry.PushBack(ref);
        }
        break;
    case kAnimation:
        if (AnimationPool* pool = GetAnimationPool()) {
            ResourceRef ref = pool->Load(loadName.CStr());
            if (ref.IsValid())
                m_animations.PushBack(ref);
        }
        break;
    case kParticle:
    case kEmitter:
    case kEffect:
        if (ParticleServices* particles = Particles())
            particles->LoadDefinitionFile(m_level, kind, loadName.CStr(), DefinitionName(loadName).CStr());
        break;
    case kActorType:
        if (ActorTypeCache* cache = g_game ? g_game->GetTypeCache() : nullptr) {
            // Looked up first so that a type already in the cache is not loaded twice.
            if (!cache->Find(resolved.CStr()))
                cache->Load(resolved.CStr());
        }
        break;
    default:
        break;
    }
    // The fall in free heap is the cost: 5000 before and 4200 after adds 800. The item is counted
    // even when its load gave nothing.
    m_totals[kind] += before - HeapFree();
    ++m_counts[kind];
}

void PrecacheList::LoadPack(int32_t kind, const PrecacheItem& item, const String& resolved, const String& loadName)
{
    // Packs exist for these three kinds only; others are neither loaded nor counted.
    if (kind != kTexture && kind != kAnimation && kind != kParticle)
        return;
    int32_t before = HeapFree();
    // The pools' pack argument is a 32-bit word; nothing reads it, and a
    // level's address does not fit it.
    if (kind == kTexture) {
        if (TexturePool* pool = GetTexturePool())
            if (AnimPack* pack = pool->AcquirePack(loadName.CStr(), 0))
                m_texturePacks.PushBack(pack);
    } else if (kind == kAnimation) {
        if (AnimationPool* pool = GetAnimationPool())
            if (AnimPack* pack = pool->AcquirePack(loadName.CStr(), 0))
                m_animationPacks.PushBack(pack);
    } else {
        LoadParticlePack(item, resolved);
    }
    m_totals[kind] += before - HeapFree();
    ++m_counts[kind];
}

void PrecacheList::LoadParticlePack(const PrecacheItem& item, const String& resolved)
{
    FileHandleRef file = g_fileHooks.Open(resolved.CStr(), "rb");
    if (!file)
        return;
    int32_t length = g_fileHooks.Length(file);
    // The whole file is read into one heap block. An empty file or a failed allocation leaves
    // block null, and then the function ends without a log line.
    uint8_t* block = length > 0 ? static_cast<uint8_t*>(EngineHeap::AllocBestFit(size_t(length))) : nullptr;
    bool read = block && g_fileHooks.Read(file, block, length) == length;
    g_fileHooks.Close(file);
    TreeFile pack;
    if (!read || !pack.FromMemory(block, size_t(length))) {
        if (block)
            LogPrintf("Particle pack %s: cannot be read\n", resolved.CStr());
        EngineHeap::Free(block);
        return;
    }

    ParticleServices* particles = Particles();
    // The services are given the address of a local object, so the current pack must be set back
    // to null before this function returns.
    if (particles)
        particles->SetCurrentPack(m_level, &pack);
    for (size_t i = 0; i < item.memberNames.Count(); ++i) {
        String member = ResolvedName(item.memberNames[i].CStr());
        char normalized[1024];
        // The pack is searched by normalised path. A member whose path cannot be normalised, that
        // is not in the pack or that is not a particle, emitter or effect is skipped, and the rest
        // still load.
        if (!NormalizePath(member.CStr(), normalized, sizeof(normalized)))
            continue;
        int32_t index = pack.Find(normalized);
        if (index < 0)
            continue;
        int32_t kind = GetFileKind(member.CStr());
        if (kind != kParticle && kind != kEmitter && kind != kEffect)
            continue;
        const void* data = pack.MemberData(index);
        if (!data) {
            LogPrintf("Particle pack %s: member %s lies outside the pack\n", resolved.CStr(), member.CStr());
            continue;
        }
        if (particles)
            particles->ReadDefinition(m_level, kind, data, int32_t(pack.Entry(index).size),
                                      DefinitionName(member).CStr());
    }
    if (particles)
        particles->SetCurrentPack(m_level, nullptr);
    // Freed only after the last member was read and the services have let go of the pack.
    EngineHeap::Free(block);
}

void PrecacheList::LoadSound(const String& name)
{
    int32_t before = HeapFree();
    int32_t marker = name.Find("*sound");
    // A marker at the very start names no sample: the item is only counted.
    if (marker > 0) {
        String digits = name.Substr(0, uint32_t(marker - 1));
        int32_t sample = ParseIntClamped(digits.CStr());
        // A sample that already has a voice is left as it is, so no second one is created.
        if (!SoundApiFindVoice(sample)) {
            SoundSystem* system = SoundSystem::Current();
            SoundVoice* voice = system ? system->CreateVoice(sample) : nullptr;
            // The new voice is kept only when the query returns 0; otherwise it is released at
            // once and never enters m_voices.
            if (SoundApiQuerySample(sample) != 0) {
                if (voice)
                    SoundApiReleaseVoice(voice);
            } else if (voice) {
                m_voices.PushBack(voice);
            }
        }
    }
    g_fileHooks.Service();
    m_totals[kSound] += before - HeapFree();
    ++m_counts[kSound];
}

// Called for each item handled, so that load progress and file service go on during a long run.
// The game may be absent.
void PrecacheList::Tick()
{
    if (g_game)
        g_game->OnLoadProgress();
    g_fileHooks.Service();
}

void PrecacheList::Report()
{
    // Indexed by kind, so the order must follow the Kind values from kTexture to kSound.
    static const char* const kLines[kTotals] = {
        "** Textures  Memory Used in PreCache   = %d  Count %d \n",
        "** Geometry  Memory Used in PreCache   = %d  Count %d \n",
        "** Animation Memory Used in PreCache   = %d  Count %d \n",
        "** Particles Memory Used in PreCache   = %d  Count %d \n",
        "** Emiiters  Memory Used in PreCache   = %d  Count %d \n",
        "** Effects   Memory Used in PreCache   = %d  Count %d \n",
        "** Actors    Memory Used in PreCache   = %d  Count %d \n",
        "** Sound     Memory Used in PreCache   = %d  Count %d \n",
    };
    for (int32_t i = 0; i < kTotals; ++i) {
        LogPrintf(kRule);
        LogPrintf(kLines[i], m_totals[i], m_counts[i]);
    }
    LogPrintf(kRule);
    LogPrintf("** Total Memory Free: %d   Num Current Allocs: %d\n", HeapFree(),
              int32_t(EngineHeap::GetAllocationCount()));
    LogPrintf(kRule);
}
