// Script "Link" blocks read from any bytes (text, or binary after the
// signature of type or instance files) into the links of one actor of a
// small level of real actors ("owner", "target" and a player), then every
// cause id raised on it and at a point, and the level run for a few
// updates: each event kind's Execute meets fuzzed keys and the actors it
// changes, its timed controllers run on, and nothing may crash, hang or
// leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "App/Save/SaveJob.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "fuzz/FuzzSupport.h"

namespace {

class FuzzGame : public Game {
public:
    FuzzGame() : Game("Fuzz") {}
    const char* GetGameName() override { return "Fuzz"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override
    {
        if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
            return actor;
        return new Actor(name, typeKey, meshFile);
    }
};

Actor* Place(Level& level, const char* name, const Vec3& position, uint32_t category)
{
    Actor* actor = new Actor(name, "", "");
    actor->position = position;
    actor->category = category;
    level.AddActor(actor, nullptr);
    return actor;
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

void Run(Level& level, const uint8_t* data, int32_t length)
{
    Actor* owner = Place(level, "owner", Vec3{0.0f, 0.0f, 0.0f}, 0);
    Actor* target = Place(level, "target", Vec3{3.0f, 0.0f, 4.0f}, 0);
    Place(level, "player", Vec3{-2.0f, 1.0f, 0.0f}, Actor::kCategoryPlayer);
    level.InitialiseAllActors();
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
    for (int frame = 0; frame < 5; ++frame)
        level.Update(0.25f);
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
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    FuzzGame game;
    Level* level = game.PushLevel(new Level("fuzz"), 0, 0);
    try {
        Run(*level, block.data(), length);
    } catch (const Platform::HeadlessExit&) {
    }
    FinishSaveJob(game);
    return 0;
}
