#pragma once
// A full-screen effect that redirects the level's scene into the shared
// effect target: while on and with nothing attached, the first BeginCapture
// of a frame remembers the engine's render target and makes the shared one
// current, AfterBeginCapture clears it, and the EndCapture that closes the
// nesting puts the remembered target back. With objects attached the count
// still runs but the target is left alone.
#include <cstdint>

#include "Engine/Core/Managers/FullscreenEffect.h"

class TextureImage;

class CaptureFullscreenEffect : public FullscreenEffect {
public:
    explicit CaptureFullscreenEffect(const char* name) : FullscreenEffect(name) {}

    void BeginCapture() override;
    void AfterBeginCapture() override;
    void EndCapture() override;

    int32_t GetCaptureCount() const { return m_captureCount; }
    // The render target of the last capture (none before the first).
    TextureImage* GetSavedTarget() const { return m_savedTarget; }

    // The image's size: its first level's when it has a chain of levels.
    static void TargetSize(const TextureImage* image, int32_t* width, int32_t* height);
    // Bytes red, green, blue, alpha of a colour of floats 0 to 1 (truncated).
    static uint32_t PackColour(float red, float green, float blue, uint32_t alpha);

protected:
    // Set for good by effects that never capture.
    bool m_captureBlocked = false;
    int32_t m_captureCount = 0;
    TextureImage* m_savedTarget = nullptr;
};
