/*
 * Makes one render-target image on first request, uploads it if the engine's video memory is
 * there, and undoes both on destruction.
 */
#include "Shared/System/Effects/EffectRenderTarget.h"

#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Shared/System/TextureImage.h"

namespace {

Win32DX8_VRAM* VideoMemory()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_VRAM*>(engine->VideoMemory()) : nullptr;
}

} // namespace

EffectRenderTarget::~EffectRenderTarget()
{
    if (!m_image)
        return;
    // Video memory lets go of the image before it is freed, and only if it was handed over.
    if (m_uploaded)
        if (Win32DX8_VRAM* vram = VideoMemory())
            vram->ReleaseImage(m_image);
    m_image->Free();
    delete m_image;
}

TextureImage* EffectRenderTarget::Create(int32_t formatIndex, int32_t width, int32_t height)
{
    // A later call's format and size are ignored.
    if (m_image)
        return m_image;
    m_image = new TextureImage;
    m_image->InitRenderTarget(formatIndex, width, height);
    if (Win32DX8_VRAM* vram = VideoMemory()) {
        vram->CreateRenderTarget(m_image, false);
        m_uploaded = true;
    }
    return m_image;
}
