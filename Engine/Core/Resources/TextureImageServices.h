#pragma once
// What the foundation needs of texture images and video memory: the images
// of the texture pool and the full-screen effects' shared render target.
// Implemented by rendering (TextureImage with Win32DX8_VRAM) and installed
// at start-up, before anything is loaded.
#include <cstddef>
#include <cstdint>

class TextureImage;  // rendering's texture image record

class TextureImageServices {
public:
    virtual ~TextureImageServices() = default;

    // Bytes of one image record (the texture pool allocates them).
    virtual size_t ImageRecordSize() const = 0;
    // An empty image naming the file, built in `memory`; the image keeps
    // its own copy of the name if it needs it later.
    virtual TextureImage* ConstructImage(void* memory, const char* fileName) = 0;
    // Win32DX8_VRAM::RegisterImage: the image gets its video-memory handle
    // and counts as loaded at once.
    virtual void RegisterImage(TextureImage* image) = 0;
    // Win32DX8_VRAM::ReleaseImage: the handle goes back, the image keeps -1.
    virtual void ReleaseImage(TextureImage* image) = 0;
    // TextureImage::Free, then the record's destruction; the memory stays
    // the caller's.
    virtual void FreeImage(TextureImage* image) = 0;
    // TextureImage::InitRenderTarget then Win32DX8_VRAM::UploadImage; the
    // target lives for the run.
    virtual TextureImage* CreateRenderTarget(int32_t formatIndex, int32_t width, int32_t height) = 0;

    // Null uninstalls.
    static void Install(TextureImageServices* services);
    static TextureImageServices* Installed();
};
