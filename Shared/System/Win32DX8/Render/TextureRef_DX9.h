#pragma once
// The Direct3D 9 texture reference: binding always goes through frame
// selection, so a single frame (or 512 and more) binds frame 0.
#include "Shared/System/TextureRef.h"

class TextureRef_DX9 : public TextureRef {
public:
    using TextureRef::TextureRef;

    void Bind(int32_t stage, float time, AnimationController* controller, bool blendNext) override;
};
