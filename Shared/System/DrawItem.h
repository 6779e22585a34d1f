#pragma once
// The per-frame record that meshes fill through the material manager; the
// manager chains the items by material and sort key and draws them when the
// draw list is flushed.
#include <cstdint>

class AnimationController;
struct DrawGeometry;
class Matrix;

struct DrawItem {
    enum Flags : uint32_t {
        Blended = 0x2,
        DepthTest = 0x4,
        Rebind = 0x8,
        FromMesh = 0x10,
    };
    using Callback = void (*)(uintptr_t user, uintptr_t argument);

    DrawItem* next = nullptr;
    uint32_t flags = 0;
    uint32_t word = 0;
    int16_t sortKey = 0;
    const DrawGeometry* geometry = nullptr;
    float time = 0.0f;
    AnimationController* controller = nullptr;
    float alpha = 1.0f;
    const void* ambientPointer = nullptr;
    uint32_t ambientWord = 0;
    uint32_t words[2] = {0, 0};
    Callback callback = nullptr;
    uintptr_t user = 0;
    uintptr_t argument = 0;
    uint32_t lastWord = 0;
    int16_t matrix = -1;
    uint8_t matrixCount = 0;
    int8_t litSelector = -1;
    const Matrix* extraMatrices[3] = {nullptr, nullptr, nullptr};
};
