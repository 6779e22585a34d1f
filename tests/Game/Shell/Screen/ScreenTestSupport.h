#pragma once
// The screen layer on the headless backend: the engine with its immediate
// drawing on a capturing device that notes, for every draw, the draw mode
// and viewport in force, the vertices and whether a texture was bound; the
// 2D text layer drawing through it; a material manager of recording doubles
// (every image 64 x 32); and the game object with a level on its stack for
// the widgets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Win32DX8/EngineParts.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Shared/System/MaterialTestSupport.h"
#include "Support/CapturingDevice.h"
#include "Support/TempDir.h"
#include "tools/PropertyNode.h"

class Actor;
class Font;
class KavanGame;
class Level;
class Win32DX8_Draw;
namespace Platform {
class HeadlessBackend;
}

namespace ScreenTest {

struct Drawn {
    uint32_t mode;
    D3DVIEWPORT9 viewport;
    D3DPRIMITIVETYPE type;
    UINT primitives;
    std::vector<float> xy;         // x, y of each vertex
    std::vector<uint32_t> colours;  // ARGB of each vertex
    std::vector<float> uv;          // u, v of each vertex
    bool textured;
    // Every render state, then stage 0's states, then the vertex format.
    std::vector<DWORD> states;
    float X(size_t vertex) const { return xy[vertex * 2]; }
    float Y(size_t vertex) const { return xy[vertex * 2 + 1]; }
};

class ScreenDevice : public TestSupport::CapturingDevice {
public:
    Win32DX8_Draw* draw = nullptr;
    std::vector<Drawn> drawn;

protected:
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override;
};

// The program's draw call of the texts.
class ForwardingTextDrawing : public TextDrawing {
public:
    explicit ForwardingTextDrawing(Win32DX8_Draw*& draw) : m_draw(draw) {}
    void DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours, const float* uvs) override;
    int32_t batches = 0;

private:
    Win32DX8_Draw*& m_draw;
};

// Property entries written as text or binary and offered one by one to the
// actor's reader: the keys it refused.
enum class Form { Text, Binary };
std::vector<std::string> ReadProperties(Actor* actor, Form form, const std::vector<Tools::PropertyNode>& nodes);

class Rig {
public:
    explicit Rig(int32_t width = 640, int32_t height = 480, bool withGame = true);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // A font file of `glyphs` glyphs of w x h pixels, loaded into the game's
    // font table (its number), or made alone.
    int32_t LoadFont(const std::string& name, int32_t glyphs, float w, float h);
    std::unique_ptr<Font> MakeFont(const std::string& name, int32_t glyphs, float w, float h);
    // The captured draws since the last call.
    std::vector<Drawn> Take();
    // A level pushed on the game's stack (the game owns it).
    Level* PushLevel(const char* name = "screen");

    Platform::HeadlessBackend* backend = nullptr;
    TestSupport::TempDir dir;
    MaterialTest::Images images;
    std::unique_ptr<MaterialTest::Materials> materials;
    Win32DX8_Draw* draw = nullptr;
    ForwardingTextDrawing textDrawing{draw};
    ScreenDevice* device = nullptr;
    std::unique_ptr<Win32DX8_Engine> engine;
    KavanGame* game = nullptr;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace ScreenTest
