// The material readers over untrusted bytes: a mesh file's material section
// loads with at most four passes of at most four stages per material, and
// every stage names no texture or an occupied texture slot; a broken chunk
// is refused with a log line and its fields keep their defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    std::vector<uint8_t> block(data, data + size);
    MaterialManager_DX9* manager = Fuzz::MaterialManager();
    MaterialList list;
    try {
        Iff file;
        if (file.openMemory("fuzz", block.data(), block.size()) && file.seekForm("MESH", 0)) {
            Vector<AnimationController*> animations;
            manager->LoadMeshMaterials(file, &list, nullptr, nullptr, 1, &animations);
            if (animations.Count() != list.Count())
                std::abort();
            for (const MaterialRecord& record : list) {
                const Material* m = manager->GetMaterial(record.material);
                if (!m)
                    continue;
                if (m->passCount < 0 || m->passCount > Material::kMaxPasses || !(m->flags & Material::Ready))
                    std::abort();
                for (int32_t p = 0; p < m->passCount; ++p) {
                    const RenderPass* pass = m->passes[p];
                    if (!pass || pass->stageCount < 0 || pass->stageCount > RenderPass::kMaxStages)
                        std::abort();
                    for (int32_t s = 0; s < pass->stageCount; ++s) {
                        const int32_t t = pass->stages[s].texture;
                        if (t != -1 && !manager->GetTexture(t))
                            std::abort();
                    }
                }
            }
            for (AnimationController* c : animations)
                delete c;
        }
    } catch (const Platform::HeadlessExit&) {
    }
    for (const MaterialRecord& record : list)
        manager->ReleaseMaterial(record.material);
    // No frame passes here: a grace of two purges what was released now.
    manager->PurgeReleasedMaterials(2);
    return 0;
}
