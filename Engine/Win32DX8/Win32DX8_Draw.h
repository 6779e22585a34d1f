#pragma once
// The program's immediate-mode drawing: lists of lines and triangles in world
// space, triangles and rectangles in screen pixels, drawn from the caller's
// arrays through the device's draw-from-memory call. A mode word picks
// blending, depth testing, fill, texturing and lighting.
//
// Colours come in as bytes red, green, blue, alpha (red in the low byte of a
// u32) and reach the device as ARGB words; without colours every vertex is
// opaque white. All vertices go through one preallocated area: a call of more
// vertices than it holds is drawn in several device calls split at primitive
// boundaries, and a negative count draws nothing.
#include <cstdint>
#include <memory>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Win32DX8/EngineParts.h"
#include "Platform/Direct3D/D3D9.h"

class TextureImage;
class Win32DX8_Engine;

class Win32DX8_Draw : public EngineDrawing {
public:
    // The mode word: seven 4-bit fields, each 3 (on) or 5 (off).
    enum ModeField : int32_t {
        kScreenLines = 0,
        kSolid = 1,
        kTextured = 2,
        kBlended = 3,
        kDepthTest = 4,
        kLit = 6,
    };
    // World-space lines, depth test on, solid, untextured, opaque, unlit.
    static constexpr uint32_t kWorldLineMode = 0x5535535;
    // Screen-pixel lines, depth test off, otherwise the same.
    static constexpr uint32_t kScreenLineMode = 0x5555533;
    static constexpr DWORD kWorldFormat = 0x152;  // position, normal, colour, one texture pair
    static constexpr DWORD kScreenFormat = 0x144; // pre-transformed position, colour, one texture pair
    static constexpr uint32_t kWorldVertexBytes = 36;
    static constexpr uint32_t kScreenVertexBytes = 28;
    static constexpr int32_t kMaxVertices = 32768;

    explicit Win32DX8_Draw(Win32DX8_Engine* engine);
    ~Win32DX8_Draw() override;
    Win32DX8_Draw(const Win32DX8_Draw&) = delete;
    Win32DX8_Draw& operator=(const Win32DX8_Draw&) = delete;

    // Takes the device with a reference of its own (true).
    bool RefreshDevice(IDirect3DDevice9* device) override;
    HRESULT RestoreDeviceObjects() override { return S_OK; }
    void ReleaseDevice() override;

    static bool IsOn(uint32_t mode, int32_t field);
    // Identity when none is given.
    HRESULT SetMatrices(const Matrix* world);
    HRESULT SetMode(uint32_t mode);
    // Binds the image to stage 0 through video memory, or clears the stage.
    HRESULT SetTexture(TextureImage* image);
    // count / 2 segments from consecutive pairs; world or screen points by the mode.
    HRESULT DrawLines(int32_t count, const Vec3* points, const uint32_t* colours);
    // count / 3 triangles; texture coordinates are (u, v) pairs. Fields not
    // given keep what the area last held.
    HRESULT DrawTriangles(int32_t count, const Vec3* positions, const uint32_t* colours, const float* uvs,
                          const Vec3* normals);
    // SetMatrices(&world), then DrawTriangles of the quad's six vertices:
    // corners 0, 1, 2 and 0, 2, 3 at z = 0 (pairs x, y; texture pairs u, v
    // alike), one colour; normals keep what the area last held.
    HRESULT DrawQuad(const Matrix& world, const float corners[4][2], uint32_t colour, const float uvs[4][2]);
    // Screen pixels (x, y of each point), culling off while they draw.
    HRESULT DrawScreenTriangles(int32_t count, const Vec3* points, const uint32_t* colours, const float* uvs);
    // The texture of stage 0 selected as colour, alpha-blended, depth-tested;
    // leaves those states set. The depth argument is not used.
    // Inside a run of rectangles the states are set for the first only.
    void DrawTexturedRectangle(float x, float y, float depth, float width, float height, float leftU, float topV,
                               float rightU, float bottomV, uint32_t colour) override;
    // Untextured, one colour per corner, under the current mode and without
    // culling (then clockwise); the remembered texture is bound again afterwards.
    HRESULT DrawRectangle(float x, float y, float depth, float width, float height, uint32_t topLeft,
                          uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);

    // A run of textured rectangles: the caller promises that nothing but
    // texture binding reaches the device between them until the run ends,
    // so the states the rectangles set stay set. Any other drawing or mode
    // change through this object sets them again on the next rectangle.
    void BeginRectangleRun();
    void EndRectangleRun();

    uint32_t Mode() const { return m_mode; }
    const Matrix& World() const { return m_world; }
    TextureImage* CurrentTexture() const { return m_currentTexture; }
    IDirect3DDevice9* Device() const { return m_device; }
    // False when the vertex area could not be allocated.
    bool HasVertexArea() const { return m_vertexArea != nullptr; }

    static uint32_t ToArgb(uint32_t rgba);

private:
    HRESULT Check(HRESULT result, int line);
    uint8_t* WorldVertex(int32_t index);
    uint8_t* ScreenVertex(int32_t index);
    // Draws `count` vertices of the area's half in chunks of whole primitives.
    template <typename Fill>
    HRESULT Draw(D3DPRIMITIVETYPE type, int32_t perPrimitive, int32_t count, bool world, Fill fill);

    Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
    uint32_t m_mode = 0;
    bool m_rectangleRun = false;
    bool m_rectangleStatesSet = false; // within the run, by an earlier rectangle
    Matrix m_world;
    TextureImage* m_currentTexture = nullptr;
    std::unique_ptr<uint8_t[]> m_vertexArea;
};
