#pragma once
// The render texture of a material ("<rendertarget>"): one 512 x 256 image
// registered with video memory as a render target with its own depth
// surface; bound at a phase of a controller when it has several frames
// (TextureRef::BindAtPhase).
#include "Shared/System/TextureRef.h"

class RenderTargetRef_DX9 : public TextureRef {
public:
    using TextureRef::TextureRef;
};
