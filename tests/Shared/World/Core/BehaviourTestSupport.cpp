/*
 * Carries out the test doubles for meshes, visuals, particles and the simulation, which note each
 * call in public fields for a test to read. Particles, fogs, followers and links are plain fake
 * records passed around under the engine's opaque pointer types, so only pointers to those records
 * may be handed in. Behaviour is scripted through the same fields: a test fills in node values,
 * flags or names, and the doubles answer from them. BehaviourScope and MeshScope place the doubles
 * in global services and take them out again, so a scope must outlive whatever calls through those
 * services.
 */
#include "BehaviourTestSupport.h"

#include <cstring>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "WorldTestSupport.h"

namespace WorldTest {

// ---- Animated meshes ----

void FakeAnimatedMesh::Update(float dt, uintptr_t a, uintptr_t b)
{
    // Kept before the clock moves, as the caller may want both ends of the step. With length 1,
    // time 0.75 and dt 0.5, a looping animation reports 0.75 and 0.25, so the second can be the
    // smaller.
    float previous = time;
    if (current >= 0 && !finished) {
        time += dt;
        // The loop word is the play mode: the odd modes play once.
        if ((loop & 1) == 0) {
            // A loop, not a single subtraction, because dt may span several rounds: 3.25 with
            // length 1 ends at 0.25. Length must be above zero or this never ends.
            while (time >= length)
                time -= length;
        } else if (time >= length) {
            // Held exactly at the end. Once finished is set, later updates leave the time alone
            // until PlayAnimation clears it.
            time = length;
            finished = true;
        }
    }
    // Both arguments are addresses of floats passed as integers, and zero means the caller does
    // not want that value. They are written even when nothing plays, and are then equal.
    if (a)
        *reinterpret_cast<float*>(a) = previous;
    if (b)
        *reinterpret_cast<float*>(b) = time;
}

void FakeAnimatedMesh::Render(uintptr_t a, uintptr_t)
{
    // Only the address is kept, so a test may look through it only while the caller's matrix still
    // lives.
    renderedMatrix = reinterpret_cast<const Matrix*>(a);
    calls.push_back("Render");
    // Without a game the values seen at an earlier render stay as they were.
    if (g_game) {
        renderFlagsSeen = g_game->renderFlags;
        alphaSeen = g_game->globalAlpha;
    }
}

void FakeAnimatedMesh::PlayAnimation(const AnimationRequest& request)
{
    // Each request restarts the clock, even for the animation already playing. The index is taken
    // as given and not held against animationCount.
    played.push_back(request);
    current = request.index;
    loop = request.loop;
    time = 0.0f;
    finished = false;
}

void FakeAnimatedMesh::GetBoneMatrix(int32_t bone, Matrix* out)
{
    calls.push_back("BoneMatrix " + std::to_string(bone));
    *out = boneMatrix;
}

void FakeAnimatedMesh::GetBoneMatrixCombined(int32_t bone, Matrix* out)
{
    // Both matrix requests answer with the same boneMatrix, so the logged name is what tells them
    // apart.
    calls.push_back("BoneMatrixCombined " + std::to_string(bone));
    *out = boneMatrix;
}

void FakeAnimatedMesh::SetLoadHandle(AsyncResourceHandle* handle)
{
    // Finished inside the call, so the caller gets its handle back with nothing left to wait for.
    // The handle must not be null.
    handle->Finish();
}

MeshInstanceInterface* AnimatedGeometry::CreateMeshInstance(MeshObject*)
{
    // The mesh goes to the caller; animated merely notes its address in order of creation, and an
    // entry is good only as long as that mesh lives.
    FakeAnimatedMesh* mesh = new FakeAnimatedMesh;
    mesh->boneMatrix.SetIdentity();
    mesh->animationNames = animationNames;
    animated.push_back(mesh);
    return mesh;
}

// ---- Visual services ----

FakeVisual::~FakeVisual() = default;

void FakeVisual::SetBounds(MeshInstanceInterface* mesh, const float* bounds)
{
    // The caller must pass nine floats. They are copied, so its array may go away afterwards.
    Mesh(mesh)->bounds.assign(bounds, bounds + 9);
}

void FakeVisual::BindAnimationSet(MeshInstanceInterface* mesh, const OwnerDataRange*, int32_t count)
{
    Mesh(mesh)->boundAnimationCount = count;
}

void FakeVisual::SetMorphWeight(MeshInstanceInterface* mesh, int32_t morphId, float weight)
{
    // std::to_string writes six decimals, so morph 3 at weight 0.5 is logged as "Morph
    // 3=0.500000". The channel times and weights below follow the same form.
    Mesh(mesh)->calls.push_back("Morph " + std::to_string(morphId) + "=" + std::to_string(weight));
}

int32_t FakeVisual::FindBone(MeshInstanceInterface*, const char* name)
{
    // Every mesh has the same two bones, root 0 and hand 1, found in either case. Keep this in
    // step with GetBoneName and GetBoneCount.
    if (CompareNoCase(name, "hand") == 0)
        return 1;
    return CompareNoCase(name, "root") == 0 ? 0 : -1;
}

const char* FakeVisual::GetBoneName(MeshInstanceInterface*, int32_t index)
{
    return index == 0 ? "root" : index == 1 ? "hand" : nullptr;
}

int32_t FakeVisual::FindAnimation(MeshInstanceInterface* mesh, const char* name)
{
    // The answer is an index into animationNames, the first match winning. animationCount is a
    // separate field and does not follow a changed list of names.
    const std::vector<std::string>& names = Mesh(mesh)->animationNames;
    for (size_t i = 0; i < names.size(); ++i)
        if (CompareNoCase(names[i].c_str(), name) == 0)
            return int32_t(i);
    return -1;
}

void FakeVisual::SetChannelFrame(MeshInstanceInterface* mesh, int32_t channel, int32_t a, int32_t b)
{
    Mesh(mesh)->calls.push_back("Frame " + std::to_string(channel) + " " + std::to_string(a) + " " +
                                std::to_string(b));
}

void FakeVisual::SetChannelTime(MeshInstanceInterface* mesh, int32_t channel, float time)
{
    Mesh(mesh)->calls.push_back("Time " + std::to_string(channel) + " " + std::to_string(time));
}

void FakeVisual::SetChannelWeight(MeshInstanceInterface* mesh, int32_t channel, float weight)
{
    Mesh(mesh)->calls.push_back("Weight " + std::to_string(channel) + " " + std::to_string(weight));
}

void FakeVisual::DrawShadowQuad(void*, const Vec3* corners)
{
    shadows.push_back("quad");
    // The corners of the last shadow replace earlier ones, while shadows keeps the full order of
    // calls. A quad has four corners, the triangles six.
    shadowCorners.assign(corners, corners + 4);
}

void FakeVisual::DrawShadowTriangles(int32_t materialIndex, const Vec3* corners)
{
    shadows.push_back("triangles " + std::to_string(materialIndex));
    shadowCorners.assign(corners, corners + 6);
}

// ---- Particles ----

Particle* FakeParticles::SpawnEffect(Level*, const char* name, const EffectSpawnRequest& request)
{
    if (refuse)
        return nullptr;
    // Each particle is allocated on its own, so the pointer returned stays good when spawned grows
    // and moves its elements.
    auto particle = std::make_unique<FakeParticle>();
    particle->name = name;
    particle->request = request;
    particle->flags = nextFlags;
    spawned.push_back(std::move(particle));
    return reinterpret_cast<Particle*>(spawned.back().get());
}

void FakeParticles::Release(Particle* particle, bool finishing)
{
    // The record is marked but not freed; it stays in spawned so a test can still inspect it after
    // release.
    Of(particle)->released = true;
    Of(particle)->finishing = finishing;
}

// ---- Scopes ----

BehaviourScope::BehaviourScope()
{
    GetWorldServices().visual = &visual;
    GetWorldServices().particles = &particles;
}

BehaviourScope::~BehaviourScope()
{
    // Set to null and not to what stood before, so two of these scopes must not overlap.
    GetWorldServices().visual = nullptr;
    GetWorldServices().particles = nullptr;
}

MeshScope::MeshScope()
{
    // The geometry double goes in first and the pool comes last, and the destructor goes back in
    // the opposite order. Its body runs before the members are destroyed, so geometry still exists
    // while the pool is taken down.
    GeometryServices::Install(&geometry);
    CreateMemoryManagerAndPurgeCache(0, 0);
    CreateGeometryPool();
    heroFile = dir.Write("hero.geo", TestDoubles::GeometryFile(true));
}

MeshScope::~MeshScope()
{
    DestroyGeometryPool();
    DestroyMemoryManagerAndPurgeCache();
    GeometryServices::Install(nullptr);
}

// ---- The simulation double's fog records, followers and links ----

FogSettings* FakeSimulation::CreateFogSettings()
{
    // Raised here and lowered on delete, so a test can check that every fog made was also given
    // back.
    ++liveFogs;
    return reinterpret_cast<FogSettings*>(new FakeFog);
}

void FakeSimulation::DeleteFogSettings(FogSettings* fog)
{
    --liveFogs;
    delete reinterpret_cast<FakeFog*>(fog);
}

bool FakeSimulation::ReadFogProperty(FogSettings* fog, PropertyReader& reader)
{
    // The first key that reads is stored and ends the search. If none does, the fog is unchanged
    // and false is returned.
    static const char* const kKeys[] = {"f_f", "f_t", "f_bd", "f_ed"};
    for (const char* key : kKeys) {
        float value = 0.0f;
        if (reader.ReadKeyedFloat(key, &value)) {
            reinterpret_cast<FakeFog*>(fog)->values[key] = value;
            return true;
        }
    }
    return false;
}

void FakeSimulation::CopyFogToLevel(Level* level, const FogSettings* fog)
{
    // The map is sorted by key, so the lines come as f_bd, f_ed, f_f, f_t whatever order they were
    // read in, and a key never read has no line.
    for (const auto& [key, value] : reinterpret_cast<const FakeFog*>(fog)->values)
        fogLog.push_back(std::string("copy ") + key + " " + std::to_string(value));
    (void)level;
}

namespace {

FakeFollower* Follower(ActorPathFollower* follower)
{
    return reinterpret_cast<FakeFollower*>(follower);
}

const FakeFollower* Follower(const ActorPathFollower* follower)
{
    return reinterpret_cast<const FakeFollower*>(follower);
}

} // namespace

ActorPathFollower* FakeSimulation::CreatePathFollower()
{
    ++liveFollowers;
    return reinterpret_cast<ActorPathFollower*>(new FakeFollower);
}

void FakeSimulation::DeletePathFollower(ActorPathFollower* follower)
{
    --liveFollowers;
    delete Follower(follower);
}

bool FakeSimulation::IsPathFollowerProperty(PropertyReader& reader)
{
    // These must stay the same keys that ReadPathFollowerProperty reads, or an entry claimed here
    // would be refused there.
    return reader.IsKey("SlidesOnPath") || reader.IsKey("PathSpeed");
}

bool FakeSimulation::ReadPathFollowerProperty(ActorPathFollower* follower, PropertyReader& reader)
{
    int32_t value = 0;
    if (reader.ReadKeyedInt("SlidesOnPath", &value)) {
        Follower(follower)->sliding = value != 0;
        return true;
    }
    float speed = 0.0f;
    // The speed is accepted so that the entry counts as read, but its value is not kept.
    return reader.ReadKeyedFloat("PathSpeed", &speed);
}

bool FakeSimulation::IsNotSliding(const ActorPathFollower* follower)
{
    return !Follower(follower)->sliding;
}

void FakeSimulation::SetFollowerPath(ActorPathFollower* follower, Path* path)
{
    Follower(follower)->path = path;
}

void FakeSimulation::AttachFollower(ActorPathFollower* follower, Actor* actor)
{
    Follower(follower)->attachedTo = actor;
    // Counted as well as stored, so attaching again to the same actor can still be noticed.
    ++Follower(follower)->attachCount;
}

void FakeSimulation::UpdateFollower(ActorPathFollower* follower, Actor*, float dt, const Vec3* offset)
{
    FakeFollower* record = Follower(follower);
    // Moves the nodes as the test scripted them, once: nodes 0, 1, -1, -1 with 1, 2, -2, -2
    // waiting become 1, 2, -1, -1. The script is then reset, so the next update leaves them alone.
    // -2 means unchanged because -1 is itself a node value.
    for (int i = 0; i < 4; ++i) {
        if (record->afterUpdate[i] != -2)
            record->nodes[i] = record->afterUpdate[i];
        record->afterUpdate[i] = -2;
    }
    record->updates.push_back(dt);
    // Grows together with updates, so the same index speaks of the same call. Without an offset,
    // lastOffset keeps its earlier value.
    Follower(follower)->hadOffset.push_back(offset != nullptr);
    if (offset)
        Follower(follower)->lastOffset = *offset;
}

void FakeSimulation::PauseFollower(ActorPathFollower* follower)
{
    Follower(follower)->paused = true;
}

void FakeSimulation::ResumeFollower(ActorPathFollower* follower)
{
    Follower(follower)->paused = false;
}

int32_t FakeSimulation::GetFollowerNode(const ActorPathFollower* follower, FollowerNode which)
{
    // The enum value is used as an index, so it must lie within 0 to 3 and follow the order of
    // nodes.
    return Follower(follower)->nodes[int(which)];
}

bool FakeSimulation::FollowerNeedsAttaching(const ActorPathFollower* follower)
{
    return Follower(follower)->needsAttaching;
}

void FakeSimulation::SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs)
{
    Follower(follower)->needsAttaching = needs;
}

void FakeSimulation::SetFollowerTargetNode(ActorPathFollower* follower, int32_t node)
{
    Follower(follower)->targetNode = node;
}

int32_t FakeSimulation::GetFollowerFirstNode(const ActorPathFollower* follower)
{
    return Follower(follower)->path ? 0 : -1;
}

Path* FakeSimulation::FindPathById(Level*, int32_t pathId)
{
    // Looked up with find, so asking for an unknown id does not add an entry.
    auto found = pathsById.find(pathId);
    return found == pathsById.end() ? nullptr : found->second;
}

const char* FakeSimulation::GetPathName(const Path* path)
{
    // The text belongs to the pathInfo entry and is good only while that entry stands unchanged;
    // an unknown path has an empty name.
    auto found = pathInfo.find(path);
    return found == pathInfo.end() ? "" : found->second.name.c_str();
}

int32_t FakeSimulation::GetPathNodeCount(const Path* path)
{
    auto found = pathInfo.find(path);
    return found == pathInfo.end() ? 0 : found->second.nodeCount;
}

namespace {

std::string NameOrNone(const Actor* actor)
{
    return actor ? actor->GetName() : "none";
}

} // namespace

Path* FakeSimulation::FindPathByName(Level*, const char* name)
{
    // Case is ignored, and of two paths with the same name the first one met is returned. The cast
    // is needed because the keys are const pointers.
    for (const auto& [path, info] : pathInfo)
        if (CompareNoCase(info.name.c_str(), name) == 0)
            return const_cast<Path*>(path);
    return nullptr;
}

void FakeSimulation::CommandFollower(ActorPathFollower*, int32_t flags, int32_t node)
{
    motionCalls.push_back("Command " + std::to_string(flags) + " " + std::to_string(node));
}

int32_t FakeSimulation::GetFollowerLastNode(const ActorPathFollower* follower)
{
    Path* path = Follower(follower)->path;
    // A path of five nodes gives 4. One that pathInfo does not know counts zero nodes and gives
    // -1, the same as having no path.
    return path ? GetPathNodeCount(path) - 1 : -1;
}

void FakeSimulation::AddSpringActor(Actor* manager, Actor* actor, int32_t chain, float damping, float mass)
{
    // A manager the test has not put in springManagers is passed over without a line.
    if (springManagers.count(manager))
        motionCalls.push_back("Spring " + NameOrNone(manager) + " " + NameOrNone(actor) + " " + std::to_string(chain) +
                              " " + std::to_string(damping) + " " + std::to_string(mass));
}

void FakeSimulation::RegisterRegionActor(Actor* region, Actor* actor, bool first)
{
    motionCalls.push_back("Region " + NameOrNone(region) + " " + NameOrNone(actor) + " " + (first ? "1" : "0"));
}

void FakeSimulation::AddListedPortalActor(Level*, Actor* actor)
{
    motionCalls.push_back("ListPortal " + NameOrNone(actor));
}

void FakeSimulation::RemoveListedPortalActor(Level*, Actor* actor)
{
    motionCalls.push_back("UnlistPortal " + NameOrNone(actor));
}

Actor* FakeSimulation::GetActorLinkPartner(const ActorLink* link)
{
    return reinterpret_cast<const FakeLink*>(link)->partner;
}

void FakeSimulation::UpdateActorLink(ActorLink* link)
{
    ++reinterpret_cast<FakeLink*>(link)->updates;
}

void FakeSimulation::UnlinkActorLink(ActorLink* link)
{
    // Only marked, so a test can tell unlinking from deletion.
    reinterpret_cast<FakeLink*>(link)->unlinked = true;
}

void FakeSimulation::DeleteActorLink(ActorLink* link)
{
    --liveLinks;
    // Freed as a FakeLink, so the link must have been made with new as that type.
    delete reinterpret_cast<FakeLink*>(link);
}

} // namespace WorldTest
