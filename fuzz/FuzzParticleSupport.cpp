/*
 * Sets up a run over one input in two steps: first the process-wide state (platform, log, scratch
 * memory, file hooks), then the parsing of the same bytes into a library. Install comes first,
 * because the loader's file lookups go through those hooks.
 */
#include "fuzz/FuzzParticleSupport.h"

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "fuzz/FuzzSupport.h"

namespace Fuzz {

namespace {

DiskFile g_file;
int g_existsCalls = 0;

// Odd calls answer 1 and even calls 0, so two probes in a row give yes, then no; a null name gets
// 0 and leaves the count alone.
int Exists(const char* name)
{
    return name && ++g_existsCalls % 2 ? 1 : 0;
}

} // namespace

void InstallParticleInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    QuietLog();
    // Scratch memory outlives a run, so only the first input allocates it.
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    // Restarting the count makes an input's answers independent of earlier runs.
    g_existsCalls = 0;
    // Holds the caller's pointer, not a copy.
    g_file = DiskFile { nullptr, data, size };
    InstallMemoryDisk(&g_file, 1);
    g_fileHooks.Exists = &Exists;
}

void LoadParticleInput(ParticleLibrary& library, ParticleLoader& loader, const uint8_t* data, size_t size)
{
    TreeFile pack;
    if (pack.FromMemory(data, size)) {
        loader.SetPack(&pack);
        for (const char* name : { "a", "b", "c" }) {
            String base("\\data\\particle\\");
            base.Append(name);
            String particle(base);
            particle.Append(".parx");
            String emitter(base);
            emitter.Append(".emi");
            String effect(base);
            effect.Append(".eff");
            loader.LoadEffectFile(library, effect, name);
            loader.LoadEmitterFile(library, emitter, name);
            loader.LoadParticleFile(library, particle, name);
        }
        // The pack is a local, so the loader must let go of it before this block ends.
        loader.SetPack(nullptr);
    } else {
        const char* text = reinterpret_cast<const char*>(data);
        const int32_t length = int32_t(size > INT32_MAX ? INT32_MAX : size);
        loader.ReadParticleDefinition(library, text, length, "a");
        loader.ReadEmitterDefinition(library, text, length, "b");
        loader.ReadEffectDefinition(library, text, length, "c");
    }
}

} // namespace Fuzz
