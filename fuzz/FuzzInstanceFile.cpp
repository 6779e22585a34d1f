// Actor instance files (text, or binary after 0x01 'a' 't' 'i') read into a
// level from any bytes: from memory, and as the level's instance file; the
// level then initialises, updates and draws its actors and is deleted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Sends one input into two separate levels by different routes, then runs both through the same
// exercise. The first route picks a binary or text reader by signature and hands it straight to
// the level; the second serves the raw bytes from a memory disk and loads them by file name. The
// game object outlives both levels.
class FuzzGameInstanceFile : public Game {
public:
    FuzzGameInstanceFile() : Game("Fuzz") {}
    const char* GetGameName() override { return "Fuzz"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override
    {
        if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
            return actor;
        // A type the engine factory returns null for still becomes a plain Actor, so the caller
        // gets an object either way.
        return new Actor(name, typeKey, meshFile);
    }
};

void Exercise(Level& level)
{
    level.InitialiseAllActors();
    for (int frame = 0; frame < 3; ++frame)
        level.Update(0.1f);
    level.Render();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    std::vector<uint8_t> block(data, data + size);
    // The readers take a signed 32-bit length, so a larger size is capped rather than wrapped by
    // the cast.
    const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size);
    FuzzGameInstanceFile game;
    {
        Level level("fuzz");
        try {
            if (BinaryPropertyReader::HasSignature(block.data(), length, 'i')) {
                BinaryPropertyReader reader;
                // Skips the four signature bytes: a 20-byte input leaves 16 to read.
                if (reader.Attach(block.data() + 4, length - 4))
                    level.ReadLevelObjects(reader, nullptr);
            } else {
                TextPropertyReader reader;
                if (reader.OpenMemory(block.data(), length))
                    level.ReadLevelObjects(reader, nullptr);
            }
        } catch (const Platform::HeadlessExit&) {
        }
        // Also reached after a HeadlessExit, so a partly read level is exercised too.
        Exercise(level);
    }
    Fuzz::InstallMemoryDisk(data, size);
    {
        Level level("fuzz");
        try {
            level.LoadInstanceFile("fuzz.tre", nullptr);
        } catch (const Platform::HeadlessExit&) {
        }
        Exercise(level);
    }
    // The second level is already destroyed here, so the disk stays installed for its whole life.
    Fuzz::RemoveMemoryDisk();
    return 0;
}
