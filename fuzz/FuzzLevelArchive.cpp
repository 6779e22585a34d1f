// A whole level loaded from any bytes, as the game loads one: the input is
// a game description ("Game.txt") and, after the first NUL byte, a tree
// archive on an in-memory disk holding the level file, the actor types,
// their instance files and the precache list. The description is read with
// its "GoTo" chain, the archive mounted, and the first level listed loaded
// synchronously and then asynchronously; each level runs a few frames and
// is deleted. Property checked: every load ends (no loop, no unbounded
// recursion) and nothing is read outside its data, whatever the files hold.
// Inputs are larger than most targets' (deeply nested or cyclic data):
// run libFuzzer with -max_len=262144 or more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Text/StringPool.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "fuzz/FuzzSupport.h"

namespace {

class FuzzGameLevelArchive : public Game {
public:
    FuzzGameLevelArchive() : Game("Fuzz") {}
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

void RunLevelArchive(Level& level)
{
    for (int frame = 0; frame < 3; ++frame) {
        g_fileHooks.Service();
        level.Update(0.1f);
    }
    level.Render();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    Fuzz::DiskFile description{"c:\\fuzz\\Game.txt", nullptr, 0};
    Fuzz::DiskFile archive{"c:\\fuzz\\supertree0.tre", nullptr, 0};
    Fuzz::SplitAtNul(data, size, description, archive);
    description.name = "c:\\fuzz\\Game.txt";
    archive.name = "c:\\fuzz\\supertree0.tre";
    const Fuzz::DiskFile disk[] = {description, archive};
    Fuzz::InstallMemoryDisk(disk, 2);
    {
        FuzzGameLevelArchive game;
        game.SetInstallFolder("c:\\fuzz");
        game.LoadGame();
        FileSystem* files = game.GetFileSystem();
        if (files)
            files->Mount("c:\\fuzz\\supertree0.tre", 0);
        StringPool* levels = game.GetLevelList();
        std::string first = levels && levels->Count() > 0 ? levels->Get(1) : "";
        if (!first.empty()) {
            try {
                Level level(first.c_str());
                level.LoadSync(first.c_str());
                RunLevelArchive(level);
            } catch (const Platform::HeadlessExit&) {
                // A fatal load (an instance file the archive lacks) ends here.
            }
            try {
                Level level(first.c_str());
                level.StartAsyncLoad();
                RunLevelArchive(level);
            } catch (const Platform::HeadlessExit&) {
            }
        }
        if (files)
            files->UnmountAll();
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
