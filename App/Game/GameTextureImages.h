#pragma once
// The foundation's texture images: the texture pool's records are
// TextureImages registered with video memory by their file name (a copy of
// the name follows each record), and render targets such as the full-screen
// effects' shared one are TextureImages with a node of their own, kept for
// the run.
#include <memory>
#include <vector>

#include "Engine/Core/Resources/TextureImageServices.h"

class Win32DX8_Engine;
class Win32DX8_VRAM;

class GameTextureImages : public TextureImageServices {
public:
    // The longest file name kept (video memory keeps as many characters).
    static constexpr size_t kNameBytes = 512;

    explicit GameTextureImages(Win32DX8_Engine& engine);
    ~GameTextureImages() override;
    GameTextureImages(const GameTextureImages&) = delete;
    GameTextureImages& operator=(const GameTextureImages&) = delete;

    size_t ImageRecordSize() const override;
    TextureImage* ConstructImage(void* memory, const char* fileName) override;
    void RegisterImage(TextureImage* image) override;
    void ReleaseImage(TextureImage* image) override;
    void FreeImage(TextureImage* image) override;
    TextureImage* CreateRenderTarget(int32_t formatIndex, int32_t width, int32_t height) override;
    // Gives the render targets back to video memory (before it is cleared).
    void ReleaseRenderTargets();

private:
    Win32DX8_VRAM* Memory() const;

    Win32DX8_Engine& m_engine;
    std::vector<std::unique_ptr<TextureImage>> m_targets;
};
