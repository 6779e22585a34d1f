// Precache lists (".pcl") run on a level from any bytes: the input is the
// list's text, a NUL byte, then the bytes of every other file the list
// names (its packs, its companion archive, the files it loads).
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Text/String.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Game/PrecacheList.h"
#include "Shared/World/Core/Services/WorldServices.h"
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

// A particle loader that reads every byte it is handed.
class FuzzParticles : public ParticleServices {
public:
    Particle* SpawnEffect(Level*, const char*, const EffectSpawnRequest&) override { return nullptr; }
    uint32_t GetFlags(Particle*) override { return 0; }
    void Kill(Particle*) override {}
    void SetHidden(Particle*, bool) override {}
    void Release(Particle*, bool) override {}
    void StopMotion(Particle*) override {}
    void MakeFree(Particle*) override {}
    Vec3 GetPosition(Particle*) override { return Vec3{0.0f, 0.0f, 0.0f}; }
    Actor* GetOwner(Particle*) override { return nullptr; }
    int32_t LoadDefinitionFile(Level*, int32_t kind, const char* file, const char* name) override
    {
        return kind + (file && name ? 1 : 0);
    }
    int32_t ReadDefinition(Level*, int32_t, const void* data, int32_t size, const char*) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (int32_t i = 0; i < size; ++i)
            sum += bytes[i];
        return 1;
    }
    void SetCurrentPack(Level*, TreeFile* pack) override { current = pack; }

    uint32_t sum = 0;
    TreeFile* current = nullptr;
};

// Every name is on the disk (the rest of the input stands for them all).
int Exists(const char* name)
{
    return name ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    Fuzz::DiskFile files[2] = {{"list.pcl", nullptr, 0}, {nullptr, nullptr, 0}};
    Fuzz::SplitAtNul(data, size, files[0], files[1]);
    Fuzz::InstallMemoryDisk(files, 2);
    g_fileHooks.Exists = &Exists;
    FuzzParticles particles;
    GetWorldServices().particles = &particles;
    {
        FuzzGame game;
        String resolved(ResolveGamePath("list.pcl"));
        files[0].name = resolved.CStr();
        Level level("fuzz");
        const char* paths[] = {"list.pcl", "list.pcl"};
        try {
            if (level.precacheRunner)
                level.precacheRunner->Run(paths, 2);
        } catch (const Platform::HeadlessExit&) {
        }
        files[0].name = "list.pcl";
    }
    GetWorldServices().particles = nullptr;
    Fuzz::RemoveMemoryDisk();
    return 0;
}
