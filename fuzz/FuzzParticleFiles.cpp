// Particle, emitter and effect records from any bytes, loose and in a pack:
// a load succeeds or fails (with its log line), every stored definition has
// a frame table, a grid side and an effect entry count that matches its
// entries, and nothing reads outside the input. An input that is a tree
// file is read as a pack ("\data\particle\a.parx", "a.emi", "a.eff"...);
// any other input is the text of every file the loader asks for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Definitions/ParticleResources.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "fuzz/FuzzSupport.h"

namespace {

class FuzzResources : public ParticleResources {
public:
    int32_t FindEffectIndex(uint32_t, uint32_t, uint32_t) override { return 1; }
    int32_t LoadTextureByName(const char*, int32_t) override { return ++loaded; }
    void ReleaseTexture(int32_t) override { --loaded; }
    AsyncResourceHandle* CreateMesh(const char*) override { return nullptr; }
    int32_t loaded = 0;
};

// Every other name exists, so each texture set stops after one texture.
int g_existsCalls = 0;
int Exists(const char* name)
{
    return name && ++g_existsCalls % 2 ? 1 : 0;
}

void Check(const ParticleLibrary& library, const ParticleLoader& loader, const char* name)
{
    const uint32_t id = NameHash::Compute(name);
    if (const ParticleDefinition* d = library.FindParticleDefinition(id)) {
        if (!d->m_frameTable || d->m_gridSide < 1 || d->m_gridSide > 16)
            std::abort();
        if (d->IsUsable() && !d->HasFlag(PDF_NOT_DRAWN) && !d->HasFlag(PDF_MESH)
            && (d->m_firstTexture < 0 || size_t(d->m_firstTexture) >= loader.TextureCount()))
            std::abort();
    }
    if (const EffectDefinition* e = library.FindEffectDefinition(id))
        if (e->m_entryCount != int32_t(e->m_entries.Count()) || e->m_entryCount < 1)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    if (!FrameScratch::IsInitialised())
        FrameScratch::Init(1 << 20);
    g_existsCalls = 0;
    Fuzz::DiskFile file = { nullptr, data, size };
    Fuzz::InstallMemoryDisk(&file, 1);
    g_fileHooks.Exists = &Exists;
    FuzzResources resources;
    SwooshLibrary swooshes;
    swooshes.Parse(data, int32_t(size > INT32_MAX ? INT32_MAX : size));
    {
        ParticleLibrary library;
        ParticleLoader loader(&resources);
        loader.SetSwooshLibrary(&swooshes);
        TreeFile pack;
        const char* names[] = { "a", "b", "c" };
        if (pack.FromMemory(data, size)) {
            loader.SetPack(&pack);
            for (const char* name : names) {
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
            loader.SetPack(nullptr);
        } else {
            const char* text = reinterpret_cast<const char*>(data);
            const int32_t length = int32_t(size > INT32_MAX ? INT32_MAX : size);
            loader.ReadParticleDefinition(library, text, length, "a");
            loader.ReadEmitterDefinition(library, text, length, "b");
            loader.ReadEffectDefinition(library, text, length, "c");
        }
        for (const char* name : names)
            Check(library, loader, name);
    }
    if (resources.loaded != 0)
        std::abort();
    Fuzz::RemoveMemoryDisk();
    return 0;
}
