#pragma once
// A render-target texture an effect makes for itself when it is given none:
// described with its format row and size and uploaded through the engine's
// video memory (kept in system memory only while there is no engine), and
// released from video memory when the effect goes.
#include <cstdint>

class TextureImage;

class EffectRenderTarget {
public:
    EffectRenderTarget() = default;
    ~EffectRenderTarget();
    EffectRenderTarget(const EffectRenderTarget&) = delete;
    EffectRenderTarget& operator=(const EffectRenderTarget&) = delete;

    // Makes the image once; later calls return the same one.
    TextureImage* Create(int32_t formatIndex, int32_t width, int32_t height);
    TextureImage* Image() const { return m_image; }

private:
    TextureImage* m_image = nullptr;
    bool m_uploaded = false;
};
