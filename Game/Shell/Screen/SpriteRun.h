#pragma once
// A run of screen sprites drawn one after another with nothing else drawn
// between them (a holder's list): the sprites' draw mode and the device
// states of their rectangles are set once, before the first picture, and the
// usual mode and the engine's camera are given back once, when the run ends,
// instead of around every picture. Each picture still meets the same device
// states, so what is drawn is the same. A run opened while another is open
// leaves the work to the outer one.
class CameraView;
class Win32DX8_Draw;
class Win32DX8_VRAM;

class SpriteRun {
public:
    SpriteRun();
    // Gives back what the run changed: the usual mode, then the camera.
    ~SpriteRun();
    SpriteRun(const SpriteRun&) = delete;
    SpriteRun& operator=(const SpriteRun&) = delete;

    // The open run, null outside one.
    static SpriteRun* Current();

    // The sprites' mode, set on the first call of the run only.
    void UseSpriteMode();
    // The whole screen as the engine's camera, set on the first call after
    // the run began or after UseViewCamera; `current` is the camera it stands
    // in for.
    void UseWholeScreen(const CameraView& current);
    // The camera the run began with, when the whole screen stands in for it.
    void UseViewCamera();

    // The engine's drawing and video memory, null without them.
    Win32DX8_Draw* Drawing() const { return m_draw; }
    Win32DX8_VRAM* VideoMemory() const { return m_memory; }

private:
    bool m_outer = false;
    bool m_spriteMode = false;
    Win32DX8_Draw* m_draw = nullptr;
    Win32DX8_VRAM* m_memory = nullptr;
};
