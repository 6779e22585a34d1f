/*
 * Builds a small level in a temporary data folder and loads it through the level's own instance
 * loader, so the events under test take the way from file to actor. At and OnDied make the link
 * blocks, Yard::Load writes them into a type file and an instance file and loads those, and Fire
 * then raises "Died" on an actor. The order is therefore construct, Load, Fire, and Step for
 * whatever takes time. YardGame makes the actors as NotingActor, which turns certain calls into
 * strings that tests can compare.
 */
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "tools/ActorTypeWriter.h"

using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;
using Tools::PropertyNode;

namespace EventKindsTest {

namespace {

std::string NameOf(const Actor* actor)
{
    // A null actor is noted as "none", since a std::string must not be built from a null pointer.
    return actor ? actor->GetName() : "none";
}

} // namespace

void NotingActor::OnHey(Actor* source, Actor* other, const char* text, float value)
{
    // Notes are plain strings with six decimals for floats, so 1.5 appears as "1.500000" and
    // expectations have to be spelled the same way.
    notes.push_back("Hey " + NameOf(source) + " " + NameOf(other) + " " + (text ? text : "null") + " " +
                    std::to_string(value));
}

int32_t NotingActor::OnImpulse(int32_t kind, float value)
{
    notes.push_back("Impulse " + std::to_string(kind) + " " + std::to_string(value));
    return 0;
}

Actor* YardGame::CreateActor(Level*, const char* name, const char* typeKey, const char* meshFile)
{
    // The check for an empty text is needed because find("") succeeds in any string and would
    // refuse every actor that has a type key.
    if (!refusedTypeKey.empty() && typeKey && std::string(typeKey).find(refusedTypeKey) != std::string::npos)
        return nullptr;
    return new NotingActor(name, typeKey, meshFile);
}

LinkEntry At(const std::string& kind, const std::string& actorName, std::vector<LinkKey> keys)
{
    LinkEntry entry{kind, {LinkKey::Int("eS", 21), LinkKey::Text("eA", actorName)}};
    // The event's own keys follow the two that select the actor.
    for (LinkKey& key : keys)
        entry.keys.push_back(std::move(key));
    return entry;
}

LinkBlock OnDied(std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = "Died";
    block.events = std::move(events);
    return block;
}

Yard::Yard(ScriptTest::Format form) : format(form)
{
    // Makes "$/" paths resolve inside the temporary folder, where Load writes its files.
    game.SetDataPath(dir.Path().c_str());
    level = game.PushLevel(new Level("yard"), 0, 0);
    dir.Write("meshes/hero.geo", TestDoubles::GeometryFile(true));
}

namespace {

Tools::InstanceActor Placed(const char* name, std::vector<float> position, std::vector<LinkBlock> links = {})
{
    Tools::InstanceActor actor;
    // Has to match the type name that Load writes.
    actor.type = "$/types/thing.atr";
    actor.properties = {PropertyNode::Text("Name", name), PropertyNode::Vector("Pos", position)};
    actor.links = std::move(links);
    return actor;
}

} // namespace

void Yard::Load(std::vector<LinkBlock> selfLinks, std::vector<LinkBlock> typeLinks,
                std::vector<Tools::InstanceActor> extraActors, std::vector<PropertyNode> objects)
{
    Tools::ActorTypeDescription type;
    type.name = "$/types/thing.atr";
    type.hasUserModes = true;
    type.userModes = {"Idle", "Walk"};
    type.modes = {Tools::TypeMode{"Idle", {{"anims\\idle.an", "", 1.0f, 1, 1.0f}}, {}},
                  Tools::TypeMode{"Walk", {{"anims\\walk.an", "", 1.0f, 0, 1.0f}}, {}}};
    type.links = std::move(typeLinks);
    type.hotPoints = {Tools::TypeHotPoint{"tip", 0, {0.0f, 2.0f, 0.0f}}};

    Tools::InstanceFileWriter instances;
    instances.Actor(Placed("self", {0, 0, 0}, std::move(selfLinks)));
    instances.Actor(Placed("target", {10, 0, 0}));
    instances.Actor(Placed("other", {0, 0, 10}));
    Tools::InstanceActor player = Placed("player", {0, 0, -10});
    // The category makes this actor the level's player; otherwise it is like the others.
    player.properties.push_back(PropertyNode::Int("Type", int32_t(Actor::kCategoryPlayer)));
    instances.Actor(player);
    for (const Tools::InstanceActor& extra : extraActors)
        instances.Actor(extra);
    for (const PropertyNode& object : objects)
        instances.Object(object);

    // Both branches write to the same two paths, so the loading below is the same for either
    // format.
    if (format == ScriptTest::Format::Text) {
        dir.Write("types/thing.atr", Tools::ActorTypeText({type}));
        dir.Write("levels/yard.ati", instances.Text());
    } else {
        dir.Write("types/thing.atr", Tools::ActorTypeBinary({type}));
        dir.Write("levels/yard.ati", instances.Binary());
    }
    level->LoadInstanceFile("$/levels/yard.ati", nullptr);
    level->InitialiseAllActors();
}

Actor* Yard::Get(const char* name) const
{
    return level->FindActorByName(name);
}

void Yard::Fire(const char* name, Actor* instigator)
{
    // A name that is not found fires nothing.
    if (Actor* actor = Get(name))
        actor->FireCause(CauseId::Died, instigator, nullptr);
}

WorldTest::FakeAnimatedMesh* Yard::GiveMesh(Actor* actor)
{
    actor->LoadMesh(kMeshFile, true);
    return WorldTest::FakeVisual::Mesh(actor->GetAnimator());
}

void Yard::Step(float dt)
{
    // Runs timed controllers alone; links between actors need their own update.
    level->ForEachActor([dt](Actor* actor) { actor->UpdateTimedControllers(dt); });
}

} // namespace EventKindsTest
