// Level: synchronous and asynchronous loading from a level file (an actor
// type file whose type is the root actor "[Level]") and the actor instance
// files it names.
#include "Shared/World/Core/Game/Level.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/KeyLookupCache.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/EngineActors/Deity.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/NamedRequestList.h"
#include "Shared/World/Core/Game/PendingActorList.h"
#include "Shared/World/Core/Game/PrecacheList.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/ReadNavData.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"

namespace {

// Bounds the update's wait for the meshes of an asynchronous load.
constexpr int32_t kMaxMeshWaitServices = 100000;

// Null while there is no game object. Callers take that as "no type can be found" and go on, so
// keep the check when adding one.
ActorTypeCache* TypeCache()
{
    return g_game ? g_game->GetTypeCache() : nullptr;
}

// The resolved form of a data name, copied out of the shared buffer.
String Resolved(const char* name)
{
    return String(Game::ResolvePathStatic(name));
}

// Passes the current entry and all that is nested in it, and leaves the reader on the next entry
// no deeper than the start, or at the end. From depth 2, entries of depth 3, 4 and 3 are passed
// and the next one of depth 2 stops it. Do not call Next afterwards: that would lose an entry.
void SkipEntry(PropertyReader& reader)
{
    int32_t depth = reader.GetDepth();
    while (reader.Next() && reader.GetDepth() > depth) {
    }
}

// Reads the objects of an instance file held in memory (or on disk when
// `data` is null); false when nothing could be opened.
template <class ReadObjects>
bool ReadInstanceData(const char* fileName, const void* data, int32_t size, ReadObjects read)
{
    TextPropertyReader text;
    bool opened = data ? text.OpenMemory(data, size) : text.OpenFile(fileName);
    if (!opened)
        return false;
    // The text reader opens both kinds of file; the raw bytes then tell whether the content is
    // binary. It sits in the outer scope and so outlives the binary reader, which is given its
    // bytes from just after the signature.
    const void* bytes = text.GetRawData();
    int32_t length = text.GetRawSize();
    if (length >= BinaryPropertyReader::kSignatureSize && BinaryPropertyReader::HasSignature(bytes, length, 'i')) {
        BinaryPropertyReader binary;
        if (binary.Attach(static_cast<const uint8_t*>(bytes) + BinaryPropertyReader::kSignatureSize,
                          length - BinaryPropertyReader::kSignatureSize, fileName,
                          BinaryPropertyReader::kSignatureSize))
            read(binary);
        return true;
    }
    read(text);
    return true;
}

} // namespace

// ---- Synchronous load ----

void Level::LoadSync(const char* levelName)
{
    double start = GetTimeSeconds();
    if (RenderServices* render = Rendering())
        render->SetLoadingLevel(this);
    name = levelName ? levelName : "";
    // Turns on the type memo of FindTypeFile and the recording of the walk order in
    // AddPlacedActor. FinishLoad turns both off again.
    m_memoTypes = true;
    if (!name.IsEmpty()) {
        if (ActorType* type = LoadLevelFile(name.CStr(), false)) {
            // The root actor comes first: RunPrecacheList does nothing without a root that has a
            // type, and the placed actors are to find the level's root in place.
            CreateRootActor(type);
            InitEffects();
            RunPrecacheList();
            LoadTypeInstances(type->GetName().CStr(), nullptr);
        } else {
            ReportUnreadableLevelFile();
        }
    }
    // Runs for an empty name and a missing level file as well, so the load state reaches kLoaded
    // in those cases too. LoadFailed tells a missing file from a good load; an empty name does not
    // set it.
    FinishLoad();
    loadState = kLoaded;
    LogPrintf("Level Load Took. %f\n", GetTimeSeconds() - start);
}

void Level::ReportUnreadableLevelFile()
{
    // The flag does not stop the load: both the synchronous and the asynchronous path go on to
    // their end with a level that has no root actor.
    m_loadFailed = true;
    // A level is named by its resolved path as a rule: the path once then.
    const String resolved = Resolved(GetName());
    if (resolved.Compare(GetName()) == 0)
        LogPrintf("Level could not be loaded: its level file '%s' is missing or could not be read.\n",
                  PathForMessage(resolved.CStr()).CStr());
    else
        LogPrintf("Level '%s' could not be loaded: its level file '%s' is missing or could not be read.\n",
                  PathForMessage(GetName()).CStr(), PathForMessage(resolved.CStr()).CStr());
}

// The asynchronous form returns null whatever happens, as the type arrives later in
// OnLevelFileRead; null means failure only in the synchronous form. There a type already in the
// cache is used before the file is read.
ActorType* Level::LoadLevelFile(const char* fileName, bool async)
{
    if (!fileName || !fileName[0])
        return nullptr;
    String resolved = Resolved(fileName);
    if (async) {
        // The callback gets this level as a plain pointer and writes to it, so the level must
        // still exist when the file arrives.
        g_fileHooks.LoadWithCallback(resolved.CStr(), &Level::OnLevelFileRead, this, 0, -1);
        return nullptr;
    }
    ActorTypeCache* cache = TypeCache();
    if (!cache || resolved.IsEmpty())
        return nullptr;
    if (ActorType* type = cache->Find(resolved.CStr()))
        return type;
    return cache->Load(resolved.CStr());
}

// Looks a type up in the cache without loading it. During a load the last hit is kept under the
// name as written, so a run of actors of one type skips both the path resolution and the cache
// lookup.
ActorType* Level::FindTypeFile(const char* typeFile, String* resolved)
{
    if (m_memoTypes && m_lastType && m_lastTypeFile.Compare(typeFile) == 0) {
        if (resolved)
            *resolved = m_lastResolved;
        return m_lastType;
    }
    // This local hides the level's own name for the rest of the method.
    String name = Resolved(typeFile);
    ActorTypeCache* cache = TypeCache();
    ActorType* type = cache && !name.IsEmpty() ? cache->Find(name.CStr()) : nullptr;
    // Misses are not kept: the type may be loaded a moment later by CreateActorFromTypeFile, and
    // the next lookup must then find it.
    if (type && m_memoTypes) {
        m_lastTypeFile = typeFile;
        m_lastResolved = name;
        m_lastType = type;
    }
    // Filled on a miss too, since CreateActorFromTypeFile needs the resolved name to load the
    // type.
    if (resolved)
        *resolved = name;
    return type;
}

// Places the actors of a type's instance files, in the frame of relativeTo when one is given. A
// type that is not in the cache places nothing; its file is not loaded here.
void Level::LoadTypeInstances(const char* typeName, Actor* relativeTo)
{
    if (!typeName)
        return;
    // Names as written are resolved before they are looked up.
    ExpandTypeInstances(FindTypeFile(typeName, nullptr), relativeTo);
}

void Level::ExpandTypeInstances(ActorType* type, Actor* relativeTo)
{
    if (!type)
        return;
    const StringArray& files = type->GetInstanceFiles();
    if (files.Count() == 0)
        return;
    // The types under expansion form a stack that ReadPlacedActor checks. If a file of type A
    // places B and a file of B places A, the stack is A, B when the second A is read, and that one
    // is skipped. The push needs its matching removal below, or the type would stay barred from
    // being placed.
    m_expandingTypes.PushBack(type);
    for (size_t i = 0; i < files.Count(); ++i)
        LoadInstanceFile(files[i].CStr(), relativeTo);
    m_expandingTypes.Erase(m_expandingTypes.Count() - 1, 1);
}

void Level::LoadInstanceFile(const char* fileName, Actor* relativeTo)
{
    if (!fileName || !fileName[0])
        return;
    String resolved = Resolved(fileName);
    const void* data = nullptr;
    int32_t size = 0;
    // StartAsyncLoad makes this list and FinishLoad deletes it, so it also tells an asynchronous
    // load from a synchronous one. With no request of that name, or one without data, the file is
    // opened from disk.
    if (namedRequests) {
        if (NamedRequest* request = namedRequests->Find(resolved.CStr())) {
            data = request->data;
            size = int32_t(request->length);
        }
    }
    // Instance files nest, as a placed actor's type may name files of its own. The outer name is
    // put back afterwards so that messages about the rest of the outer file name the right one.
    String outerFile(m_instanceFile);
    m_instanceFile = resolved;
    bool read = !resolved.IsEmpty() &&
                ReadInstanceData(resolved.CStr(), data, size,
                                 [this, relativeTo](PropertyReader& reader) { ReadLevelObjects(reader, relativeTo); });
    m_instanceFile = outerFile;
    if (read)
        return;
    if (namedRequests) {
        // An asynchronous load skips the files it could not fetch.
        LogPrintf("Level '%s': actor instances file '%s' not found, skipped\n", PathForMessage(GetName()).CStr(),
                  PathForMessage(resolved.CStr()).CStr());
        return;
    }
    // In a synchronous load a file named by a type has to be there. An empty resolved name ends
    // here as well.
    Fatal("Unable to load level actor instances file '%s'", resolved.CStr());
}

void Level::ReadLevelObjects(PropertyReader& reader, Actor* relativeTo)
{
    if (!reader.Next())
        return;
    // The outermost file's lookups serve the files it places too.
    struct KeyLookupScope {
        KeyLookupCache*& current;
        KeyLookupCache* outer;
        ~KeyLookupScope() { current = outer; }
    } scope{m_keyLookups, m_keyLookups};
    // Set only in the call that makes the cache; nested calls find m_keyLookups filled and leave
    // this null, so the cache is freed once, by the outermost call. On the way out `owned` is
    // destroyed before `scope`, which then puts the outer pointer back.
    KeyLookupCache* lookups = nullptr;
    if (!m_keyLookups)
        m_keyLookups = lookups = WorldNew<KeyLookupCache>();
    struct Owned {
        KeyLookupCache* lookups;
        ~Owned() { WorldDelete(lookups); }
    } owned{lookups};
    // The loop does not advance the reader itself. Whatever handles an entry has to leave the
    // reader on the one after it, or the same entry would be read again without end.
    while (!reader.AtEnd()) {
        if (reader.IsKey("Actor")) {
            ReadInstanceActor(reader, relativeTo);
        } else if (reader.IsKey("Path")) {
            paths.Add(ReadPath(reader));
        } else if (reader.IsKey("NavData")) {
            // The new data is read in full before the old is released. With several such entries
            // in the level's files, the last one read stays.
            NavData* data = ReadNavData(reader);
            ReleaseNavData();
            navData = data;
        } else {
            SkipEntry(reader);
        }
        // Reported once per top-level entry, however many actors are nested in it.
        if (g_game)
            g_game->OnLoadProgress();
    }
}

// The result of reading one "Actor" entry, held back until the whole entry is read.
// ReadPlacedActor fills it and AddPlacedActor hands its actors to the level; whatever was not
// handed over is deleted with it.
struct Level::PlacedActor {
    // Owned here until AddPlacedActor clears it, just before the level takes the actor.
    Actor* actor = nullptr;
    // The type when the cache had it at the time of reading; otherwise null, and typeFile holds
    // the name for a later lookup.
    ActorType* known = nullptr;
    String typeFile;
    // Owned, in the order they are written in the file, which is also the order they are added in.
    PtrVector<PlacedActor> nested;

    PlacedActor() = default;
    // A copy would delete the same actors a second time.
    PlacedActor(const PlacedActor&) = delete;
    PlacedActor& operator=(const PlacedActor&) = delete;
    // After a normal add the actor pointers are null and just the records go. After a failed read
    // or a refused placement this frees the actors of the whole branch.
    ~PlacedActor()
    {
        delete actor;
        for (PlacedActor* each : nested)
            delete each;
    }
};

// The entries of a placed actor, up to the next entry no deeper than `depth`.
template <class Reader>
void Level::ReadActorEntries(Reader& reader, PlacedActor& placed, int32_t depth, Actor* relativeTo)
{
    constexpr bool kBinary = std::is_same_v<Reader, BinaryPropertyReader>;
    Actor* actor = placed.actor;
    // Stays false for text readers, so the direct path below is taken only with binary data and an
    // actor that accepts it.
    bool setters = false;
    if constexpr (kBinary)
        setters = actor->TakesBinaryEntries();
    // For an actor entry at depth 1 this takes the entries at depth 2 and stops at the next one of
    // depth 1. Entries of a nested actor, at depth 3, are used up by the recursive read before
    // control comes back here.
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        // Whether the key is "Actor_Variables" is kept with its lookup.
        KeyLookupCache::Entry* keyed = nullptr;
        if constexpr (kBinary)
            keyed = m_keyLookups ? m_keyLookups->For(reader.GetKey(), size_t(reader.GetKeyLength())) : nullptr;
        else
            keyed = m_keyLookups ? m_keyLookups->For(reader.GetKey()) : nullptr;
        // A negative kind means the key has not been judged yet. The first meeting stores 0 or 1,
        // and later entries with the same key skip the string comparison.
        int variables = keyed ? keyed->kind : -1;
        if (variables < 0) {
            variables = reader.IsKey("Actor_Variables");
            if (keyed)
                keyed->kind = variables;
        }
        bool taken = false;
        if constexpr (kBinary) {
            // The direct path for binary entries. When the actor declines, the entry is still
            // unread and goes through ReadProperty below like any other.
            if (!variables && setters && keyed && actor->TakeBinaryEntry(reader, keyed->lookup)) {
                reader.LogAccepted("");
                reader.Next();
                continue;
            }
        }
        if (!variables) {
            // The lookup is lent for this one call and withdrawn straight after, so that it cannot
            // be applied to a later entry with another key.
            reader.OfferKeyLookup(keyed ? &keyed->lookup : nullptr);
            taken = actor->ReadProperty(reader);
            reader.OfferKeyLookup(nullptr);
        }
        // The order matters: the actor is offered the entry before the "Actor" and "Link" keys are
        // tried, so those two branches see just what its own reading did not take.
        // "Actor_Variables" is not offered to it at all.
        if (variables) {
            SkipEntry(reader);
        } else if (taken) {
            reader.LogAccepted("");
            reader.Next();
        } else if (reader.IsKey("Actor")) {
            // Listed first: owned when a fatal error leaves the read.
            placed.nested.PushBack(new PlacedActor);
            // On a refusal the reader has already passed the nested entry, so dropping the empty
            // record is all that is left to do.
            if (!ReadPlacedActor(reader, relativeTo, *placed.nested.Back())) {
                delete placed.nested.Back();
                placed.nested.Erase(placed.nested.Count() - 1, 1);
            }
        } else if (reader.IsKey("Link")) {
            if (LinkList* list = actor->GetLinkList())
                list->Read(reader, 0);
            else
                SkipEntry(reader);
        } else {
            reader.LogRejected("Actor property");
            SkipEntry(reader);
        }
    }
}

void Level::ReadInstanceActor(PropertyReader& reader, Actor* relativeTo)
{
    ReadInstanceActor(reader, nullptr, relativeTo);
}

void Level::ReadInstanceActor(PropertyReader& reader, const char* parentName, Actor* relativeTo)
{
    // Counts this entry while it is read and while it is added. Adding may read the instance files
    // of the actor's type, which come back through here, so nesting across files adds to the same
    // count as nesting within one.
    struct Nesting {
        int32_t& depth;
        explicit Nesting(int32_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(m_placementDepth);
    PlacedActor placed;
    if (!ReadPlacedActor(reader, relativeTo, placed))
        return;
    // Looked up once the entry is read: the nested actors are not in the
    // directory yet, so a namesake among them cannot be taken for the parent.
    Actor* parent = parentName && parentName[0] ? FindActorByName(parentName) : nullptr;
    AddPlacedActor(placed, parent);
}

// Makes the actor of an entry and reads its properties and nested actors, without adding any of
// them to the level. On false the reader has been moved past the entry and `out` holds no actor.
bool Level::ReadPlacedActor(PropertyReader& reader, Actor* relativeTo, PlacedActor& out)
{
    int32_t depth = reader.GetDepth();
    // The type file's name outlives the entry it was read from; most fit
    // the buffer.
    char typeBuffer[128];
    String typeLong;
    const char* typeFile = reader.GetValueText();
    // A name of up to 127 characters fits with its terminator. At 128 strnlen has found no
    // terminator in range, and the name goes to the String instead.
    const size_t length = strnlen(typeFile, sizeof typeBuffer);
    if (length < sizeof typeBuffer) {
        std::memcpy(typeBuffer, typeFile, length + 1);
        typeFile = typeBuffer;
    } else {
        typeLong = typeFile;
        typeFile = typeLong.CStr();
    }
    // The type found here is the one each later lookup of the name finds.
    ActorType* known = FindTypeFile(typeFile, nullptr);
    if (known) {
        // Compares against all the types being expanded, not just the innermost, so a longer loop
        // through several types is caught too.
        for (size_t i = 0; i < m_expandingTypes.Count(); ++i) {
            if (m_expandingTypes[i] != known)
                continue;
            LogPrintf("Level '%s': actor type '%s' is placed again by the instance file '%s' it is being read "
                      "from; the repeated placement is skipped\n",
                      PathForMessage(GetName()).CStr(), known->GetName().CStr(),
                      PathForMessage(m_instanceFile.CStr()).CStr());
            SkipEntry(reader);
            return false;
        }
    }
    // The reader's own nesting: the top-level entry counts one.
    if (m_placementDepth > kMaxActorNesting) {
        ReportDeepNesting();
        SkipEntry(reader);
        return false;
    }
    // A known type goes straight to creation. Otherwise the type file may be loaded here, which is
    // why AddPlacedActor looks the name up again. The type file's name also serves as the actor's
    // name.
    Actor* actor = known ? CreateActorOfType(this, typeFile, known) : CreateActorFromTypeFile(this, typeFile, typeFile);
    if (!actor) {
        SkipEntry(reader);
        return false;
    }
    // Raised before the entries are read, so that a nested actor is checked with a count one
    // higher than this one.
    struct Nesting {
        int32_t& depth;
        explicit Nesting(int32_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(m_placementDepth);
    // Owned by `out` until the level takes it: a fatal error in a nested
    // read leaves through the caller's frame.
    out.actor = actor;
    out.known = known;
    // Only a type not found yet is looked up by its name again.
    if (!known)
        out.typeFile = typeFile;
    // The binary reader's own calls are direct.
    if (typeid(reader) == typeid(BinaryPropertyReader)) {
        BinaryPropertyReader& binary = static_cast<BinaryPropertyReader&>(reader);
        binary.Next();
        ReadActorEntries(binary, out, depth, relativeTo);
    } else {
        reader.Next();
        ReadActorEntries(reader, out, depth, relativeTo);
    }

    // Done after the entries, because they set the position, scale and rotation that are converted
    // here. Nested actors were read with the same relativeTo, so their values count from that
    // frame and not from the actor they are written in.
    if (relativeTo) {
        Vec3 world;
        relativeTo->LocalToWorldPoint(world, actor->position);
        actor->SetPosition(world);
        // Scales multiply axis by axis: 2 in a frame of scale 3 gives 6.
        actor->SetScale(actor->scale.x * relativeTo->scale.x, actor->scale.y * relativeTo->scale.y,
                        actor->scale.z * relativeTo->scale.z);
        Vec3 own;
        Vec3 frame;
        // The angles are added axis by axis and wrapped; the two rotations are not composed.
        actor->GetRotationEuler(own);
        relativeTo->GetRotationEuler(frame);
        actor->SetRotationEuler(
            Vec3{WrapAngle2Pi(own.x + frame.x), WrapAngle2Pi(own.y + frame.y), WrapAngle2Pi(own.z + frame.z)});
    }
    return true;
}

void Level::ReportDeepNesting()
{
    // One line is enough: a deeply nested file could otherwise log once for each entry it loses.
    if (!m_reportedDeepNesting)
        LogPrintf("Level '%s': actors nested deeper than %d levels in '%s' are skipped\n",
                  PathForMessage(GetName()).CStr(), int(kMaxActorNesting), PathForMessage(m_instanceFile.CStr()).CStr());
    m_reportedDeepNesting = true;
}

// Hands the actor to the level, then places what its type's instance files hold, then its nested
// actors. The parent must be in the level before its children are added to it.
void Level::AddPlacedActor(PlacedActor& placed, Actor* parent)
{
    if (parent) {
        // The depth in the tree, where the per-frame walks recurse.
        int32_t depth = 0;
        // Climbs by the parent, or by the zone owner for an actor that has no parent. A parent
        // with neither counts 1, so a parent already at depth 64 takes no further child.
        for (const Actor* a = parent; a; a = a->parent ? a->parent : a->zoneOwner)
            ++depth;
        if (depth >= kMaxActorNesting) {
            ReportDeepNesting();
            // The actor is still owned by `placed`, whose destructor frees it together with its
            // nested ones.
            return;
        }
    }
    Actor* actor = placed.actor;
    // Cleared before the add, so that the destructor of `placed` cannot delete an actor the level
    // now holds.
    placed.actor = nullptr;
    AddActor(actor, parent);
    // A load's last walks visit its actors in about this order.
    if (m_memoTypes)
        m_walkOrder.PushBack(actor);

    // A type that names a split region makes it current while its instance files are placed. The
    // earlier region is back before the nested actors are added, so those do not fall into the
    // region of this type.
    int32_t previousRegion = currentSplitRegionIndex;
    ActorType* type = actor->GetType();
    if (type && !type->GetSplitRegion().IsEmpty()) {
        String typeName(type->GetName());
        SetCurrentSplitRegion(
            CreateSplitRegion(actor, type->GetSplitRegion().CStr(), typeName.CStr(), false));
    }
    // The actor is passed as the frame, so the positions in its type's files are relative to it.
    if (placed.known)
        ExpandTypeInstances(placed.known, actor);
    else
        LoadTypeInstances(placed.typeFile.CStr(), actor);
    SetCurrentSplitRegion(previousRegion);
    for (PlacedActor* nested : placed.nested)
        AddPlacedActor(*nested, actor);
}

// Tries the cache, then the type file on disk, then the game with the bare resolved name. Without
// a type no mesh is named and no defaults are applied.
Actor* Level::CreateActorFromTypeFile(Level* level, const char* actorName, const char* typeFile)
{
    if (!g_game)
        return nullptr;
    String resolved;
    ActorType* type = level ? level->FindTypeFile(typeFile, nullptr) : nullptr;
    // The resolved name is needed only for a type not known yet.
    if (level && !type)
        type = level->FindTypeFile(typeFile, &resolved);
    if (!level)
        resolved = Resolved(typeFile);
    ActorTypeCache* cache = TypeCache();
    // The resolved name stays empty when the level already found the type, so this block is passed
    // over then.
    if (cache && !resolved.IsEmpty()) {
        if (!type)
            type = cache->Find(resolved.CStr());
        if (!type)
            type = cache->Load(resolved.CStr());
    }
    if (!type)
        return g_game->CreateActor(level, actorName, resolved.CStr(), nullptr);
    return CreateActorOfType(level, actorName, type);
}

Actor* Level::CreateActorOfType(Level* level, const char* actorName, ActorType* type)
{
    if (!g_game)
        return nullptr;
    Actor* actor = g_game->CreateActor(level, actorName, type->GetCodeKey().CStr(), type->GetMeshFile().CStr());
    // Applied at creation, before the entries of an instance file are read, so that a placed
    // actor's own values override the defaults of its type.
    if (actor)
        type->ApplyDefaults(actor);
    return actor;
}

namespace {

// The name of what the set-up under way started from, and the spawn being
// set up at each depth (kept in the C++ heap: they outlive the engine's at
// exit).
std::string g_setUpStart;
// How it is named: a type file as a caller gave it, a type's resolved name
// or an actor's name.
enum class StartName { kGiven, kResolved, kActor };
// Tells SetUpStartForMessage how to treat the text in g_setUpStart; the two are set together.
StartName g_setUpStartName = StartName::kGiven;
// The slot is the nesting depth at which the spawn was asked for. Slots past the current depth
// keep names of earlier spawns.
std::string g_spawnChain[Level::kMaxSpawnNesting];

// Keeps a copy of the name rather than the actor, so a later message does not depend on the actor
// still being there.
void NameSetUpStart(const Actor* actor, const char* otherwise)
{
    if (!actor) {
        g_setUpStart = otherwise;
        g_setUpStartName = StartName::kGiven;
    } else if (const ActorType* type = actor->GetType()) {
        g_setUpStart = type->GetName().CStr();
        g_setUpStartName = StartName::kResolved;
    } else {
        g_setUpStart = actor->GetName() ? actor->GetName() : "";
        g_setUpStartName = StartName::kActor;
    }
}

// A type file as it is on disk, from the name a caller gave.
String GivenOnDisk(const char* typeFile)
{
    return typeFile && *typeFile ? PathForMessage(Resolved(typeFile).CStr()) : String("");
}

// A given name has to be resolved before it is shown as a path, a type's name is resolved already,
// and an actor's name is no path and is shown as it is.
String SetUpStartForMessage()
{
    switch (g_setUpStartName) {
    case StartName::kGiven:
        return GivenOnDisk(g_setUpStart.c_str());
    case StartName::kResolved:
        return PathForMessage(g_setUpStart.c_str());
    default:
        return String(g_setUpStart.c_str());
    }
}

} // namespace

// Makes an actor, places it, adds it and runs its set-up before returning. That set-up may spawn
// again and re-enter this method, which is what the two limits are for. Null means refused or not
// made, and nothing was added.
Actor* Level::SpawnActor(Actor* owner, const char* actorName, const char* typeFile, const Vec3& at,
                         Actor* parentActor)
{
    const char* refused = typeFile ? typeFile : "";
    if (SetUpCount::s_spawnNesting == 0 && SetUpCount::s_open == 0) {
        // A spawn outside any set-up counts its own.
        SetUpCount::s_spawns = 0;
        SetUpCount::s_reported = 0;
        NameSetUpStart(owner, refused);
    } else if (SetUpCount::s_reported & SetUpCount::kStartUnnamed) {
        // The first spawn of a set-up names its start here, while that actor is still being set
        // up. Clearing the flag keeps later spawns from reading the pointer again.
        NameSetUpStart(SetUpCount::s_startActor, "");
        SetUpCount::s_reported &= uint8_t(~SetUpCount::kStartUnnamed);
    }
    // Four spawns may be open inside each other, at nesting 0 to 3. A fifth finds 4 and is
    // refused, and slot 3 of the chain names the one asking for it.
    if (SetUpCount::s_spawnNesting >= kMaxSpawnNesting) {
        if (!(SetUpCount::s_reported & SetUpCount::kReportedDeep))
            LogPrintf("Level '%s': '%s' not spawned: spawns made while setting up '%s' nest deeper than %d ('%s' "
                      "at that depth spawns it; does a type spawn itself?)\n",
                      PathForMessage(GetName()).CStr(), GivenOnDisk(refused).CStr(), SetUpStartForMessage().CStr(),
                      int(kMaxSpawnNesting), GivenOnDisk(g_spawnChain[kMaxSpawnNesting - 1].c_str()).CStr());
        SetUpCount::s_reported |= SetUpCount::kReportedDeep;
        return nullptr;
    }
    // With a limit of 32, the 33rd spawn of one set-up is refused, at whatever depth it comes.
    if (SetUpCount::s_spawns >= kMaxSpawnsPerSetUp) {
        if (!(SetUpCount::s_reported & SetUpCount::kReportedMany))
            LogPrintf("Level '%s': '%s' not spawned: the set-up of '%s' has made %d spawns, the most one set-up "
                      "may make (does a type spawn itself?)\n",
                      PathForMessage(GetName()).CStr(), GivenOnDisk(refused).CStr(), SetUpStartForMessage().CStr(),
                      int(kMaxSpawnsPerSetUp));
        SetUpCount::s_reported |= SetUpCount::kReportedMany;
        return nullptr;
    }
    // Counted before the actor is made, so an attempt that fails uses up one as well.
    ++SetUpCount::s_spawns;
    g_spawnChain[SetUpCount::s_spawnNesting] = refused;
    // Open during creation, adding and set-up, and closed on both returns below. While it is above
    // zero, a SetUpCount opened by an inner set-up leaves the counters alone, so all nested spawns
    // count towards one start.
    struct Nesting {
        Nesting() { ++SetUpCount::s_spawnNesting; }
        ~Nesting() { --SetUpCount::s_spawnNesting; }
    } nesting;
    Actor* actor = CreateActorFromTypeFile(this, actorName, typeFile);
    if (!actor)
        return nullptr;
    // Position and owner are set before the actor is added and initialised, so both steps already
    // see them.
    actor->SetPosition(at);
    if (owner)
        if (ActorExtras* extras = actor->GetExtras())
            extras->owner = owner;
    AddActor(actor, parentActor);
    actor->Initialise();
    // Skipped when the flag shows that the set-up has been done, so that it does not run twice.
    if (!(actor->behaviourFlags & Actor::kBehaviourSetUp))
        actor->Setup();
    return actor;
}

void Level::CreateRootActor(ActorType* levelType)
{
    // Leaves value 2 unset. OnLoaded makes a default camera and listener just when that bit has
    // come in since, for example with a Deity's settings.
    worldSettings.flags = 1;
    if (!levelType)
        return;
    String typeName(levelType->GetName());
    Actor* root = CreateActorFromTypeFile(this, "[Level]", typeName.CStr());
    if (!root)
        return;
    root->stateFlags |= Actor::kStateRideable;
    AddActor(root, nullptr);
    if (m_memoTypes)
        m_walkOrder.PushBack(root);
    rootActor = root;
    // So large a mass that an impulse divided by it gives practically no speed.
    if (PhysicsBody* body = root->GetPhysicsBody())
        body->SetMass(1e30f);
    // Queries with mask 2 look for the root actor.
    root->category = 2;
    root->collideMask |= 1;
    root->behaviourFlags |= Actor::kBehaviourNoFade;
    root->stateFlags |= Actor::kStateAlwaysUpdate;
}

// Returns the region's index, counted from 1; 0 means no region. A name that exists already gives
// its index back and leaves its root, type name and on state as they are.
int32_t Level::CreateSplitRegion(Actor* actor, const char* regionName, const char* typeName, bool on)
{
    if (!splitRegions || !regionName)
        return 0;
    if (int32_t existing = splitRegions->IndexOf(regionName))
        return existing;
    // With two regions present the new one gets index 3.
    int32_t index = splitRegions->Count() + 1;
    PendingActor* entry = splitRegions->GetOrCreate(index);
    if (!entry)
        return 0;
    if (!actor) {
        actor = new (std::nothrow) Actor();
        if (actor) {
            // Added before it becomes the region's root: it is the place of
            // the region's actors, not a member.
            PendingActor* current = currentSplitRegion;
            currentSplitRegion = nullptr;
            AddActor(actor, nullptr);
            currentSplitRegion = current;
        }
    }
    // The root may still be null here when memory ran out; the region is then registered without
    // one.
    if (actor)
        actor->behaviourFlags |= Actor::kBehaviourSplitRegion;
    entry->name = regionName;
    entry->root = actor;
    entry->typeName = typeName ? typeName : "";
    entry->SetVisible(on);
    entry->SetActive(on);
    return index;
}

// Changes the index and the entry pointer together. Set them through here, or the two would name
// different regions.
void Level::SetCurrentSplitRegion(int32_t index)
{
    currentSplitRegionIndex = index;
    currentSplitRegion = splitRegions ? splitRegions->Get(index) : nullptr;
}

// For "levels/v1.2/harbour.old.lvl" the last component is "harbour.old.lvl" and its last dot is at
// 11, so the list is "harbour.old.pcl". Searching from the component on keeps a dot in a folder
// name from counting; without a dot the whole component is used.
String Level::PrecacheListName(const char* levelName)
{
    const char* text = levelName ? levelName : "";
    const char* component = text;
    for (const char* p = text; *p; ++p)
        if (*p == '\\' || *p == '/')
            component = p + 1;
    const char* dot = std::strrchr(component, '.');
    size_t length = dot ? size_t(dot - component) : std::strlen(component);
    String listName("y:\\data\\precachelists\\autolists\\");
    listName.Append(component, uint32_t(length));
    listName.Append(".pcl");
    return listName;
}

void Level::RunPrecacheList()
{
    SimulationServices* sim = Simulation();
    uint32_t savedFog = 0;
    if (sim) {
        // The fog flags are replaced for the precache run and put back after it. ApplyFog follows
        // both changes, so keep the pairs together.
        savedFog = sim->SetFogFlags(this, 1);
        sim->ApplyFog(this);
    }
    if (rootActor && rootActor->GetType()) {
        String listName = PrecacheListName(name.CStr());
        String resolved = Resolved(listName.CStr());
        // The resolved name is used for the check on disk, while the unresolved one is handed on.
        if (!resolved.IsEmpty() && g_fileHooks.Exists(resolved.CStr()))
            RunPrecacheFile(listName.CStr());
    }
    if (sim) {
        sim->SetFogFlags(this, savedFog);
        sim->ApplyFog(this);
    }
    g_fileHooks.Service();
}

// The common end of both kinds of load. The order is fixed: settings are copied from the Deity
// before OnLoaded reads them, and the load's own data is released after OnLoaded has run its
// walks.
void Level::FinishLoad()
{
    if (SimulationServices* sim = Simulation())
        sim->FinishPortals(this);
    if (deity)
        CopyDeitySettings();
    OnLoaded();
    WorldDelete(namedRequests);
    namedRequests = nullptr;
    requestedTypeNames.DeleteAll();
    DeleteLoadTimeObjects();
    // Without a type the memo cannot match, so no pointer from this load is used by a later one.
    m_lastType = nullptr;
    m_memoTypes = false;
    ForgetWalkOrder();
}

// Each handle goes before its request, because the request is the argument its ready callback was
// given.
void Level::DeleteLoadTimeObjects()
{
    for (size_t i = loadTimeObjects.Count(); i-- > 0;) {
        delete loadTimeObjects[i]->handle;
        WorldDelete(loadTimeObjects[i]);
    }
    loadTimeObjects.Erase(0, loadTimeObjects.Count());
}

// Actors are initialised first; the navigation data, the time-of-day causes and the history causes
// that follow work on actors already set up.
void Level::OnLoaded()
{
    if (RenderServices* render = Rendering())
        if (!worldSettings.performanceFile.IsEmpty())
            render->LoadPerformances(this, Resolved(worldSettings.performanceFile.CStr()).CStr());
    if (SimulationServices* sim = Simulation())
        sim->ApplyFog(this);
    InitialiseAllActors();
    // Bound to the actors as their set-up left them.
    if (navData)
        navData->PostLoad(this);
    FireTimeOfDayCausesWithoutTime();
    BroadcastAllHistory();
    if (worldSettings.flags & 2) {
        // The first camera slot can exist and be empty, which counts as having no camera;
        // CreateDefaultCamera then fills that slot.
        if (cameras.IsEmpty() || !cameras[0])
            CreateDefaultCamera();
        if (listeners.IsEmpty())
            CreateListener();
    }
}

// Both causes are raised on an actor before the walk moves on, with null where a time would be
// passed.
void Level::FireTimeOfDayCausesWithoutTime()
{
    ForEachActorReadingAhead([](Actor* actor) {
        actor->FireCause(CauseId::Tod, nullptr, nullptr);
        actor->FireCause(CauseId::Todr, nullptr, nullptr);
    });
}

Actor* Level::CreateDefaultCamera()
{
    Camera* camera = new (std::nothrow) Camera();
    if (!camera)
        return nullptr;
    AddAndInitialiseActor(this, camera, nullptr);
    // A level shown on a screen proxy looks at it from straight in front,
    // so that the proxy's width fills the view.
    if (screenProxy) {
        float width = screenProxy->scale.x;
        // At ten times the width the field of view comes out the same for all proxies. A width of
        // 4 gives a distance of 40, a half angle of atan(0.05), about 0.1 radians in all, and a
        // far plane at 70.
        float distance = 10.0f * width;
        camera->view.SetViewport(0, 0, g_game ? g_game->GetScreenWidth() : 0, g_game ? g_game->GetScreenHeight() : 0);
        camera->view.SetClipPlanes(1.0f, distance + 30.0f);
        camera->view.SetFieldOfView(2.0f * ATan(width / distance * 0.5f));
        Vec3 at;
        screenProxy->LocalToWorldPoint(at, Vec3{0.0f, 0.0f, distance});
        camera->Place(at, screenProxy->position);
    }
    camera->fadeFactor = 10000.0f;
    if (!cameras.IsEmpty() && !cameras[0])
        cameras[0] = camera;
    else
        AddCamera(camera);
    return camera;
}

Actor* Level::CreateListener()
{
    Microphone* listener = new (std::nothrow) Microphone("[Microphone]", nullptr, nullptr);
    if (!listener)
        return nullptr;
    SetOnlyListener(listener);
    AddAndInitialiseActor(this, listener, nullptr);
    // The listener sits on the proxy itself and turns with it, while the default camera stands ten
    // widths in front.
    if (screenProxy) {
        listener->SetPosition(screenProxy->position);
        Quaternion rotation;
        screenProxy->ComputeOrientation(rotation);
        listener->SetRotationQuat(rotation);
    }
    return listener;
}

// Blocks until the sub-level is loaded. A sub-level whose file is missing is still kept and
// returned, so ask LoadFailed; null means that the game could not make a level.
Level* Level::LoadSubLevel(const char* subLevelName)
{
    if (!g_game)
        return nullptr;
    Level* sub = g_game->CreateLevel(nullptr);
    if (!sub)
        return nullptr;
    sub->LoadSync(subLevelName);
    subLevels.PushBack(sub);
    return sub;
}

// ---- Asynchronous load ----

void Level::StartAsyncLoad()
{
    // Set before the request goes out, as OnLevelFileRead ignores a file that arrives in another
    // state.
    loadState = kAsyncStarted;
    WorldDelete(namedRequests);
    namedRequests = WorldNew<NamedRequestList>();
    requestedCount = finishedCount = 0;
    // File callbacks may come at once, inside the request. The count holds completion back until
    // everything is issued, and the check after it catches the case where all has arrived by then.
    ++m_issuing;
    LoadLevelFile(name.CStr(), true);
    --m_issuing;
    CheckAsyncComplete();
}

void Level::OnLevelFileRead(void* data, int32_t length, void* user)
{
    Level* level = static_cast<Level*>(user);
    if (level->loadState != kAsyncStarted)
        return;
    ++level->m_issuing;
    ActorTypeCache* cache = TypeCache();
    ActorType* type = cache && data ? cache->LoadFromMemory(data, length, Resolved(level->GetName()).CStr()) : nullptr;
    if (type)
        level->CreateRootActor(type);
    else
        level->ReportUnreadableLevelFile();
    // Moved on before the instance files are requested, since OnInstanceFileRead ignores files
    // that arrive in another state. Without a type nothing is requested, the counts are both 0,
    // and the load completes with no placed actors.
    level->loadState = kLevelFileRead;
    if (type)
        level->RequestTypeInstances(type);
    --level->m_issuing;
    level->CheckAsyncComplete();
}

void Level::RequestTypeInstances(ActorType* type)
{
    if (!type || !namedRequests)
        return;
    ++m_issuing;
    const StringArray& files = type->GetInstanceFiles();
    for (size_t i = 0; i < files.Count() && namedRequests; ++i) {
        String resolved = Resolved(files[i].CStr());
        // A file that does not exist is not counted, since no completion would come to balance it.
        if (resolved.IsEmpty() || !g_fileHooks.Exists(resolved.CStr()))
            continue;
        // Counted before it is issued: its completion may come at once.
        ++requestedCount;
        namedRequests->Request(resolved.CStr(), &Level::OnInstanceFileRead, this);
    }
    --m_issuing;
}

// A first pass over an instance file that builds nothing: it visits the entries at all depths and
// requests the type file of each "Actor" that is neither cached nor requested yet.
void Level::ScanInstanceStream(PropertyReader& reader)
{
    ActorTypeCache* cache = TypeCache();
    while (reader.Next()) {
        if (!reader.IsKey("Actor"))
            continue;
        String resolved = Resolved(reader.GetValueText());
        if (resolved.IsEmpty() || (cache && cache->Find(resolved.CStr())) ||
            requestedTypeNames.FindByName(resolved.CStr()) >= 0)
            continue;
        // Noted before the check on disk, so a missing type file is looked for just once.
        requestedTypeNames.PushBackCopy(resolved);
        if (!g_fileHooks.Exists(resolved.CStr()))
            continue;
        ++requestedCount;
        g_fileHooks.LoadWithCallback(resolved.CStr(), &Level::OnTypeFileRead, this, 0, -1);
    }
}

void Level::OnInstanceFileRead(Level* level, NamedRequest* request)
{
    if (level->loadState != kLevelFileRead)
        return;
    ++level->m_issuing;
    if (request->data && request->length)
        ReadInstanceData(request->name.CStr(), request->data, int32_t(request->length),
                         [level](PropertyReader& reader) { level->ScanInstanceStream(reader); });
    // Counted after the scan has added its own requests. With one file requested that names two
    // new types, the counts go to 1 of 3 and not briefly to 1 of 1. A file without data counts as
    // finished too.
    ++level->finishedCount;
    --level->m_issuing;
    level->CheckAsyncComplete();
}

// A loaded type requests its own instance files, whose scan may request more types. The chain ends
// when no new names turn up.
void Level::OnTypeFileRead(void* data, int32_t length, void* user)
{
    Level* level = static_cast<Level*>(user);
    if (level->loadState != kLevelFileRead)
        return;
    ++level->m_issuing;
    ActorTypeCache* cache = TypeCache();
    ActorType* type = cache && data ? cache->LoadFromMemory(data, length) : nullptr;
    if (type)
        level->RequestTypeInstances(type);
    ++level->finishedCount;
    --level->m_issuing;
    level->CheckAsyncComplete();
}

// Called after each arrival and does nothing until no request is being issued and all files are
// in. Leaving kLevelFileRead at the end keeps it from building the actors a second time.
void Level::CheckAsyncComplete()
{
    if (m_issuing != 0 || loadState != kLevelFileRead || finishedCount != requestedCount)
        return;
    // Every file has arrived: the actors are built from memory, once.
    m_memoTypes = true;
    if (rootActor && rootActor->GetType())
        LoadTypeInstances(rootActor->GetType()->GetName().CStr(), nullptr);
    loadState = kFilesRead;
    // The same two counters now start again for the meshes.
    finishedCount = requestedCount = 0;
    for (Actor* actor = directory.GetHead(); actor; actor = ActorTreeIterator::Next(actor))
        if (!(actor->behaviourFlags & Actor::kBehaviourSplitRegion))
            RequestActorMesh(actor);
    loadState = kMeshesRequested;
}

void Level::RequestActorMesh(Actor* actor)
{
    // The mesh name must not be null; an empty one means the actor has no mesh to request.
    const char* mesh = actor->GetMeshFile();
    // Without a geometry pool no mesh request could ever complete.
    if (!mesh[0] || !GetGeometryPool())
        return;
    MeshRequest* request = WorldNew<MeshRequest>();
    if (!request)
        return;
    request->level = this;
    request->actor = actor;
    ActorType* type = actor->GetType();
    request->handle = new (std::nothrow) AsyncResourceHandle(mesh, int32_t(actor->category & 2),
                                                             uint8_t(actor->drawLayer),
                                                             type ? type->GetAnimationSet() : nullptr);
    if (!request->handle) {
        WorldDelete(request);
        return;
    }
    // Listed and counted before SetOnReady, because the callback may come inside that call and
    // would otherwise put the finished count ahead. A request that could not be made is not
    // counted, so nothing waits for it.
    loadTimeObjects.PushBack(request);
    ++requestedCount;
    request->handle->SetOnReady(&Level::OnActorMeshLoaded, request);
}

void Level::OnActorMeshLoaded(void* user)
{
    MeshRequest* request = static_cast<MeshRequest*>(user);
    Level* level = request->level;
    // The children's requests are counted before this one is finished, so the counts do not meet
    // while their meshes are still to come.
    for (Actor* child = request->actor->firstChild; child; child = child->siblingNext)
        level->RequestActorMesh(child);
    ++level->finishedCount;
}

void Level::CompleteLoad()
{
    if (loadState == kMeshesRequested || loadState == kWaitingForMeshes) {
        loadState = kWaitingForMeshes;
        // Servicing the file hooks is what lets the callbacks run. The wait is bounded: with 12
        // requested and 10 finished at the limit, it logs 2 and the load goes on without them.
        for (int32_t waited = 0; finishedCount != requestedCount; ++waited) {
            if (waited == kMaxMeshWaitServices) {
                LogPrintf("Level '%s': %i meshes did not arrive\n", PathForMessage(GetName()).CStr(),
                          requestedCount - finishedCount);
                break;
            }
            g_fileHooks.Service();
        }
    }
    // Here the effects start after the actors were placed; LoadSync starts them before.
    InitEffects();
    FinishLoad();
    loadState = kLoaded;
}

// ---- Neighbouring parts ----

void Level::RunPrecacheFile(const char* listName)
{
    if (precacheRunner)
        precacheRunner->Run(&listName, 1);
}

// Replaces the level's settings as a whole, flags included. The fog is copied just when the Deity
// has one.
void Level::CopyDeitySettings()
{
    Deity* settingsDeity = AsDeity(deity);
    if (!settingsDeity)
        return;
    worldSettings = settingsDeity->settings;
    if (SimulationServices* sim = Simulation(); sim && settingsDeity->fog)
        sim->CopyFogToLevel(this, settingsDeity->fog);
}

void Level::StartPerformance(const char* fileName)
{
    RenderServices* render = Rendering();
    if (!render || !fileName)
        return;
    String performance = Resolved(fileName);
    // StopPerformance prepares the name in the same two steps, so that both calls pass the same
    // text for the same file. Change them together.
    Game::NormalisePath(performance);
    render->StartPerformance(this, performance.CStr());
}

void Level::StopPerformance(const char* fileName)
{
    RenderServices* render = Rendering();
    if (!render || !fileName)
        return;
    String performance = Resolved(fileName);
    Game::NormalisePath(performance);
    render->StopPerformance(this, performance.CStr());
}
