#pragma once
// What a texture name table needs of the material manager: dropping one
// reference of a texture slot. The material manager of the renderer
// (MaterialManager) implements it.
#include <cstdint>

class TextureReleaser {
public:
    virtual void ReleaseTexture(int32_t texture) = 0;

protected:
    ~TextureReleaser() = default;
};
