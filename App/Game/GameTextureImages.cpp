/*
 * Builds texture records in memory supplied by the caller, and render targets that it owns itself,
 * and tells video memory about both. A pool record goes through ImageRecordSize, ConstructImage
 * and RegisterImage, then ReleaseImage and FreeImage. The engine must outlive this object, because
 * the destructor still asks it for video memory.
 */
#include "App/Game/GameTextureImages.h"

#include <cstring>
#include <new>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Shared/System/TextureImage.h"

GameTextureImages::GameTextureImages(Win32DX8_Engine& engine) : m_engine(engine) {}

GameTextureImages::~GameTextureImages()
{
    ReleaseRenderTargets();
}

Win32DX8_VRAM* GameTextureImages::Memory() const
{
    // Looked up on each call, so a replaced or absent video memory is noticed.
    return dynamic_cast<Win32DX8_VRAM*>(m_engine.VideoMemory());
}

size_t GameTextureImages::ImageRecordSize() const
{
    return sizeof(TextureImage) + kNameBytes;
}

TextureImage* GameTextureImages::ConstructImage(void* memory, const char* fileName)
{
    auto* image = new (memory) TextureImage;
    char* name = static_cast<char*>(memory) + sizeof(TextureImage);
    // At most 511 characters are kept, so a name of 600 loses its last 89; a null name becomes an
    // empty one. The memory must hold ImageRecordSize() bytes.
    std::strncpy(name, fileName ? fileName : "", kNameBytes - 1);
    name[kNameBytes - 1] = '\0';
    // The name points into the same block, so the record must not be moved by copying its bytes.
    image->name = name;
    return image;
}

void GameTextureImages::RegisterImage(TextureImage* image)
{
    if (Win32DX8_VRAM* memory = Memory())
        memory->RegisterImage(image);
}

void GameTextureImages::ReleaseImage(TextureImage* image)
{
    if (Win32DX8_VRAM* memory = Memory())
        memory->ReleaseImage(image);
    else if (image)
        image->videoHandle = -1;
}

void GameTextureImages::FreeImage(TextureImage* image)
{
    if (!image)
        return;
    image->Free();
    // The record was built in place, so only its destructor runs; the memory stays the caller's.
    // Render targets must not come here, since m_targets deletes them.
    image->~TextureImage();
}

TextureImage* GameTextureImages::CreateRenderTarget(int32_t formatIndex, int32_t width, int32_t height)
{
    auto image = std::make_unique<TextureImage>();
    image->InitRenderTarget(formatIndex, width, height);
    if (Win32DX8_VRAM* memory = Memory())
        memory->CreateRenderTarget(image.get(), false);
    m_targets.push_back(std::move(image));
    // The pointer stays good when the vector grows, as only the unique_ptr moves, but it ends with
    // ReleaseRenderTargets.
    return m_targets.back().get();
}

void GameTextureImages::ReleaseRenderTargets()
{
    Win32DX8_VRAM* memory = Memory();
    for (auto& target : m_targets) {
        // The full-screen effects' shared target is one of ours: the next
        // images (another device, another game) make their own.
        if (target.get() == GetSharedEffectTarget())
            ForgetSharedEffectTarget();
        if (memory)
            memory->ReleaseImage(target.get());
    }
    // The images die here, so video memory and the shared effect target must have let go of them
    // first.
    m_targets.clear();
}
