#pragma once
// A post-process pass that scripts switch on and off; the registry calls its
// operations at fixed moments of a level's render (and never the named
// manager's Update, RenderA and RenderB): BeginCapture and then
// AfterBeginCapture before the scene, EndCapture and Render after the scene
// of every camera, AfterParticles and RenderLate after the particles.
#include <cstdint>

#include "Engine/Core/Managers/NamedManager.h"

class TextureImage;

class FullscreenEffect : public NamedManager {
public:
    // Makes sure the shared effect target exists.
    explicit FullscreenEffect(const char* name);

    virtual void BeginCapture();
    virtual void EndCapture();
    virtual void AfterParticles();
    virtual void Render();
    virtual void RenderLate();
    virtual void AfterBeginCapture();

    // The names the game's scripts and docs use for these moments.
    void AfterScene() { Render(); }
    void AfterOverlays() { RenderLate(); }
    void BeforeScene() { AfterBeginCapture(); }
};

// The 512 x 512 render target (format index 42) that every full-screen
// effect shares, made once per run through the installed texture image
// services; nothing happens while none are installed.
void CreateSharedEffectTarget();
TextureImage* GetSharedEffectTarget();
// The services that made the target are going (and take it with them): the
// next effect makes a new one.
void ForgetSharedEffectTarget();
