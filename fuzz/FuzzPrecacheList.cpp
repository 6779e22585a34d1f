// Precache lists (".pcl") run on a level from any bytes: the input is the
// list's text, a NUL byte, then the bytes of every other file the list
// names (its packs, its companion archive, the files it loads). The
// particle definitions it names are read by the game's particle service.
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Text/String.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/Particle/Definitions/ParticleResources.h"
#include "Shared/Particle/World/WorldParticleServices.h"
#include "Shared/World/Core/Game/PrecacheList.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "fuzz/FuzzSupport.h"

namespace {

class FuzzGamePrecacheList : public Game {
public:
    FuzzGamePrecacheList() : Game("Fuzz") {}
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

// Textures and meshes as the renderer would give them: every texture loads.
class FuzzParticleResources : public ParticleResources {
public:
    int32_t FindEffectIndex(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t LoadTextureByName(const char*, int32_t) override { return ++textures; }
    void ReleaseTexture(int32_t) override {}
    AsyncResourceHandle* CreateMesh(const char*) override { return nullptr; }
    int32_t textures = 0;
};

// Every name is on the disk (the rest of the input stands for them all),
// but of a numbered texture set only the first three frames: the loader
// counts frames until one is missing. A frame's three digits stand before
// the extension, or at the end of a name without one.
int Exists(const char* name)
{
    if (!name)
        return 0;
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    const char* dot = std::strrchr(base, '.');
    const char* end = dot ? dot : base + std::strlen(base);
    if (end - base >= 3 && std::isdigit(static_cast<unsigned char>(end[-1]))
        && std::isdigit(static_cast<unsigned char>(end[-2])) && std::isdigit(static_cast<unsigned char>(end[-3])))
        return std::atoi(end - 3) <= 3 ? 1 : 0;
    return 1;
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
    // The game's particle service: the level's loader reads the packs and
    // files for real.
    FuzzParticleResources resources;
    WorldParticleServices particles;
    particles.SetResources(&resources);
    GetWorldServices().particles = &particles;
    {
        FuzzGamePrecacheList game;
        String resolved(ResolveGamePath("list.pcl"));
        files[0].name = resolved.CStr();
        Level level("fuzz");
        const char* paths[] = {"list.pcl", "list.pcl"};
        try {
            if (level.precacheRunner)
                level.precacheRunner->Run(paths, 2);
        } catch (const Platform::HeadlessExit&) {
        }
        particles.ResetLevel(&level);
        files[0].name = "list.pcl";
    }
    GetWorldServices().particles = nullptr;
    Fuzz::RemoveMemoryDisk();
    return 0;
}
