// Level: construction, the per-frame update with its early, late and
// layered lists, rendering, the actor directory operations and the
// level-wide notifications.
#include "Shared/World/Core/Game/Level.h"

#include "Engine/Core/Files/PathForMessage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "App/RenderManager.h"
#include "App/Sound/ActorSoundList.h"
#include "App/Video/VideoPlayer.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/EffectList.h"
#include "Shared/World/Core/Game/FrameCounters.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/LevelTask.h"
#include "Shared/World/Core/Game/NamedRequestList.h"
#include "Shared/World/Core/Game/PendingActorList.h"
#include "Shared/World/Core/Game/PrecacheList.h"
#include "Shared/World/Core/Movement/SweepQuery.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/ExpressionVariables.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Portals/PortalManager.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

namespace {

// The largest script id an actor may carry.
constexpr int32_t kMaxActorId = 65535;

// Bounds the wait for the root actor's collision data.
constexpr int32_t kMaxRootWaitServices = 100000;

// The overlay band runs from 112 to 118, both ends included. DrawScene leaves these layers out,
// DrawOverlayLayers draws nothing else, and OrderLayered sorts them by depth as well. Layers 111
// and 119 are therefore ordinary positive layers.
bool IsOverlayLayer(int8_t layer)
{
    return layer >= 112 && layer <= 118;
}

TimeOfDayReading ReadingOf(const TimeOfDay& clock)
{
    return TimeOfDayReading{clock.seconds, clock.minutes, clock.hours, clock.days};
}

// Returns straight after the erase, because the indices past it have shifted. A second entry for
// the same actor would stay in the list.
void EraseFirst(PtrVector<Actor>& list, Actor* actor)
{
    for (size_t i = 0; i < list.Count(); ++i) {
        if (list[i] == actor) {
            list.Erase(i, 1);
            return;
        }
    }
}

// Walks from the back so that an erase shifts only entries already looked at. In A, A, B a forward
// walk that erased index 0 would step over the second A.
void EraseAll(PtrVector<Actor>& list, Actor* actor)
{
    for (size_t i = list.Count(); i-- > 0;)
        if (list[i] == actor)
            list.Erase(i, 1);
}

// Climbs by the parent when there is one, otherwise by the zone owner. The climb starts one step
// above the actor, so an actor does not count as its own descendant.
bool IsDescendantOf(const Actor* actor, const Actor* ancestor)
{
    for (const Actor* a = actor->parent ? actor->parent : actor->zoneOwner; a;
         a = a->parent ? a->parent : a->zoneOwner)
        if (a == ancestor)
            return true;
    return false;
}

// The serial of the last level made.
uint32_t g_lastLevelSerial = 0;

} // namespace

// ---- Construction and destruction ----

Level::Level(const char* levelName)
{
    // Incremented before use, so the first level gets serial 1.
    m_serial = ++g_lastLevelSerial;
    name = levelName ? levelName : "";
    worldSettings.firstName = name;
    timeOfDay = WorldNew<TimeOfDay>(60, 60, 24, 1.0f);
    ClearExpressionVariables(expressionVariables);
    splitRegions = WorldNew<PendingActorList>();
    effectList = WorldNew<EffectList>();
    soundList = new ActorSoundList;
    precacheRunner = new (std::nothrow) PrecacheList(this);
    actorGrid = new ActorGrid();
    portalManager = new (std::nothrow) PortalManager(this);
    // Attached last, when the members above have been made. The destructor mirrors this by
    // detaching as its final step.
    if (SimulationServices* sim = Simulation())
        sim->AttachLevel(this);
}

Level::~Level()
{
    // Runs while the lists and services that RemoveActor touches still exist. Further down they
    // are emptied or deleted one by one.
    ProcessDeleteList();
    lateActors.Erase(0, lateActors.Count());
    for (size_t i = subLevels.Count(); i-- > 0;)
        delete subLevels[i];
    subLevels.Erase(0, subLevels.Count());
    if (RenderServices* render = Rendering())
        render->ForgetLevel(this);
    // A video started for this level must not call back into it once it is gone.
    if (VideoPlayer* player = dynamic_cast<VideoPlayer*>(g_videoPlayer))
        if (player->CompletionArgument() == this)
            player->SetCompletion(nullptr, nullptr);
    // Tasks queued without ownership are left alone; they still belong to whoever queued them.
    for (size_t i = taskQueue.Count(); i-- > 0;)
        if (taskQueue[i].owns)
            delete taskQueue[i].task;
    taskQueue.Erase(0, taskQueue.Count());
    WorldDelete(namedRequests);
    namedRequests = nullptr;
    DeleteLoadTimeObjects();
    WorldDelete(effectList);
    effectList = nullptr;
    if (ParticleServices* particleServices = Particles())
        particleServices->ResetLevel(this);
    delete precacheRunner;
    precacheRunner = nullptr;
    WorldDelete(splitRegions);
    splitRegions = nullptr;
    delete soundList;
    soundList = nullptr;
    paths.Clear();
    ReleaseNavData();
    // These lists hold plain pointers to actors of the directory, so they are emptied before
    // DeleteAll. The late list was emptied at the top for the same reason.
    earlyActors.Erase(0, earlyActors.Count());
    layeredActors.Erase(0, layeredActors.Count());
    directory.DeleteAll();
    rootActor = nullptr;
    WorldDelete(timeOfDay);
    timeOfDay = nullptr;
    delete actorGrid;
    actorGrid = nullptr;
    for (size_t i = 0; i < sweepQueries.Count(); ++i)
        delete sweepQueries[i];
    sweepQueries.Erase(0, sweepQueries.Count());
    delete portalManager;
    portalManager = nullptr;
    if (SimulationServices* sim = Simulation())
        sim->DetachLevel(this);
}

void Level::ReleaseNavData()
{
    delete navData;
    navData = nullptr;
}

bool Level::ReadProperty(PropertyReader&)
{
    return false;
}

void Level::Reserved8(uintptr_t, uintptr_t, uintptr_t) {}

void Level::InitEffects()
{
    if (ParticleServices* particleServices = Particles())
        particleServices->InitLevel(this);
}

// ---- Cameras, listeners, players ----

void Level::AddCamera(Camera* camera)
{
    // Null and repeated cameras are ignored, so a camera is listed at most once and RemoveCamera
    // can stop at the first match. Order matters: Render takes the camera at index 0 as the main
    // one.
    if (!camera)
        return;
    for (size_t i = 0; i < cameras.Count(); ++i)
        if (cameras[i] == camera)
            return;
    cameras.PushBack(camera);
}

bool Level::RemoveCamera(Camera* camera)
{
    for (size_t i = 0; i < cameras.Count(); ++i) {
        if (cameras[i] == camera) {
            cameras.Erase(i, 1);
            return true;
        }
    }
    return false;
}

Camera* Level::GetCamera(int32_t index) const
{
    // The sign is tested before the cast: -1 as size_t would become a huge index. A bad index
    // gives null, as in GetListener and GetPlayer.
    return index >= 0 && size_t(index) < cameras.Count() ? cameras[size_t(index)] : nullptr;
}

void Level::AddListener(Actor* actor)
{
    if (!actor)
        return;
    for (size_t i = 0; i < listeners.Count(); ++i)
        if (listeners[i] == actor)
            return;
    listeners.PushBack(actor);
}

void Level::SetOnlyListener(Actor* actor)
{
    // Passing null leaves the level with no listener, since AddListener ignores it.
    listeners.Erase(0, listeners.Count());
    AddListener(actor);
}

Actor* Level::GetListener(int32_t index) const
{
    return index >= 0 && size_t(index) < listeners.Count() ? listeners[size_t(index)] : nullptr;
}

Actor* Level::GetPlayer(int32_t index) const
{
    return index >= 0 && size_t(index) < players.Count() ? players[size_t(index)] : nullptr;
}

bool Level::GetCurrentCameraMatrix(Matrix& out) const
{
    // Render sets currentCamera during its camera passes and clears it at the end. With no current
    // camera the result is false and the matrix is left as it was.
    if (!currentCamera)
        return false;
    currentCamera->GetCameraToWorld(out);
    return true;
}

bool Level::GetStaticGeometryBounds(Vec3* lower, Vec3* upper) const
{
    // The geometry is the one InitialiseAllActors found on the root actor. Without it both outputs
    // stay untouched, so the caller must test the result before reading them.
    if (!staticGeometry)
        return false;
    *lower = staticGeometry->GetBounds().min;
    *upper = staticGeometry->GetBounds().max;
    return true;
}

// ---- Time, focus and slots ----

void Level::SetTimeScale(float duration, float newScaleB, float newScaleA)
{
    // The duration also selects the mode in Update: zero means no scaling, a positive value counts
    // down, and a negative one keeps the scales in force until the next call.
    slowMotionTime = duration;
    scaleB = newScaleB;
    scaleA = newScaleA;
}

void Level::SetFocusInGroup(int32_t group, Actor* actor, bool fire)
{
    if (group < 0 || group >= 9)
        return;
    // Both references are stored before anything fires, so a handler that asks for the focus
    // already sees the new actor. A null actor clears the group.
    Actor* previous = focus[group].Get();
    previousFocus[group].Set(previous);
    focus[group].Set(actor);
    if (!fire)
        return;
    if (previous) {
        int32_t lost = 0;
        previous->FireCause(CauseId::Focus, nullptr, &lost);
    }
    // The handler of the first cause may have moved the focus again. The new actor is told of its
    // gain, value 1, only if it still holds the focus; the loser was sent 0.
    if (actor && focus[group].Get() == actor) {
        int32_t gained = 1;
        actor->FireCause(CauseId::Focus, nullptr, &gained);
    }
}

Actor* Level::GetFocus(int32_t group) const
{
    return group >= 0 && group < 9 ? focus[group].Get() : nullptr;
}

Actor* Level::GetPreviousFocus(int32_t group) const
{
    return group >= 0 && group < 9 ? previousFocus[group].Get() : nullptr;
}

void Level::SetNamedSlot(int32_t index, Actor* actor)
{
    // Slots are numbered from 1: slot 1 lives at index 0 and slot 5 at index 4. Other numbers are
    // ignored here and give null in GetNamedSlot.
    if (index >= 1 && index <= 5)
        namedSlots[index - 1].Set(actor);
}

Actor* Level::GetNamedSlot(int32_t index) const
{
    return index >= 1 && index <= 5 ? namedSlots[index - 1].Get() : nullptr;
}

// ---- Notifications ----

void Level::BroadcastHistoryChange(const HistoryCauseArgument& change)
{
    ForEachActor([&change](Actor* actor) { actor->FireCause(CauseId::History, nullptr, &change); });
}

void Level::BroadcastAllHistory()
{
    HistoryTable* history = g_game ? g_game->GetHistoryTable() : nullptr;
    if (!history)
        return;
    // Files and items both count from 1, hence the inclusive upper bounds. A file number without a
    // file is skipped and the walk goes on.
    for (int32_t file = 1; file <= history->GetFileCount(); ++file) {
        HistoryFile* values = history->GetFile(file);
        if (!values)
            continue;
        for (int32_t item = 1; item <= values->Count(); ++item) {
            // The file goes into the upper 16 bits and the item into the lower 16: file 2, item 5
            // gives 131072 + 5 = 131077.
            HistoryCauseArgument change{uint32_t(file) << 16 | uint32_t(item), values->GetValue(item), 1};
            BroadcastHistoryChange(change);
        }
    }
}

void Level::FireTimeOfDayCauses(const TimeOfDay& previous)
{
    // The causes carry the reading from before the advance. By now the level's own clock has moved
    // on, so a handler can compare the two.
    TimeOfDayReading reading = ReadingOf(previous);
    ForEachActor([&reading](Actor* actor) {
        actor->FireCause(CauseId::Tod, nullptr, &reading);
        actor->FireCause(CauseId::Todr, nullptr, &reading);
    });
}

void Level::BroadcastVideoStart()
{
    ForEachActor([](Actor* actor) { actor->FireCause(CauseId::VidStr, nullptr, nullptr); });
}

void Level::SuspendSounds()
{
    if (soundList)
        soundList->Suspend();
    ForEachActor([](Actor* actor) {
        if (actor->sounds)
            actor->sounds->Suspend();
    });
}

void Level::ResumeSounds()
{
    if (soundList)
        soundList->ClearSuspended();
    ForEachActor([](Actor* actor) {
        if (actor->sounds)
            actor->sounds->ClearSuspended();
    });
}

void Level::NotifyResolutionChanged()
{
    // Without render services the size is reported as 0 by 0, and the actors are still notified.
    RenderServices* render = Rendering();
    int32_t width = render ? render->GetScreenWidth() : 0;
    int32_t height = render ? render->GetScreenHeight() : 0;
    if (render)
        for (size_t i = 0; i < cameras.Count(); ++i)
            render->ResizeCameraView(cameras[i], width, height);
    // This walk covers the top-level list and does not descend to children. An actor that is also
    // in the layered list gets the call a second time with the same size, so a handler must
    // tolerate repeats.
    for (Actor* actor = directory.GetHead(); actor; actor = actor->siblingNext)
        actor->OnResolutionChanged(width, height);
    for (size_t i = 0; i < layeredActors.Count(); ++i)
        layeredActors[i]->OnResolutionChanged(width, height);
}

// ---- The actor directory ----

void Level::AddActor(Actor* actor, Actor* parentActor)
{
    if (!actor)
        return;
    actor->level = this;
    // In no cell of this level's grid until it is placed.
    ActorGrid::NoteOffGridChange();
    PendingActor* region = nullptr;
    // An actor without a parent goes to the current split region if one is set, otherwise to the
    // region of its own group, which is named by its number: group 7 gives "7". With neither, or
    // when the region has no root, it joins the top-level list.
    if (!parentActor) {
        region = currentSplitRegion;
        if (!region && actor->splitRegionGroup != 0) {
            String regionName;
            regionName.Format("%i", int(actor->splitRegionGroup));
            int32_t index = CreateSplitRegion(nullptr, regionName.CStr(), "", true);
            region = splitRegions ? splitRegions->Get(index) : nullptr;
        }
        if (!region || !region->root)
            directory.AppendToList(actor);
    }
    // Insert enters the actor in the directory whether or not it has a parent. AppendToList above
    // is separate and covers only the actors that the sibling walks visit. RemoveActor undoes the
    // two separately as well.
    directory.Insert(actor);
    if (actor->category & Actor::kCategoryPlayer)
        players.PushBack(actor);
    SimulationServices* sim = Simulation();
    if ((actor->category & Actor::kCategoryLight) && sim)
        sim->AddLight(this, actor);
    RegisterActorId(actor);
    if ((actor->category & Actor::kCategoryPortal) && sim)
        sim->AddPortalActor(this, actor);
    if (parentActor) {
        parentActor->AttachChild(actor);
    } else if (region && region->root) {
        region->root->AttachAsMember(actor);
        actor->behaviourFlags |= Actor::kBehaviourSplitRegion;
    }
    // The actor is attached to its parent or region by now. Descendants are registered after this
    // call, so children it attaches to the actor are covered too.
    actor->OnAddedToLevel();
    RegisterDescendants(actor);
}

// Gives the whole subtree its level, directory entry and id, parents before children. The rest of
// AddActor, such as the player list, the lights and OnAddedToLevel, is not repeated for
// descendants.
void Level::RegisterDescendants(Actor* actor)
{
    for (Actor* child = actor->firstChild; child; child = child->siblingNext) {
        child->level = this;
        ActorGrid::NoteOffGridChange();
        directory.Insert(child);
        RegisterActorId(child);
        RegisterDescendants(child);
    }
}

Actor* Level::AddAndInitialiseActor(Level* level, Actor* actor, Actor* parentActor)
{
    if (!actor)
        return nullptr;
    if (level)
        level->AddActor(actor, parentActor);
    // Lives to the end of the function, so it spans both Initialise and Setup. This also holds
    // when level is null and the actor was added nowhere.
    SetUpCount count(actor);
    actor->Initialise();
    // Initialise may already have led to Setup; the flag keeps it from running twice.
    if (!(actor->behaviourFlags & Actor::kBehaviourSetUp))
        actor->Setup();
    return actor;
}

// Takes the actor and its children out of the level's bookkeeping without deleting them.
// ProcessDeleteList calls this first and then frees the memory.
void Level::RemoveActor(Actor* actor)
{
    if (!actor)
        return;
    actor->RemoveFromGrid();
    // The slot is cleared only if it still holds this actor. When two actors share an id the later
    // one took the slot, and removing the earlier must not unregister it.
    if (actor->id > 0 && actor->id < int32_t(idTable.Count()) && idTable[size_t(actor->id)] == actor)
        idTable[size_t(actor->id)] = nullptr;
    for (Actor* child = actor->firstChild; child;) {
        // Read before the recursion, which may detach the child and change its sibling link.
        Actor* next = child->siblingNext;
        RemoveActor(child);
        child = next;
    }
    directory.Remove(actor);
    // A zone member leaves its owner here. An actor with an ordinary parent stays linked to it,
    // and ProcessDeleteList undoes that link itself; one with neither was in the top-level list.
    if (actor->zoneOwner)
        actor->zoneOwner->DetachChild(actor);
    else if (!actor->parent)
        directory.RemoveFromList(actor);
    actor->level = nullptr;
    EraseFirst(players, actor);
    if (deity == actor)
        deity = nullptr;
    if (screenProxy == actor)
        screenProxy = nullptr;
    if ((actor->category & Actor::kCategoryLight) && Simulation())
        Simulation()->RemoveLight(this, actor);
    // During a batch only the address is noted, and SweepRemoved cleans the lists in one go at the
    // end. Until then they may hold addresses of deleted actors, so nothing may follow their
    // pointers while a batch is open.
    if (m_removedInBatch) {
        m_removedInBatch->PushBack(actor);
    } else {
        EraseAll(earlyActors, actor);
        EraseAll(layeredActors, actor);
        EraseAll(lateActors, actor);
        for (size_t i = m_layeredInserts.Count(); i-- > 0;)
            if (m_layeredInserts[i].actor == actor)
                m_layeredInserts.Erase(i, 1);
    }
    if (rootActor == actor)
        rootActor = nullptr;
    // A camera or listener that goes leaves no pointer behind in the views.
    for (size_t i = cameras.Count(); i-- > 0;)
        if (static_cast<Actor*>(cameras[i]) == actor)
            cameras.Erase(i, 1);
    if (currentCamera && static_cast<Actor*>(currentCamera) == actor)
        currentCamera = nullptr;
    EraseAll(listeners, actor);
}

Actor* Level::GetActorByIndex(int32_t index) const
{
    // Id 0 stands for no id, so index 0 gives null like an index past the table. A gap between
    // registered ids also reads as null.
    if (index <= 0 || size_t(index) >= idTable.Count())
        return nullptr;
    return idTable[size_t(index)];
}

void Level::RegisterActorId(Actor* actor)
{
    if (!actor || actor->id == 0)
        return;
    // Zero was passed over quietly above; a negative or too large id is logged. Such an actor
    // stays in the level but cannot be found by index.
    if (actor->id < 0 || actor->id > kMaxActorId) {
        LogPrintf("Actor '%s': Id %i outside 1 to %i, not registered\n", actor->GetName(), actor->id, kMaxActorId);
        return;
    }
    size_t id = size_t(actor->id);
    if (idTable.Count() <= id) {
        // Room for at least 1000 entries is reserved, so small ids arriving in rising order do not
        // reallocate again and again. Id 20 reserves 1000 and sizes the table to 21; id 1500
        // reserves and sizes to 1501. New slots are null.
        idTable.Reserve(id + 1 > 1000 ? id + 1 : 1000);
        idTable.Resize(id + 1, nullptr);
    }
    // With a duplicate id the last actor registered wins.
    idTable[id] = actor;
}

void Level::InitialiseAllActors()
{
    // The root comes first because the static geometry and the grid are taken from it. Deity and
    // players follow, then the remaining actors. Setup is a separate pass, so the earlier walk has
    // initialised the others before it starts.
    if (rootActor) {
        rootActor->Initialise();
        // The root's collision data may still be loading: wait only while
        // its mesh is.
        for (int32_t waited = 0; !rootActor->collisionShapes && rootActor->visual &&
                                 !rootActor->visual->IsComplete();
             ++waited) {
            if (waited == kMaxRootWaitServices) {
                LogPrintf("Level '%s': the root's collision data did not arrive\n",
                          PathForMessage(GetName()).CStr());
                break;
            }
            // Lets file loading move on; without it the state the loop waits for might not change.
            // After 100000 rounds the wait is given up with a log line and the load continues
            // without the shapes.
            g_fileHooks.Service();
        }
        staticGeometry = nullptr;
        // The geometry of the root's first shape when that is static geometry.
        CollisionPrimitive* first = rootActor->collisionShapes ? rootActor->collisionShapes->Get(0) : nullptr;
        // The type is tested before the downcast, which would be invalid for another kind of
        // shape. In that case the geometry stays null.
        if (first && first->m_part.type == CollisionPart::kStaticGeometry)
            staticGeometry = const_cast<StaticGeometry*>(static_cast<CollisionStaticGeometry*>(first)->GetGeometry());
    } else {
        staticGeometry = nullptr;
    }
    if (actorGrid) {
        // Without a root the grid is rebuilt for no level.
        actorGrid->Rebuild(rootActor ? this : nullptr);
        // A rebuild forgets every placement.
        ForEachActorReadingAhead([](Actor* actor) { actor->RefreshSpatialHandle(); });
    }
    if (deity)
        deity->Initialise();
    for (size_t i = 0; i < players.Count(); ++i)
        players[i]->Initialise();
    // The walk reaches the deity and players too if they are in the directory; the flag keeps them
    // from being initialised twice. Load progress is reported for the skipped actors as well.
    ForEachActorReadingAhead([](Actor* actor) {
        if (!(actor->behaviourFlags & Actor::kBehaviourInitialised)) {
            SetUpCount count(actor);
            actor->Initialise();
        }
        if (g_game)
            g_game->OnLoadProgress();
    });
    if (deity)
        deity->Setup();
    ForEachActorReadingAhead([](Actor* actor) {
        if (!(actor->behaviourFlags & Actor::kBehaviourSetUp)) {
            SetUpCount count(actor);
            actor->Setup();
        }
    });
    // A load walks once more before it ends.
    if (!m_memoTypes)
        ForgetWalkOrder();
}

namespace {

// Starts fetching the whole actor at `address`: the walks that end a load
// read its fields all over. The actor there may be gone already: the lines
// are worked out as integers, never through a pointer to it.
void PrefetchWalkStep(uintptr_t address)
{
    // A prefetch of an invalid address does not fault, which is what allows stale addresses here.
    // The step of 64 bytes is the usual cache line size.
    for (size_t line = 0; line < sizeof(Actor); line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(address + line));
}

// The next actor of a walk is alive when the walk steps to it: its
// counters and other extras are fetched while the current one is visited.
void PrefetchExtras(const Actor* actor)
{
    // Unlike PrefetchWalkStep this reads the actor to find its extras, so the actor must be alive.
    if (!actor || !actor->extras)
        return;
    const char* at = reinterpret_cast<const char*>(actor->extras);
    for (size_t line = 0; line < sizeof(ActorExtras); line += 64)
        __builtin_prefetch(at + line);
}

} // namespace

void Level::ForEachActorReadingAhead(void (*visit)(Actor* actor))
{
    // A walk over every actor waits on each actor's memory in turn; the
    // actors a few steps ahead are fetched meanwhile.
    constexpr size_t kAhead = 8;
    // Holds the addresses met on the previous walk and serves as a guess for this one: at step 0
    // entry 8 is fetched, at step 1 entry 9. A wrong guess costs a useless fetch, since the walk
    // itself follows the tree. An empty order means no fetching ahead.
    Vector<uintptr_t>& order = m_walkOrder;
    size_t i = 0;
    for (Actor* actor = directory.GetHead(); actor; ++i) {
        if (i + kAhead < order.Count())
            PrefetchWalkStep(order[i + kAhead]);
        // Taken before the visit, so the current actor may leave the tree during it. The next one
        // must survive the visit.
        Actor* next = ActorTreeIterator::Next(actor);
        PrefetchExtras(next);
        if (i < order.Count())
            order[i] = reinterpret_cast<uintptr_t>(actor);
        else
            order.PushBack(reinterpret_cast<uintptr_t>(actor));
        visit(actor);
        actor = next;
    }
    // This walk was shorter than the last one, so the leftover addresses are dropped.
    if (i < order.Count())
        order.Erase(i, order.Count() - i);
}

void Level::ForgetWalkOrder()
{
    m_walkOrder.Erase(0, m_walkOrder.Count());
    m_walkOrder.ShrinkToFit();
}

void Level::ScheduleDelete(Actor* actor)
{
    // The flag makes repeated requests harmless. The actor stays in the level and may still be
    // updated or drawn until ProcessDeleteList runs, normally at the start of the next update.
    if (!actor || actor->deleteListed)
        return;
    actor->deleteListed = 1;
    deleteList.PushBack(actor);
}

void Level::ProcessDeleteList()
{
    if (deleteList.IsEmpty())
        return;
    // The actors are taken in order; an entry taken becomes null, so that
    // the list keeps only those still to be deleted (a destructor may
    // schedule more, and none twice).
    PtrVector<Actor> removed;
    // A destructor may lead back here. Only the outermost call owns the batch and sweeps; an inner
    // one adds its removals to the same array.
    const bool outermost = !m_removedInBatch;
    if (outermost)
        m_removedInBatch = &removed;
    for (size_t next = 0; next < deleteList.Count(); ++next) {
        Actor* actor = deleteList[next];
        if (!actor)
            continue;
        deleteList[next] = nullptr;
        // Its descendants go with it: none may be deleted again. Only an
        // actor with children has any.
        if (actor->firstChild)
            for (size_t i = next + 1; i < deleteList.Count(); ++i)
                if (deleteList[i] && IsDescendantOf(deleteList[i], actor))
                    deleteList[i] = nullptr;
        // The actor may have left this level already, or never have been in it; then only the
        // parent link and the memory remain to be dealt with.
        if (actor->level == this)
            RemoveActor(actor);
        if (actor->parent)
            actor->parent->DetachChild(actor);
        delete actor;
    }
    deleteList.Erase(0, deleteList.Count());
    if (outermost) {
        // Closed before the sweep, because the pointer refers to a local array that ends with this
        // function.
        m_removedInBatch = nullptr;
        SweepRemoved(removed);
    }
}

void Level::SweepRemoved(PtrVector<Actor>& removed)
{
    if (removed.IsEmpty())
        return;
    // Only the addresses are compared: the actors are gone.
    std::sort(removed.Begin(), removed.End());
    // Compacts in place and keeps the order, which the lists depend on. With A, B, C, D and B and
    // D removed, C moves to index 1, kept ends at 2 and the last two entries are erased.
    auto sweep = [&](PtrVector<Actor>& list) {
        size_t kept = 0;
        for (size_t i = 0; i < list.Count(); ++i)
            if (!std::binary_search(removed.Begin(), removed.End(), list[i]))
                list[kept++] = list[i];
        list.Erase(kept, list.Count() - kept);
    };
    sweep(earlyActors);
    sweep(layeredActors);
    sweep(lateActors);
    size_t kept = 0;
    for (size_t i = 0; i < m_layeredInserts.Count(); ++i)
        if (!std::binary_search(removed.Begin(), removed.End(), m_layeredInserts[i].actor))
            m_layeredInserts[kept++] = m_layeredInserts[i];
    m_layeredInserts.Erase(kept, m_layeredInserts.Count() - kept);
}

void Level::AddDeferredCreator(ActorCreator creator)
{
    if (creator)
        deferredCreators.PushBack(creator);
}

void Level::QueueTask(LevelTask* task, Actor* actor, bool owns, bool needsActor)
{
    if (!task)
        return;
    // The actor is held through a reference that StepTasks can test later. With owns set, the
    // level deletes the task when it finishes, when its needed actor is gone, or in the
    // destructor.
    Task entry{task, ActorRef(actor), owns, needsActor};
    taskQueue.PushBack(entry);
}

void Level::StepTasks(float dt)
{
    if (taskQueue.IsEmpty())
        return;
    // Only the head of the queue is stepped, so tasks run one after another. When one finishes,
    // the next starts with the following update.
    Task& first = taskQueue[0];
    bool actorGone = first.needsActor && !first.actor.Get();
    if (!actorGone && !first.task->IsDone()) {
        first.task->Step(dt);
        // Indexed afresh because Step may queue another task and so move the storage, which would
        // leave the earlier reference dangling.
        if (!taskQueue[0].task->IsDone())
            return;
    }
    // Copied out first, so that the entry has left the queue before the task's destructor runs.
    Task finished = taskQueue[0];
    taskQueue.Erase(0, 1);
    if (finished.owns)
        delete finished.task;
}

// ---- The update ----

float Level::StepForClass(const Actor* actor) const
{
    // A class of 3 or more has no step of its own and is treated as class 0.
    uint8_t timeClass = actor->timeClass < 3 ? actor->timeClass : 0;
    return m_steps[timeClass];
}

void Level::InsertOrdered(PtrVector<Actor>& list, Actor* actor)
{
    // Keeps the list in rising update order. An equal order goes behind those already there: with
    // -5, -2, -2 a further -2 lands at index 3. Actors no longer alive are not entered.
    if (!actor->alive)
        return;
    size_t at = 0;
    while (at < list.Count() && list[at]->updateOrder <= actor->updateOrder)
        ++at;
    list.InsertRange(at, 1, &actor);
}

void Level::InsertLayered(Actor* actor)
{
    if (!actor->alive)
        return;
    // Layer and depth are copied now, so a later change to the actor does not disturb the sort in
    // OrderLayered.
    m_layeredInserts.PushBack(LayeredInsert{actor, actor->drawLayer, actor->position.z});
}

void Level::OrderLayered()
{
    // One by one, an actor goes before the first entry of a layer at least
    // its own: after the lower layers, before the earlier ones of its own.
    // In an overlay layer it goes on past the entries of its layer with a
    // lesser depth: ordered by depth, the later first where depths are
    // equal. Both are stable sorts of the inserts taken latest first. A
    // depth of no number orders nothing, so such a layer is inserted one by
    // one as it comes.
    const size_t count = m_layeredInserts.Count();
    layeredActors.Erase(0, layeredActors.Count());
    if (count == 0)
        return;
    Vector<LayeredInsert> order;
    order.Reserve(count);
    // Reversed so that a stable sort leaves the later insert in front. A in layer 1, B in layer 2
    // and C in layer 1 become C, B, A here and C, A, B after sorting by layer.
    for (size_t i = count; i-- > 0;)
        order.PushBack(m_layeredInserts[i]);
    m_layeredInserts.Erase(0, count);
    auto byLayer = [](const LayeredInsert& a, const LayeredInsert& b) { return a.layer < b.layer; };
    // The test spares stable_sort its temporary buffer when the order is already right.
    if (!std::is_sorted(order.Begin(), order.End(), byLayer))
        std::stable_sort(order.Begin(), order.End(), byLayer);
    for (size_t first = 0; first < count;) {
        size_t end = first + 1;
        while (end < count && order[end].layer == order[first].layer)
            ++end;
        if (IsOverlayLayer(order[first].layer)) {
            LayeredInsert* begin = order.Begin() + first;
            LayeredInsert* stop = order.Begin() + end;
            auto byDepth = [](const LayeredInsert& a, const LayeredInsert& b) { return a.z < b.z; };
            // A comparison involving NaN is false both ways, which breaks the ordering
            // std::stable_sort requires, so such a layer takes the other branch.
            if (std::none_of(begin, stop, [](const LayeredInsert& e) { return std::isnan(e.z); })) {
                if (!std::is_sorted(begin, stop, byDepth))
                    std::stable_sort(begin, stop, byDepth);
            } else {
                // Back to the order of insertion, then each before the first with a depth not less than its own.
                std::reverse(begin, stop);
                // Depths 3, NaN, 1 in order of insertion end as 1, NaN, 3: NaN stops before the 3,
                // because 3 is not less than it, and 1 stops before the NaN for the same reason.
                for (LayeredInsert* e = begin + 1; e < stop; ++e) {
                    const LayeredInsert moving = *e;
                    LayeredInsert* at = begin;
                    while (at < e && at->z < moving.z)
                        ++at;
                    std::move_backward(at, e, e + 1);
                    *at = moving;
                }
            }
        }
        first = end;
    }
    for (size_t i = 0; i < count; ++i)
        layeredActors.PushBack(order[i].actor);
}

void Level::Update(float dt)
{
    // While a load is under way the frame goes to CompleteLoad alone: no actor ticks and the
    // level's time stands still.
    if (loadState != kIdle && loadState != kLoaded) {
        CompleteLoad();
        return;
    }

    ProcessDeleteList();
    lateActors.Erase(0, lateActors.Count());
    if (splitRegions)
        splitRegions->Update();
    layeredActors.Erase(0, layeredActors.Count());
    m_layeredInserts.Erase(0, m_layeredInserts.Count());

    // Creators run only while the level has no actors, the last added first. Each is taken off the
    // list before it is called, so one that returns null is not tried again and the loop ends.
    while (!HasActors() && !deferredCreators.IsEmpty()) {
        ActorCreator creator = deferredCreators.Back();
        deferredCreators.Erase(deferredCreators.Count() - 1, 1);
        if (Actor* actor = creator(this)) {
            AddActor(actor, nullptr);
            SetUpCount count(actor);
            actor->Initialise();
            if (!(actor->behaviourFlags & Actor::kBehaviourSetUp))
                actor->Setup();
        }
    }

    float levelStep = dt;
    m_steps[0] = m_steps[1] = m_steps[2] = dt;
    if (slowMotionTime != 0.0f) {
        levelStep = dt * scaleA;
        if (slowMotionTime > 0.0f) {
            // Counts down in unscaled time. The result is clamped because a negative rest would
            // mean scaling without end. The step that reaches zero is itself still scaled.
            slowMotionTime -= dt;
            if (slowMotionTime < 0.0f)
                slowMotionTime = 0.0f;
        }
        // With dt 0.02, scaleA 0.5 and scaleB 0.25, class 0 and the level get 0.01, class 1 gets
        // 0.005 and class 2 keeps 0.02.
        m_steps[0] = levelStep;
        m_steps[1] = dt * scaleB;
        m_steps[2] = dt;
    }
    time += levelStep;

    if (timeOfDay) {
        // Copied first, because Advance changes the clock in place and the causes need the old
        // reading.
        TimeOfDay before = *timeOfDay;
        if (timeOfDay->Advance(m_steps[0] * timeOfDayRate) >= 2)
            FireTimeOfDayCauses(before);
    }

    // Early actors, collected during the last update.
    PtrVector<Actor> early;
    // The pass works on a copy, since the directory pass refills earlyActors for the next update.
    // An actor removed by an earlier tick is caught by the level test. That test reads the actor,
    // so deletion during an update has to go through ScheduleDelete.
    early.CopyConstruct(earlyActors);
    earlyActors.Erase(0, earlyActors.Count());
    for (size_t i = 0; i < early.Count(); ++i)
        if (early[i]->level == this)
            early[i]->Tick(StepForClass(early[i]));

    // The directory pass. In a crowd the actors stay out of the caches: the
    // one after next is fetched while this one updates, and the next one's
    // extras (its fields, fetched a step ago, say where they are).
    for (Actor* actor = directory.GetHead(); actor;) {
        // Remembered before the tick, which may take the actor out of the list.
        Actor* nextBefore = actor->siblingNext;
        if (nextBefore) {
            if (const Actor* after = nextBefore->siblingNext)
                PrefetchWalkStep(reinterpret_cast<uintptr_t>(after));
            PrefetchExtras(nextBefore);
        }
        // An inactive actor still ticks, but it enters neither the ordered lists nor the layered
        // one.
        if (!actor->IsUpdateActive()) {
            actor->Tick(StepForClass(actor));
        } else if (actor->updateOrder == 0) {
            actor->Tick(StepForClass(actor));
            // Read after the tick, so a layer the actor has just chosen counts in this frame
            // already.
            if (actor->drawLayer != 0)
                InsertLayered(actor);
            // The tick itself may have made the order negative; the actor then runs early from the
            // next update on.
            if (actor->updateOrder < 0)
                InsertOrdered(earlyActors, actor);
        } else if (actor->updateOrder < 0) {
            // Only collected here: its tick comes at the start of the next update, before the
            // directory pass.
            InsertOrdered(earlyActors, actor);
            if (actor->drawLayer != 0)
                InsertLayered(actor);
        } else {
            InsertOrdered(lateActors, actor);
        }
        // While the actor is still listed its current link is followed, so a sibling added right
        // behind it is visited in this pass. Otherwise that link no longer belongs to this list
        // and the walk resumes at the remembered one.
        actor = actor->level == this && directory.IsListed(actor) ? actor->siblingNext : nextBefore;
    }

    PtrVector<Actor> late;
    // Copied like the early list. Late actors get their layer entry after their own tick, so
    // OrderLayered has to wait until this loop is done.
    late.CopyConstruct(lateActors);
    lateActors.Erase(0, lateActors.Count());
    for (size_t i = 0; i < late.Count(); ++i) {
        Actor* actor = late[i];
        if (actor->level != this)
            continue;
        actor->Tick(StepForClass(actor));
        if (actor->drawLayer != 0)
            InsertLayered(actor);
    }
    OrderLayered();

    RenderServices* render = Rendering();
    if (render)
        render->UpdatePerformances(this, levelStep);
    StepTasks(levelStep);
    if (ParticleServices* particleServices = Particles())
        particleServices->UpdateLevel(this);
    // Navigation and fog take the unscaled dt, so slow motion does not slow them. Performances and
    // tasks above use the level's scaled step.
    if (navData)
        navData->Update(dt, this);
    if (SimulationServices* sim = Simulation())
        sim->BlendFog(this, dt);
    if (soundList)
        soundList->UpdateForLevel(this);
    ++frameCount;
}

// ---- Rendering ----

void Level::DrawIfShown(Actor* actor, bool* drewAny)
{
    // The flag is raised but not lowered here, so a caller can gather one answer over a whole loop
    // of actors.
    if ((actor->stateFlags & Actor::kStateVisible) && actor->alive) {
        actor->Draw();
        *drewAny = true;
    }
}

void Level::Render()
{
    if (loadState != kIdle && loadState != kLoaded)
        return;
    RenderServices* render = Rendering();
    ParticleServices* particleServices = Particles();
    ManagerRegistry* registry = GetManagerRegistry();
    currentCamera = nullptr;
    // Without cameras the scene and overlays are drawn once with no view set, and the screen
    // passes and the later particle pass are left out.
    if (cameras.IsEmpty()) {
        DrawScene(nullptr);
        DrawOverlayLayers(nullptr);
        return;
    }
    bool screenPasses = !(worldSettings.flags & 2);
    Camera* mainCamera = cameras[0];
    auto cameraAlive = [](Camera* camera) { return camera->alive != 0; };
    auto setView = [render](Camera* camera) {
        camera->PrepareView();
        if (render)
            render->SetViewFromCamera(camera);
    };
    auto resetOffset = [](Camera* camera) { camera->ResetOffset(); };

    if (screenPasses) {
        if (effectList)
            effectList->EnableAll();
        if (registry) {
            registry->SetCurrentView(mainCamera, this);
            registry->Update();
            registry->EffectsSlot7();
        }
    }
    // The cameras are drawn from last to first, so the main camera at index 0 comes last. The
    // loops below keep the same order.
    for (size_t i = cameras.Count(); i-- > 0;) {
        if (!cameraAlive(cameras[i]))
            continue;
        currentCamera = cameras[i];
        setView(currentCamera);
        DrawScene(currentCamera);
        resetOffset(currentCamera);
    }
    if (screenPasses) {
        // The loop has left its own view set and reset the offset, so the main camera's view is
        // prepared again. Pass A runs between the scenes and the overlays, so the overlays are
        // drawn after it.
        setView(mainCamera);
        if (registry) {
            registry->RenderPassA();
            registry->ClearCurrentView();
            registry->EffectsSlot5();
        }
        resetOffset(mainCamera);
    }
    for (size_t i = cameras.Count(); i-- > 0;) {
        if (!cameraAlive(cameras[i]))
            continue;
        currentCamera = cameras[i];
        setView(currentCamera);
        DrawOverlayLayers(currentCamera);
        resetOffset(currentCamera);
    }
    // A loop of its own, so that these particles follow the overlays of all cameras and not just
    // those of their own.
    for (size_t i = cameras.Count(); i-- > 0;) {
        if (!cameraAlive(cameras[i]))
            continue;
        currentCamera = cameras[i];
        setView(currentCamera);
        if (render && particleServices)
            particleServices->RenderLevel(this, 2);
        resetOffset(currentCamera);
    }
    if (screenPasses) {
        setView(mainCamera);
        if (registry) {
            // Pass B comes after the overlays and the last particles, so unlike pass A it follows
            // everything the cameras have drawn.
            registry->RenderPassB();
            registry->ClearCurrentView();
            registry->EffectsSlot6();
        }
        if (effectList)
            effectList->DisableAll();
        resetOffset(mainCamera);
    }
    currentCamera = nullptr;
}

void Level::PushAmbientColour()
{
    if (RenderServices* render = Rendering())
        render->PushAmbientColour(this);
}

void Level::DrawScene(Camera* camera)
{
    if (loadState != kIdle && loadState != kLoaded)
        return;
    RenderServices* render = Rendering();
    SimulationServices* sim = Simulation();
    PushAmbientColour();
    if (sim) {
        sim->ApplyFog(this);
        sim->DeactivatePortals(this, camera);
    }
    if (render) {
        render->FogFrameStart();
        render->ResetMaterialState();
    }

    bool drew = false;
    // Shared by both layered loops. OrderLayered left the lowest layers in front, so the first
    // loop stops at the first layer that is not negative and the last one carries on from there.
    size_t i = 0;
    for (; i < layeredActors.Count() && layeredActors[i]->drawLayer < 0; ++i)
        DrawIfShown(layeredActors[i], &drew);
    if (drew && render) {
        render->FlushDrawList();
        render->ResetMaterialState();
    }

    drew = false;
    // Layer 0 comes from the top-level list, because actors with this layer are not entered in
    // layeredActors. It is drawn between the negative and positive layers.
    for (Actor* actor = directory.GetHead(); actor; actor = actor->siblingNext)
        if (actor->drawLayer == 0)
            DrawIfShown(actor, &drew);
    if (drew && render) {
        render->FlushDrawList();
        render->ResetMaterialState();
    }

    drew = false;
    // The layer is tested again because it is read from the actor, which may have changed it since
    // the list was ordered.
    for (; i < layeredActors.Count(); ++i)
        if (layeredActors[i]->drawLayer > 0 && !IsOverlayLayer(layeredActors[i]->drawLayer))
            DrawIfShown(layeredActors[i], &drew);
    if (render)
        render->FlushDrawList();

    if (camera) {
        FrameCounters::Push();
        if (sim)
            sim->UpdatePortals(this, camera);
        FrameCounters::Pop();
    }

    if (render) {
        render->ResetMaterialState();
        if (ParticleServices* particleServices = Particles())
            particleServices->RenderLevel(this, 1);
        // What has been queued so far is drawn out before the translucent part begins.
        render->FlushDrawList();
        render->DrawTranslucent(currentCamera);
        render->FogFrameEnd();
        if (!(worldSettings.flags & 2))
            render->FogSceneEnd();
    }
}

void Level::DrawOverlayLayers(Camera*)
{
    RenderServices* render = Rendering();
    if (render)
        render->FogFrameEnd();
    for (size_t i = 0; i < layeredActors.Count(); ++i) {
        Actor* actor = layeredActors[i];
        if (!IsOverlayLayer(actor->drawLayer) || !(actor->stateFlags & Actor::kStateVisible) || !actor->alive)
            continue;
        // Material state is reset and the draw list flushed for each actor, so overlays appear
        // exactly in list order and none inherits state from the one before.
        if (render)
            render->ResetMaterialState();
        actor->Draw();
        if (render)
            render->FlushDrawList();
    }
}

// ---- World actors the level makes ----

Actor* Level::CreateScreenFlash(float red, float green, float blue, float alpha, float holdTime, float fadeInTime,
                                float fadeOutTime, float radius, const Vec3& point, Camera* viewer)
{
    ScreenFlash* flash =
        new (std::nothrow) ScreenFlash(red, green, blue, alpha, holdTime, fadeInTime, fadeOutTime, radius, viewer);
    if (!flash)
        return nullptr;
    // Placed before it is added, so the level and OnAddedToLevel already find it at its point. If
    // the allocation fails, null is returned and nothing is added.
    flash->SetPosition(point);
    AddActor(flash, nullptr);
    return flash;
}
