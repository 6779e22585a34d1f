// The GL device on llvmpipe (EGL surfaceless): 20,000 DrawPrimitiveUP calls
// of one small triangle with two state changes each, against a bare GL loop
// that uploads, sets the one uniform that changes and draws the same; and
// the cost of turning the device's state into a FixedFunctionKey.
//
// llvmpipe draws on threads of its own: the draws' figures are the process's
// CPU time (every thread), each round ending with glFinish.
// On a shared machine take them with LP_NUM_THREADS=0 on one pinned core:
// llvmpipe then draws in the calling thread; a drawing thread on the same
// core spins while it waits, and the process's clock swings with it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "Platform/Egl/EglBackend.h"
#include "Platform/Egl/EglPresenter.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/FixedFunctionKey.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/OpenGL/GlDevice.h"

namespace {

// Times the same 20,000 small triangles per round through the Direct3D device and through plain GL
// calls, so that the gap between the two is the device's own work per draw. Both draw kTriangle
// into a 256 x 256 target, do their setup before the timed loop and finish each round with the
// queue drained. A separate benchmark draws nothing: it sets up a device once and repeatedly
// builds a FixedFunctionKey from its unchanged state.
constexpr int kDraws = 20000;

// The layout is shared by both paths: four floats, then the colour at byte 16, 20 bytes in all.
// The FVF in DeviceDraws and the attribute offsets in BareGlDraws describe the same bytes, so a
// change here must be made in both.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Positions are in pixels with rhw 1, and the colours are ARGB: opaque red, green and blue.
const Vertex kTriangle[3] = {{10, 10, 0, 1, 0xFFFF0000u}, {14, 10, 0, 1, 0xFF00FF00u}, {10, 14, 0, 1, 0xFF0000FFu}};

D3DPRESENT_PARAMETERS Parameters()
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 256;
    p.BackBufferHeight = 256;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

// Fixed states are set once before the loop, so a timed draw carries just its two state changes
// and the vertex upload.
void DeviceDraws(benchmark::State& state)
{
    Platform::UseHeadless();
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(Parameters(), &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // XYZRHW marks the positions as already in screen space, so no transforms need to be set.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // Colour is the texture factor times the vertex colour and alpha is the vertex's own, so a new
    // factor affects every draw without a texture being bound.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->BeginScene();
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            // The value differs from the one before on every draw, so the change cannot be dropped
            // as redundant. The largest i, 19,999, is 0x4E1F and stays clear of the alpha byte.
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u | DWORD(i));
            // This cycles through 0 to 255 and also changes on every draw. The function does not
            // enable the alpha test, so the reference costs a state change without altering the
            // picture.
            device->SetRenderState(D3DRS_ALPHAREF, DWORD(i & 0xFF));
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kTriangle, sizeof(Vertex));
        }
        glFinish();
    }
    device->EndScene();
    state.SetItemsProcessed(state.iterations() * kDraws);
    device->Release();
}
BENCHMARK(DeviceDraws)->Name("TriangleDraws/Device")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The null length tells GL that the source ends at its terminating zero. A context must be
// current.
unsigned Shader(GLenum type, const char* source)
{
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// The same triangles straight on GL: upload into a streaming buffer, two
// uniforms, a draw.
void BareGlDraws(benchmark::State& state)
{
    std::string error;
    // The context lives until the function returns, so the GL deletions at the end still have it.
    std::unique_ptr<Platform::EglPresenter> context = Platform::EglPresenter::Create(&error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    unsigned framebuffer = 0, colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // Null pixels reserve the storage without an upload. This texture stands in for a back buffer
    // of the device's size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, 256, 256);
    unsigned program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, "#version 330 core\n"
                                                     "layout(location = 0) in vec4 p;\n"
                                                     "layout(location = 1) in vec4 c;\n"
                                                     "uniform vec4 u_viewport;\n"
                                                     "out vec4 v;\n"
                                                     "void main() { v = c;\n"
                                                     "  gl_Position = vec4(p.xy / u_viewport.zw * 2.0 - 1.0, 0.0, 1.0); }\n"));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, "#version 330 core\n"
                                                       "in vec4 v;\n"
                                                       "uniform vec4 u_factor;\n"
                                                       "out vec4 o;\n"
                                                       "void main() { o = v * u_factor; }\n"));
    glLinkProgram(program);
    glUseProgram(program);
    int viewport = glGetUniformLocation(program, "u_viewport"), factor = glGetUniformLocation(program, "u_factor");
    // Set once, after glUseProgram, because glUniform acts on the program in use. The vertex
    // shader divides by the 256s: x = 10 becomes 10 / 256 * 2 - 1, about -0.92.
    glUniform4f(viewport, 0, 0, 256, 256);
    unsigned vao = 0, buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // 4 MiB at 64 bytes a draw holds 65,536 draws, a little over three rounds, before the buffer
    // wraps.
    const size_t size = 4u << 20;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    size_t offset = 0;
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            if (offset + sizeof kTriangle > size) {
                // Reallocating gives the buffer fresh storage while pending draws keep the old
                // one. Going back to offset 0 without it could overwrite vertices that are still
                // to be read, since the mapping below does not synchronise.
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
                offset = 0;
            }
            // Unsynchronised mapping avoids waiting for earlier draws. It is valid because each
            // range is written just once in the life of a storage block.
            void* to = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(offset), sizeof kTriangle,
                                        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
            std::memcpy(to, kTriangle, sizeof kTriangle);
            glUnmapBuffer(GL_ARRAY_BUFFER);
            // The pointers are set again for every draw because they carry the moving offset. With
            // a buffer bound, the pointer argument is a byte offset into it.
            glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
            // On a little-endian machine a D3DCOLOR lies in memory as blue, green, red, alpha;
            // GL_BGRA puts the channels back in order and GL_TRUE scales them to 0-1.
            glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(offset + 16));
            glUniform4f(factor, float(i & 0xFF) / 255.0f, 1, 1, 1);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // The 60 bytes of a triangle are rounded up to 64, which keeps the offsets evenly
            // aligned.
            offset += 64;
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
}
BENCHMARK(BareGlDraws)->Name("TriangleDraws/BareGl")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The key of a device with two live stages, a texture and the alpha test.
void StateToKey(benchmark::State& state)
{
    Platform::UseHeadless();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = Parameters();
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device);
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    device->SetTexture(0, texture);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Direct3D starts with stage 0 modulating and the later stages disabled, so enabling stage 1
    // makes the second live stage.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // The cast is unchecked: it requires the device made above to be a ShadowDevice.
    auto* shadow = static_cast<Platform::ShadowDevice*>(device);
    for (auto _ : state)
        benchmark::DoNotOptimize(Platform::FixedFunctionKey::From(*shadow));
    // Unbinding first lets the device drop its hold on the texture before the last reference goes.
    device->SetTexture(0, nullptr);
    texture->Release();
    device->Release();
    d3d->Release();
}
BENCHMARK(StateToKey);

} // namespace
