#pragma once
// A post-process pass that scripts switch on and off; its hooks run around
// the scene and the overlays of every rendered level view.
#include "Engine/Core/Managers/NamedManager.h"

class TextureImage;

class FullscreenEffect : public NamedManager {
public:
    // Makes sure the shared effect target exists.
    explicit FullscreenEffect(const char* name);

    virtual void AfterScene();
    virtual void AfterOverlays();
    virtual void BeforeScene();
};

// The 512 x 512 render target (format index 42) that every full-screen
// effect shares, made once per run through the installed texture image
// services; nothing happens while none are installed.
void CreateSharedEffectTarget();
TextureImage* GetSharedEffectTarget();
