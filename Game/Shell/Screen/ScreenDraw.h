#pragma once
// The engine's immediate drawing as the screen layer uses it: the mode word,
// the engine's current camera and the screen's size. Each call does nothing
// (or answers 0) without an engine or its drawing, so the layer also runs
// in tools and tests that have no device.
#include <cstdint>

class CameraView;
class Win32DX8_Draw;
class Win32DX8_Engine;

class ScreenDraw {
public:
    static Win32DX8_Engine* Engine();
    static Win32DX8_Draw* Drawing();
    static void SetMode(uint32_t mode);
    static void SetCamera(const CameraView& view);
    // The engine's current camera, null without an engine.
    static CameraView* CurrentCamera();
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();
};
