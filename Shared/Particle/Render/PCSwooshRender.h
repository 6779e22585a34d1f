#pragma once
// Draws the trails' segments of a frame as textured, vertex-coloured
// triangles through the engine's immediate-mode drawing, in world space;
// nothing is kept on the device.
#include <cstdint>

class SwooshRenderList;
class Win32DX8_Draw;
class Win32DX8_Engine;
struct SwooshRenderItem;

class PCSwooshRender {
public:
    // Draws through that engine's drawing (null: the running engine's).
    explicit PCSwooshRender(Win32DX8_Engine* engine = nullptr) : m_engine(engine) {}

    // Each item binds its trail's current frame texture (looked up again
    // only when the frame changed), then draws.
    void DrawList(const SwooshRenderList& list);
    // Leaves culling clockwise, as single-sided draws expect of the cache.
    void DrawItem(const SwooshRenderItem& item);

private:
    Win32DX8_Draw* Drawing() const;

    Win32DX8_Engine* m_engine;
};
