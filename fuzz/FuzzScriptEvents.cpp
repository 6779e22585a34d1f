// Script "Link" blocks read from any bytes (text, or binary after the
// signature of type or instance files) into the links of one actor of a
// small level ("owner" and "target" of a type with modes and hot points, a
// player, a path "walk" and a camera, with the game's particles and sound
// running on an in-memory disk), then every cause id raised on it and at a
// point, and the level run for twelve seconds, long enough for the seeds'
// delays, timers and lives to end: each event kind's Execute meets fuzzed
// keys and the actors it changes, its timed controllers run to their end,
// and nothing may crash, hang or leak. The game object is the game's, so
// its own event kinds are read and run as well as the engine's.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Save/SaveJob.h"
#include "App/Sound/SoundSystem.h"
#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/Particle/World/WorldParticleServices.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "fuzz/FuzzParticleSupport.h"
#include "fuzz/FuzzSoundSupport.h"
#include "fuzz/FuzzSupport.h"
#include "tools/ActorTypeWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/PropertyNode.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"
#include "tools/SwooshFileWriter.h"
#include "tools/WaveFileWriter.h"

namespace {

// The game object of the running game on no engine (nothing is drawn): its
// factories make the game's event kinds (the screen and front-end ones among
// them) before the engine's; the seeds' actors stay the engine's.
class FuzzGameScriptEvents : public KavanGame {
public:
    FuzzGameScriptEvents() : KavanGame(nullptr) {}
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override
    {
        if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
            return actor;
        return new Actor(name, typeKey, meshFile);
    }
};

constexpr const char* kType = "$/types/fuzz.atr";
constexpr float kStep = 0.2f;
constexpr int kFrames = 60;

using Disk = std::map<std::string, std::vector<uint8_t>>;

using Fuzz::Bytes;

// The type of "owner" and "target": the hot points, modes and variables
// the seeds' keys name. Its own link lists stay empty: the input's links
// are the owner's.
Tools::ActorTypeDescription FuzzType()
{
    using Tools::PropertyNode;
    Tools::ActorTypeDescription t;
    t.name = kType;
    t.code = "Object";
    t.hasVariables = true;
    t.variables = {PropertyNode::Float("Health", 50.0f), PropertyNode::Int("Counters", 3)};
    t.modes = {{"Walk", {{"walk.an", "", 1.0f, 1, 1.0f}}, {}}, {"Run", {{"run.an", "", 1.0f, 0, 1.0f}}, {}}};
    t.hasUserModes = true;
    t.userModes = {"Idle", "Attack"};
    t.hotPoints = {{"tip", 0, {0, 1, 1}}, {"Muzzle", 0, {0, 0.5f, 1}}, {"Hand", 0, {}}};
    return t;
}

// Built once the game's resolver is in place: the type, the effects the
// seeds spawn (a burst and a trail), the swoosh file, and a sound bank
// whose ids 1 and 2 are a static sample and a stream.
const Disk& Files()
{
    static Disk disk;
    if (!disk.empty())
        return disk;
    using Tools::ParticleFileWriter;
    disk[Fuzz::GameDiskKey(kType)] = Bytes(Tools::ActorTypeText({FuzzType()}));
    disk[Fuzz::GameDiskKey("$/types/corpus.atr")] = disk[Fuzz::GameDiskKey(kType)];
    disk[Fuzz::GameDiskKey("spark.eff")] = Bytes(ParticleFileWriter::Effect({{"a", "b"}}));
    disk[Fuzz::GameDiskKey("bolt.eff")] = Bytes(ParticleFileWriter::Effect({{"t", ""}}));
    disk[Fuzz::GameDiskKey("\\data\\particle\\a.parx")] = Bytes(ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    disk[Fuzz::GameDiskKey("\\data\\particle\\b.emi")] =
        Bytes(ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("a", true)));
    std::vector<std::string> trail = ParticleFileWriter::PartDefValues();
    trail[107] = "\"tube\"";
    disk[Fuzz::GameDiskKey("\\data\\particle\\t.parx")] = Bytes(ParticleFileWriter::PartDef(trail));
    Tools::SwooshFileWriter swooshes;
    swooshes.Swoosh("tube").Int("VERTS", 4).Float("SAMPLE_FPS", 30.0f).Float("TIME_END_SEG", 0.5f);
    disk[Fuzz::GameDiskKey("Data\\Swooshes\\Swooshes.swh")] = Bytes(swooshes.Text());
    const std::vector<uint8_t> wave =
        Tools::WaveFileWriter(1, 22050, 16).Samples16(Tools::WaveFileWriter::Tone(440, 22050, 2000, 4000)).Build();
    Tools::SoundBankWriter bank;
    for (uint16_t kind : {0, 0, 32})
        bank.Add(kind, 0);
    disk["sound.ad6"] = bank.Build();
    disk[Fuzz::SoundFileName(1, ".mdf")] = Tools::SampleFileWriter(0).WaveNumber(9).DataSize(uint32_t(wave.size())).Build();
    disk[Fuzz::SoundFileName(2, ".mdf")] = Tools::SampleFileWriter(32).WaveNumber(9).DataSize(uint32_t(wave.size())).Build();
    disk[Fuzz::SoundFileName(9, ".wav")] = wave;
    return disk;
}

int ExistsScriptEvents(const char* name)
{
    return name && Files().count(Fuzz::GameDiskKey(name)) ? 1 : 0;
}

Actor* PlaceScriptEvents(Level& level, const char* name, const Vec3& position, uint32_t category)
{
    Actor* actor = new Actor(name, "", "");
    actor->position = position;
    actor->category = category;
    level.AddActor(actor, nullptr);
    return actor;
}

Actor* PlaceTyped(Level& level, const char* name, const Vec3& position)
{
    Actor* actor = Level::CreateActorFromTypeFile(&level, name, kType);
    if (!actor)
        return PlaceScriptEvents(level, name, position, 0);
    actor->position = position;
    level.AddActor(actor, nullptr);
    return actor;
}

// A path of four nodes with stops, tension and bias, for the path events
// (its text written once, read into each input's level).
std::string PathText()
{
    Tools::PathDescription d;
    d.name = "walk";
    d.id = 3;
    d.type = "Closed";
    for (int i = 0; i < 4; ++i) {
        Tools::PathNodeDescription node;
        node.position = {float(i % 2) * 6.0f, 0.0f, float(i / 2) * 6.0f};
        node.time = 1.0f;
        node.stopTime = i == 1 ? 0.5f : 0.0f;
        node.extra = {Tools::PropertyNode::Float("Tension", 0.2f), Tools::PropertyNode::Float("Bias", -0.3f)};
        d.nodes.push_back(node);
    }
    return Tools::PropertyNode::DocumentText({Tools::PathObject(d)});
}

void AddPath(Level& level)
{
    static const std::string text = PathText();
    TextPropertyReader reader;
    if (!reader.OpenMemory(text.data(), int32_t(text.size())) || !reader.Next())
        return;
    if (Path* path = ReadPath(reader))
        level.paths.Add(path);
}

void ReadLinks(LinkList& list, PropertyReader& reader)
{
    int entries = 0;
    reader.Next();
    while (!reader.AtEnd() && entries++ < 100000) {
        if (reader.IsKey("Link"))
            list.Read(reader);
        else
            reader.Next();
    }
}

void RunScriptEvents(Game& game, Level& level, const uint8_t* data, int32_t length)
{
    Camera* camera = new Camera("camera", "", "");
    camera->SetUp();
    camera->view.SetViewport(0, 0, 640, 480);
    camera->Place(Vec3{0.0f, 2.0f, -20.0f}, Vec3{0.0f, 0.0f, 0.0f});
    level.AddActor(camera, nullptr);
    level.currentCamera = camera;
    AddPath(level);
    Actor* owner = PlaceTyped(level, "owner", Vec3{0.0f, 0.0f, 0.0f});
    Actor* target = PlaceTyped(level, "target", Vec3{3.0f, 0.0f, 4.0f});
    PlaceScriptEvents(level, "player", Vec3{-2.0f, 1.0f, 0.0f}, Actor::kCategoryPlayer);
    level.InitialiseAllActors();
    level.InitEffects();
    LinkList* links = owner->GetLinkList();
    if (!links)
        return;
    if (BinaryPropertyReader::HasSignature(data, length, 'r') || BinaryPropertyReader::HasSignature(data, length, 'i')) {
        BinaryPropertyReader reader;
        if (reader.Attach(data + BinaryPropertyReader::kSignatureSize, length - BinaryPropertyReader::kSignatureSize))
            ReadLinks(*links, reader);
    } else {
        TextPropertyReader reader;
        if (reader.OpenMemory(data, length))
            ReadLinks(*links, reader);
    }
    for (int32_t id = -2; id < 60; ++id) {
        // An event may destroy the owner: it stays in memory until the
        // level's delete list runs, which the updates below do.
        if (owner->deletePending)
            break;
        owner->FireCause(id, target->deletePending ? nullptr : target, nullptr);
        if (links->ShouldWalk(id))
            links->FireCauseAtPoint(id, &level, nullptr, nullptr);
    }
    // The game's frames: sound, the save device's polls, level requests and
    // the level with its particles.
    Platform::HeadlessBackend& backend = Fuzz::Headless();
    for (int frame = 0; frame < kFrames; ++frame) {
        backend.AdvanceClock(uint64_t(kStep * 1e9f));
        game.Update(kStep);
        game.Render();
    }
}

// A save-device job a "MemU." event started ends (and frees its record)
// only through the device's polls, which the game's update makes.
void FinishSaveJob(Game& game)
{
    SaveJob* unit = game.GetMemoryUnit();
    for (int poll = 0; unit && unit->Busy() && poll < 10000; ++poll)
        unit->Poll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    static Fuzz::FuzzParticleResources resources;
    static WorldParticleServices particles;
    particles.SetResources(&resources);
    // The game's widgets (messages, popups, the loading screen's texts).
    static GameScreenServices screen;
    GetWorldServices().screen = &screen;
    if (!TextQueue::IsInitialised())
        TextQueue::Init();
    {
        FuzzGameScriptEvents game;
        Fuzz::InstallSoundDisk(&Files());
        g_fileHooks.Exists = &ExistsScriptEvents;
        GetWorldServices().particles = &particles;
        if (SoundSystem* sound = game.GetSoundSystem())
            sound->Start("sound.ad6");
        Level* level = game.PushLevel(new Level("fuzz"), 0, 0);
        try {
            RunScriptEvents(game, *level, block.data(), length);
        } catch (const Platform::HeadlessExit&) {
        }
        FinishSaveJob(game);
    }
    GetWorldServices().particles = nullptr;
    GetWorldServices().screen = nullptr;
    TextQueue::Flush(0, true);
    Fuzz::RemoveSoundDisk();
    return 0;
}
