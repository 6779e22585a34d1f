// The animated texture reader over untrusted bytes: an "ATXT" file gives a
// texture of at most 1,023 frames with one frame reference at most per frame
// and a controller, or is refused (a missing frame or a list that does not
// fit its chunk) without a texture left in its slot.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/TextureRef.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    // The name rules add "x" to the file of an animated texture.
    const Fuzz::DiskFile files[] = {{"fuzz.atlx", data, size}};
    Fuzz::InstallMemoryDisk(files, 1);
    {
        MaterialManager_DX9* manager = Fuzz::MaterialManager();
        int32_t slot = -1;
        try {
            slot = manager->LoadTextureSlot("fuzz.atl", nullptr, 1);
            if (slot >= 0) {
                // The reference a loader takes (as LoadTexture does), so
                // that the release below deletes it.
                manager->AddTextureRef(slot);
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
