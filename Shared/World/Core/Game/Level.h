#pragma once
// One loaded level: the owner of its actors (through its actor directory),
// cameras, listeners, players, paths, navigation data and managers. The game
// object keeps levels on a stack; each level's flags decide whether it is
// updated and drawn, whether the levels below may update or are drawn, and
// whether it is to be unloaded or parked.
#include <cstdint>

#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringArray.h"
#include "Shared/World/Core/Game/ActorDirectory.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Actor/ActorTreeIterator.h"
#include "Shared/World/Core/Math/ColorRGB.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Core/Game/WorldSettings.h"
#include "Shared/World/Simulation/Paths/PathList.h"

class Actor;
class ActorGrid;
class ActorSoundList;
class ActorType;
class AsyncResourceHandle;
class Camera;
class ContactRecord;
class Particle;
class Quaternion;
struct ActorQueryResult;
struct SweepQuery;
struct SweepState;
class EffectList;
class FogSettings;
class LevelTask;
class LightManager;
class NamedRequestList;
class PendingActorList;
class PerformanceLibrary;
class PortalManager;
class PrecacheList;
class PropertyReader;
class KeyLookupCache;
class NavData;
class StaticGeometry;
class TimeOfDay;
class WorldParticles;
struct HistoryCauseArgument;
struct NamedRequest;
struct PendingActor;

// The number of floats of the script expression language's variables.
constexpr int32_t kLevelExpressionVariables = 11;

class Level {
public:
    WORLD_ALLOCATED_CLASS

    // Load states.
    enum LoadState : int32_t {
        kIdle = 0,
        kAsyncStarted = 1,
        kLevelFileRead = 2,
        kFilesRead = 3,
        kMeshesRequested = 4,
        kWaitingForMeshes = 5,
        kLoaded = 10,
    };

    // A function that makes one actor while the level has none.
    using ActorCreator = Actor* (*)(Level* level);

    explicit Level(const char* name);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~Level();                                   // 0
    virtual void OnLoaded();                            // 1
    virtual void InitEffects();                         // 2
    virtual void Update(float dt);                      // 3
    virtual void DrawScene(Camera* camera);             // 4
    virtual void Render();                              // 5
    virtual void DrawOverlayLayers(Camera* camera);     // 6
    virtual void BroadcastVideoStart();                 // 7
    virtual void Reserved8(uintptr_t a, uintptr_t b, uintptr_t c);  // 8
    virtual bool ReadProperty(PropertyReader& reader);  // 9

    // ---- Stack flags ----
    void SetUpdateEnabled(int32_t value) { update = value; }
    void SetVisible(int32_t value) { visible = value; }
    void SetPassUpdate(int32_t value) { passUpdate = value; }
    void SetDrawBelow(int32_t value) { drawBelow = value; }
    void SetUnloadMark(int32_t value) { unload = value; }
    void SetParked(int32_t value) { park = value; }

    // ---- Cameras, listeners, players ----
    void AddCamera(Camera* camera);
    bool RemoveCamera(Camera* camera);
    int32_t GetCameraCount() const { return int32_t(cameras.Count()); }
    Camera* GetCamera(int32_t index) const;
    void AddListener(Actor* actor);
    void SetOnlyListener(Actor* actor);
    void ClearListeners(Actor* actor) { SetOnlyListener(actor); }
    int32_t GetListenerCount() const { return int32_t(listeners.Count()); }
    Actor* GetListener(int32_t index) const;
    Actor* GetPlayer(int32_t index) const;
    void SetDeity(Actor* actor) { deity = actor; }
    // The ambient colour to the ambient light volume manager, when there is one.
    void PushAmbientColour();
    Actor* GetDeity() const { return deity; }
    // The camera-to-world matrix of the camera being drawn; false when none.
    bool GetCurrentCameraMatrix(Matrix& out) const;
    bool GetCameraMatrix(Matrix& out) const { return GetCurrentCameraMatrix(out); }
    bool GetStaticGeometryBounds(Vec3* lower, Vec3* upper) const;
    ContactRecord* GetCurrentContact() const { return currentContact; }

    // ---- Queries and area effects (LevelQueries.cpp) ----
    // The room of the candidate lists the queries gather themselves.
    static constexpr size_t kMaxCandidates = 1000;
    // Mask 2 the root actor, 8 the players, 10 both, else the actor grid's
    // actors of the mask in the box; the number added.
    int32_t GetCandidates(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask);
    int32_t FindActorsInBox(ActorQueryResult& out, const Vec3& lower, const Vec3& upper, uint32_t mask)
    {
        return GetCandidates(out, lower, upper, mask);
    }
    // A sphere of the radius (0: a ray) swept against the actors of the
    // mask; the nearest contact.
    bool CastRay(ContactRecord* out, Actor* ignore, uint32_t mask, const Vec3& start, const Vec3& motion,
                 float radius);
    bool CastRayEx(ContactRecord* out, Actor* ignore, uint32_t mask, const Vec3& start, const Vec3& motion,
                   float radius, uint32_t partMask);
    bool FirstHitInList(ContactRecord& out, const PtrVector<Actor>& candidates, Actor* ignore, uint32_t mask,
                        const Vec3& start, const Vec3& motion, float radius);
    // The mover's parts swept along the motion against the candidates.
    bool SweepAgainstActors(ContactRecord& out, Actor* mover, const Vec3& motion, const PtrVector<Actor>& candidates);
    bool SweepRotationAgainstActors(ContactRecord& out, Vec3& outMotion, Actor* mover, const Quaternion& rotation,
                                    const PtrVector<Actor>& candidates);
    // The touch pass: every candidate the mover touches along the motion is
    // notified.
    void TouchActors(Actor* mover, const Vec3& motion, const PtrVector<Actor>& candidates, Actor* ignore);
    // Dispatches a contact of a with b; a's OnCollision result, else 0.
    int32_t ResolveContact(Actor* a, Actor* b, ContactRecord& contact, SweepState& state);
    static bool CanCollide(const Actor* a, const Actor* b);
    static bool CanTouch(const Actor* a, const Actor* b);
    // The volumes (category 0x80) that are on and contain the point.
    int32_t CollectActorsInSphere(ActorQueryResult& out, const Vec3& point, const PtrVector<Actor>* candidates,
                                  Actor* ignore);
    Actor* FindActorAt(const Vec3& point);
    int32_t CollectActorsAtPoint(List<ActorRef>& out, const Vec3& point, const PtrVector<Actor>* candidates,
                                 Actor* ignore);
    bool ApplyRadiusDamage(Actor* source, float radius, float centreValue, float edgeValue, uint32_t mask,
                           bool hitOthers, bool hitSource, int32_t hotPoint, int32_t kind, Actor* ignore);
    bool ApplyRadiusDamageFromParticle(Particle* particle, float radius, float centreValue, float edgeValue,
                                       uint32_t mask, int32_t kind, Actor* ignore);
    // The form that also takes the two selection flags, which a particle's
    // damage does not use.
    bool ApplyRadiusDamageFromParticle(Particle* particle, float radius, float centreValue, float edgeValue,
                                       uint32_t mask, bool, bool, int32_t kind, Actor* ignore)
    {
        return ApplyRadiusDamageFromParticle(particle, radius, centreValue, edgeValue, mask, kind, ignore);
    }
    bool DamageAll(Actor* source, float amount, uint32_t mask, bool hitOthers, bool hitSource, int32_t kind,
                   Actor* ignore);
    void RumbleNear(float strength, float duration, float radius, float edge, const Vec3& point);
    void RumbleNearActor(float strength, float duration, float radius, float edge, Actor* actor);
    void RumbleControllersNear(float strength, float duration, float radius, float edge, Actor* actor)
    {
        RumbleNearActor(strength, duration, radius, edge, actor);
    }
    void RumbleNearPoint(float strength, float duration, float radius, float edge, const Vec3& point)
    {
        RumbleNear(strength, duration, radius, edge, point);
    }
    // A new query stamp.
    uint32_t NextQueryStamp() { return ++queryCounter; }

    // ---- Time, focus and slots ----
    void SetTimeScale(float duration, float newScaleB, float newScaleA);
    void SetFocus(Actor* actor, bool fire) { SetFocusInGroup(0, actor, fire); }
    void SetFocusInGroup(int32_t group, Actor* actor, bool fire);
    Actor* GetFocus(int32_t group) const;
    Actor* GetPreviousFocus(int32_t group) const;
    void SetNamedSlot(int32_t index, Actor* actor);
    Actor* GetNamedSlot(int32_t index) const;

    // The names the scripting and simulation code knows these by.
    void SetActorSlot(int32_t index, Actor* actor) { SetNamedSlot(index, actor); }
    void SetFocusActor(Actor* actor, bool notify) { SetFocus(actor, notify); }
    void SetPortFocusActor(int32_t port, Actor* actor, bool notify) { SetFocusInGroup(port, actor, notify); }
    void StartPerformanceSet(const char* fileName) { StartPerformance(fileName); }
    void StopPerformanceSet(const char* fileName) { StopPerformance(fileName); }
    Level* CreateSubLevel(const char* subLevelName) { return LoadSubLevel(subLevelName); }
    void RaiseTimeOfDayCauses(const TimeOfDay& previous) { FireTimeOfDayCauses(previous); }
    // Time class 1 actors run at the actor factor; the clock, the time of day and class 0 at the clock factor.
    void SetTimeWarp(float duration, float actorFactor, float clockFactor) { SetTimeScale(duration, actorFactor, clockFactor); }
    void BroadcastVideoEnd() { BroadcastVideoStart(); }
    int32_t GetExtentRecord(Vec3* lower, Vec3* upper) const { return GetStaticGeometryBounds(lower, upper) ? 1 : 0; }

    // ---- Notifications ----
    // Cause 7 with the record on every actor.
    void BroadcastHistoryChange(const HistoryCauseArgument& change);
    void BroadcastAllHistory();
    void FireTimeOfDayCauses(const TimeOfDay& previous);
    // Walks the clock the shorter way round to that part of the day
    // (wrapped into [0, 1]), raising the time-of-day causes every minute.
    void SetTimeOfDayFraction(float fraction);
    void SuspendSounds();
    void ResumeSounds();
    void NotifyResolutionChanged();

    // ---- Actors (directory, ids, delete list, tasks) ----
    void AddActor(Actor* actor, Actor* parent);
    static Actor* AddAndInitialiseActor(Level* level, Actor* actor, Actor* parent);
    Actor* AddAndInitialiseActor(Actor* actor, Actor* parent = nullptr)
    {
        return AddAndInitialiseActor(this, actor, parent);
    }
    void RemoveActor(Actor* actor);
    Actor* FindActorByName(const char* name) const { return directory.FindByName(name); }
    Actor* GetActorByIndex(int32_t index) const;
    void RegisterActorId(Actor* actor);
    ActorDirectory& GetDirectory() { return directory; }
    void InitialiseAllActors();
    void ScheduleDelete(Actor* actor);
    void ProcessDeleteList();
    void FlushDeleteList() { ProcessDeleteList(); }
    void AddDeferredCreator(ActorCreator creator);
    // The task leaves the queue when done, or when it needs an actor that
    // is gone; owned tasks are then deleted.
    void QueueTask(LevelTask* task, Actor* actor, bool owns, bool needsActor);
    bool HasActors() const { return directory.GetHead() != nullptr; }
    // No actors and none waiting to be made.
    bool IsEmpty() const { return !HasActors() && deferredCreators.IsEmpty(); }
    // Depth first over every actor of the level.
    template <class Visit>
    void ForEachActor(Visit visit);

    // ---- Loading ----
    void LoadSync(const char* levelName);
    void StartAsyncLoad();
    ActorType* LoadLevelFile(const char* fileName, bool async);
    // Placed actors nest at most this deep (real data nests a few levels):
    // the reader skips deeper entries, and an actor whose outer one already
    // sits this deep in the actor tree is not placed, so that neither the
    // reader nor the per-frame walk of the tree can exhaust the stack.
    static constexpr int32_t kMaxActorNesting = 64;
    void LoadTypeInstances(const char* typeName, Actor* relativeTo);
    void LoadInstanceFile(const char* fileName, Actor* relativeTo);
    void ReadLevelObjects(PropertyReader& reader, Actor* relativeTo);
    // Reads one placed actor with its nested ones and adds them: each nested
    // actor after, and as a child of, the actor it is written in.
    void ReadInstanceActor(PropertyReader& reader, Actor* relativeTo);
    // The same with the placed actor added under the actor of that name in
    // the directory (none when the name is null, empty or not found).
    void ReadInstanceActor(PropertyReader& reader, const char* parentName, Actor* relativeTo);
    static Actor* CreateActorFromTypeFile(Level* level, const char* name, const char* typeFile);
    Actor* SpawnActor(Actor* owner, const char* name, const char* typeFile, const Vec3& position, Actor* parentActor);
    // Spawns made while a spawned actor is set up (its weapons, its rider,
    // their gear) nest at most this deep; a deeper one is refused with one
    // line. A type that names itself, or two that name each other, would
    // otherwise spawn until the stack runs out; each level of nesting may
    // multiply the spawns by the spawner's slots, so the bound stays small.
    static constexpr int32_t kMaxSpawnNesting = 4;
    // One actor's set-up, with the set-ups of all it spawns, makes at most
    // this many: nine slots naming their own type stay within the depth yet
    // make thousands. The level counts around each set-up it runs (a spawn
    // outside any counts its own); a spawn past the count is refused with
    // one line.
    static constexpr int32_t kMaxSpawnsPerSetUp = 32;
    // Inline: every actor of a load is set up twice inside one. The actor a
    // set-up starts from is named only when the set-up spawns, while it is
    // still being set up.
    class SetUpCount {
    public:
        explicit SetUpCount(const Actor* actor)
        {
            if (s_open++ == 0 && s_spawnNesting == 0) {
                s_spawns = 0;
                s_reported = kStartUnnamed;
                s_startActor = actor;
            }
        }
        ~SetUpCount() { --s_open; }
        SetUpCount(const SetUpCount&) = delete;
        SetUpCount& operator=(const SetUpCount&) = delete;

    private:
        friend class Level;
        static constexpr uint8_t kReportedDeep = 1;
        static constexpr uint8_t kReportedMany = 2;
        static constexpr uint8_t kStartUnnamed = 4;
        // Open set-ups; spawns under way, across levels (a set-up may spawn
        // into another one); the spawns and lines of the set-up under way.
        static inline int32_t s_open = 0;
        static inline int32_t s_spawnNesting = 0;
        static inline int32_t s_spawns = 0;
        static inline uint8_t s_reported = 0;
        // The actor the set-up under way started from, until it is named.
        static inline const Actor* s_startActor = nullptr;
    };
    // A screen flash placed at the point and added; only the viewer's view
    // shows it when one is given. Null when it cannot be made.
    Actor* CreateScreenFlash(float red, float green, float blue, float alpha, float holdTime, float fadeInTime,
                             float fadeOutTime, float radius, const Vec3& point, Camera* viewer);
    void CreateRootActor(ActorType* levelType);
    int32_t CreateSplitRegion(Actor* actor, const char* regionName, const char* typeName, bool on);
    void SetCurrentSplitRegion(int32_t index);
    void RunPrecacheList();
    void FinishLoad();
    Level* LoadSubLevel(const char* subLevelName);
    Actor* CreateDefaultCamera();
    // A camera shake placed at the point and added (LevelCameraShake.cpp);
    // the last two values are passed on and have no effect.
    Actor* CreateCameraShake(float duration, int32_t mode, uint32_t axes, float strength, float farStrength,
                             float radius, const Vec3& point, float speed, float unusedA, float unusedB);
    // The same with the point first.
    Actor* CreateCameraShake(const Vec3& point, float duration, int32_t mode, uint32_t axes, float strength,
                             float farStrength, float radius, float speed, float unusedA, float unusedB)
    {
        return CreateCameraShake(duration, mode, axes, strength, farStrength, radius, point, speed, unusedA, unusedB);
    }
    Actor* CreateListener();
    static void OnLevelFileRead(void* data, int32_t length, void* level);
    static void OnTypeFileRead(void* data, int32_t length, void* level);
    static void OnInstanceFileRead(Level* level, NamedRequest* request);
    static void OnActorMeshLoaded(void* request);
    void StartPerformance(const char* fileName);
    void StopPerformance(const char* fileName);
    // The precache list name of a level: the folder, the level name's last
    // component without its extension, and ".pcl".
    static String PrecacheListName(const char* levelName);

    const char* GetName() const { return name.CStr(); }
    int32_t GetLoadState() const { return loadState; }
    // Whether the last load found no level file to build the level from.
    bool LoadFailed() const { return m_loadFailed; }
    // Tells this level from an earlier one made at the same address.
    uint32_t GetSerial() const { return m_serial; }
    const PathList& GetPaths() const { return paths; }
    PathList& GetPaths() { return paths; }
    NavData* GetNavData() const { return navData; }

    // ---- Members, in the order of the record ----
    float slowMotionTime = 0.0f;
    float scaleB = 1.0f;
    float scaleA = 1.0f;
    Vector<ActorCreator> deferredCreators;
    ActorGrid* actorGrid = nullptr;
    String name;
    WorldSettings worldSettings;
    String tag;
    ActorDirectory directory;
    PtrVector<Actor> idTable;
    PathList paths;
    PtrVector<Camera> cameras;
    PtrVector<Actor> listeners;
    PtrVector<Actor> deleteList;
    NavData* navData = nullptr;
    PtrVector<Actor> layeredActors;
    PtrVector<Actor> earlyActors;
    PtrVector<Actor> lateActors;
    Camera* currentCamera = nullptr;
    PtrVector<Actor> players;
    int32_t frameCount = 0;
    float time = 0.0f;
    PerformanceLibrary* performances = nullptr;
    Actor* rootActor = nullptr;
    StaticGeometry* staticGeometry = nullptr;
    Actor* deity = nullptr;
    TimeOfDay* timeOfDay = nullptr;
    float expressionVariables[kLevelExpressionVariables];
    float timeOfDayRate = 1.0f;
    Actor* screenProxy = nullptr;
    PtrVector<Level> subLevels;
    LightManager* lightManager = nullptr;
    PortalManager* portalManager = nullptr;
    ColorRGB ambientColour;  // white at creation
    ActorSoundList* soundList = nullptr;
    PendingActorList* splitRegions = nullptr;
    PrecacheList* precacheRunner = nullptr;
    WorldParticles* particles = nullptr;
    // The sizes of the particle pool and of the swoosh samples that the
    // level's particle service starts with; -1 leaves them to the service.
    int32_t particlePoolSize = -1;
    int32_t swooshPoolSize = -1;
    EffectList* effectList = nullptr;
    int32_t currentSplitRegionIndex = 0;
    PendingActor* currentSplitRegion = nullptr;
    ActorRef focus[9];
    ActorRef previousFocus[9];
    ActorRef namedSlots[5];
    int32_t loadState = kIdle;
    StringArray requestedTypeNames;
    int32_t finishedCount = 0;
    int32_t requestedCount = 0;
    // The mesh requests of an asynchronous load.
    struct MeshRequest {
        Level* level;
        Actor* actor;
        AsyncResourceHandle* handle;
    };
    PtrVector<MeshRequest> loadTimeObjects;
    NamedRequestList* namedRequests = nullptr;
    struct Task {
        LevelTask* task;
        ActorRef actor;
        bool owns;
        bool needsActor;
    };
    Vector<Task> taskQueue;
    int32_t update = 1;
    int32_t visible = 1;
    int32_t passUpdate = 0;
    int32_t drawBelow = 0;
    int32_t unload = 0;
    int32_t park = 0;
    // The collision being processed (read by causes and events).
    ContactRecord* currentContact = nullptr;
    FogSettings* fog = nullptr;
    // The stamp of the last query (LevelQueries.cpp).
    uint32_t queryCounter = 0;
    // The sweep queries lent to actors' updates, one for each update in
    // progress (they nest), kept with their room (SweepQuery.cpp).
    PtrVector<SweepQuery> sweepQueries;
    size_t sweepQueriesLent = 0;

private:
    void RegisterDescendants(Actor* actor);
    void CompleteLoad();
    void RequestTypeInstances(ActorType* type);
    void RequestActorMesh(Actor* actor);
    void CheckAsyncComplete();
    void ScanInstanceStream(PropertyReader& reader);
    // A placed actor read but not added yet, with the nested actors that
    // wait for it; owns them until they are added.
    struct PlacedActor;
    bool ReadPlacedActor(PropertyReader& reader, Actor* relativeTo, PlacedActor& out);
    void AddPlacedActor(PlacedActor& placed, Actor* parent);
    void ReportDeepNesting();
    template <class Reader>
    void ReadActorEntries(Reader& reader, PlacedActor& placed, int32_t depth, Actor* relativeTo);
    // LoadTypeInstances and CreateActorFromTypeFile once the type is found.
    void ExpandTypeInstances(ActorType* type, Actor* relativeTo);
    static Actor* CreateActorOfType(Level* level, const char* actorName, ActorType* type);
    void InsertOrdered(PtrVector<Actor>& list, Actor* actor);
    void InsertLayered(Actor* actor);
    // The layered actors as an update inserts them, each with the layer and
    // depth it had then; ordered into the layered list once, at the end of
    // the update, as inserting them one by one would have ordered them (one
    // by one, a firing that makes thousands of actors costs their square).
    struct LayeredInsert {
        Actor* actor;
        int8_t layer;
        float z;
    };
    Vector<LayeredInsert> m_layeredInserts;
    void OrderLayered();
    // While the delete list runs, the actors it removes stay in the
    // frame's ordered lists until one sweep at its end.
    PtrVector<Actor>* m_removedInBatch = nullptr;
    void SweepRemoved(PtrVector<Actor>& removed);
    void StepTasks(float dt);
    void DrawIfShown(Actor* actor, bool* drewAny);
    float StepForClass(const Actor* actor) const;
    void ReleaseNavData();

    // The type of the type file named last, while a load runs: placed
    // actors of one type follow each other.
    ActorType* FindTypeFile(const char* typeFile, String* resolved);
    String m_lastTypeFile;
    String m_lastResolved;
    ActorType* m_lastType = nullptr;
    bool m_memoTypes = false;  // only while a load builds actors

    // Guards of the instance reading against crafted data: the types whose
    // instance files are being read (a type placing itself would recurse for
    // ever), the file being read, and how deep placed actors nest.
    PtrVector<ActorType> m_expandingTypes;
    String m_instanceFile;
    int32_t m_placementDepth = 0;
    // The placed actors' key lookups while instance files are read.
    KeyLookupCache* m_keyLookups = nullptr;
    // ForEachActor for the walks that end a load: each walk keeps the order
    // it visited the actors in, and the next walk reads ahead from it (the
    // order only guides what is read ahead; the walk itself is unchanged).
    // The order holds addresses: an actor in it may have been destroyed since.
    void ForEachActorReadingAhead(void (*visit)(Actor* actor));
    Vector<uintptr_t> m_walkOrder;
    void ForgetWalkOrder();
    bool m_reportedDeepNesting = false;
    bool m_loadFailed = false;
    void ReportUnreadableLevelFile();
    uint32_t m_serial = 0;

    float m_steps[3] = {0.0f, 0.0f, 0.0f};  // per time class, during an update
    int32_t m_issuing = 0;  // requests being issued: completion waits
    void FireTimeOfDayCausesWithoutTime();
    // The level's precache run and the Deity's settings copy, which belong
    // to parts not built yet.
    void RunPrecacheFile(const char* listName);
    void CopyDeitySettings();
    void DeleteLoadTimeObjects();

};

template <class Visit>
void Level::ForEachActor(Visit visit)
{
    for (Actor* actor = directory.GetHead(); actor;) {
        Actor* next = ActorTreeIterator::Next(actor);
        visit(actor);
        actor = next;
    }
}
