// Particle, emitter and effect records from any bytes, loose and in a pack:
// a load succeeds or fails (with its log line), every stored definition has
// a frame table, a grid side and an effect entry count that matches its
// entries, and nothing reads outside the input. An input that is a tree
// file is read as a pack ("\data\particle\a.parx", "a.emi", "a.eff"...);
// any other input is the text of every file the loader asks for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "fuzz/FuzzParticleSupport.h"
#include "fuzz/FuzzSupport.h"

namespace {

void CheckParticleFiles(const ParticleLibrary& library, const ParticleLoader& loader, const char* name)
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
    Fuzz::InstallParticleInput(data, size);
    Fuzz::FuzzParticleResources resources;
    SwooshLibrary swooshes;
    swooshes.Parse(data, int32_t(size > INT32_MAX ? INT32_MAX : size));
    {
        ParticleLibrary library;
        ParticleLoader loader(&resources);
        loader.SetSwooshLibrary(&swooshes);
        Fuzz::LoadParticleInput(library, loader, data, size);
        for (const char* name : { "a", "b", "c" })
            CheckParticleFiles(library, loader, name);
    }
    if (resources.loaded != 0)
        std::abort();
    Fuzz::RemoveMemoryDisk();
    return 0;
}
