// The animated texture reader over untrusted bytes: an "ATXT" file gives a
// texture of at most 1,023 frames with one frame reference at most per frame
// and a controller, or is refused (a missing frame or a list that does not
// fit its chunk) without a texture left in its slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/TextureRef.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Made once: a new manager clears its tables of 819,200 material slots, which
// took most of the time of an input. An input's texture is released after
// it; a manager left holding anything is made anew.
MaterialManager_DX9* Manager()
{
    static std::unique_ptr<MaterialManager_DX9> manager;
    if (!manager || manager->MaterialCount() != 0 || manager->TextureCount() != 0) {
        manager.reset();
        manager = std::make_unique<MaterialManager_DX9>(nullptr, false);
    }
    return manager.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    // The name rules add "x" to the file of an animated texture.
    const Fuzz::DiskFile files[] = {{"fuzz.atlx", data, size}};
    Fuzz::InstallMemoryDisk(files, 1);
    {
        MaterialManager_DX9* manager = Manager();
        int32_t slot = -1;
        try {
            slot = manager->LoadTextureSlot("fuzz.atl", nullptr, 1);
            if (slot >= 0) {
                const TextureRef* texture = manager->GetTexture(slot);
                if (!texture || !texture->animation || texture->FrameCount() > TextureRef::kMaxFrames ||
                    int32_t(texture->frames.Count()) > texture->FrameCount())
                    std::abort();
                volatile float phase = texture->animation->GetPhase(1.5f);
                (void)phase;
            } else if (manager->TextureCount() != 0) {
                std::abort();
            }
        } catch (const Platform::HeadlessExit&) {
        }
        if (slot >= 0)
            manager->ReleaseTextureRef(slot);
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
