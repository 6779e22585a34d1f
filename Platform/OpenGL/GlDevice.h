#pragma once
// The Direct3D 9 device on OpenGL 3.3 core (with ARB_clip_control), over the
// state-keeping ShadowDevice. D3D9's conventions are kept here, in one place:
// - the back buffer is a framebuffer of the device's own, drawn with the
//   upper-left origin and zero-to-one depth (first row = top, as render
//   targets are, so render-to-texture is the right way up), presented
//   flipped by the presenter;
// - pixel centres sit on whole coordinates (the half-pixel shift);
// - MinZ/MaxZ through the depth range; cull modes by screen winding;
// - sampler objects carry the sampler states; X8R8G8B8 surfaces read alpha 1;
// - drawing from user memory goes through two streaming buffers in turn; runs of
//   small triangle-list draws that differ only in their world matrix are
//   held back and drawn in one call, each vertex with its own draw's
//   world-view-projection product, so that the picture is the same.
// Fixed-function drawing is one generated program per FixedFunctionKey.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/OpenGL/FixedFunctionKey.h"
#include "Platform/OpenGL/FixedFunctionProgram.h"
#include "Platform/OpenGL/GlEffectPrograms.h"
#include "Platform/OpenGL/GlPresenter.h"

namespace Platform {

class MemoryTexture;
class MemoryVolumeTexture;

class GlDevice : public ShadowDevice {
public:
    // The presenter's context must be current; the device makes it current
    // again for each call.
    GlDevice(std::unique_ptr<GlPresenter> presenter, UINT adapter, D3DDEVTYPE type, HWND focusWindow,
             DWORD behaviourFlags, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS9& caps);
    ~GlDevice() override;

    bool Valid() { return Current() && EnsureBackBuffer(); }
    // The back buffer as rows of ARGB from the top; the last presented
    // frame when asked for (kept while a screenshot is wanted).
    std::vector<uint32_t> ReadBackBuffer() { return ReadTarget(nullptr); }
    // A render target's pixels the same way (null: the back buffer).
    std::vector<uint32_t> ReadTarget(MemorySurface* target);
    const std::vector<uint32_t>& LastPresented() const { return m_presented; }
    // Writes the last presented frame at destruction (KAVAN4_SCREENSHOT).
    void SetScreenshotPath(const std::string& path) { m_screenshot = path; }
    // The renderer's name (GL_RENDERER).
    std::string Renderer() const;
    size_t ProgramCount() const { return m_programs.size(); }
    // The product a draw's vertices are transformed by, (W * V) * P, for a
    // draw alone and for each draw of a run.
    static D3DMATRIX WorldViewProjection(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection);
    // The products of the draws the run holds back, in order (none while
    // no run is held).
    std::vector<D3DMATRIX> HeldProducts() const;
    // The draws a run holds at most (0: no runs on this GL).
    int RunCapacity() const { return m_runCapacity; }
    // Runs of draws in one call (on by default); off draws each alone.
    void SetBatching(bool on);
    // The GL draw calls made so far.
    uint64_t DrawCalls() const { return m_drawCalls; }
    // Effects: their bodies compiled to GL programs at creation; a pass with
    // shaders draws through its program.
    bool CompileEffect(const EffectSource& source, std::unique_ptr<EffectPrograms>* programs,
                       std::string* error) override;
    void SetEffectPass(const EffectPrograms* programs, size_t technique, size_t pass,
                       const std::vector<std::vector<uint8_t>>* values) override;

protected:
    HRESULT DoReset(const D3DPRESENT_PARAMETERS& parameters) override;
    HRESULT DoPresent() override;
    void DoEndScene() override;
    void DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override;
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override;
    void DoDrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT vertices, UINT start,
                                UINT count) override;
    bool DoStretchRect(MemorySurface* source, const RECT& sourceRect, MemorySurface* dest, const RECT& destRect,
                       DWORD filter) override;

private:
    struct GlTexture {
        unsigned name = 0;
        unsigned target = 0;
        std::vector<uint64_t> generations; // per level, as uploaded
    };
    struct GlBuffer {
        unsigned name = 0;
        uint64_t generation = 0;
    };

    bool Current();
    // ReadTarget into `pixels`, whose storage is kept when the size is the
    // same (a screenshot run reads every frame); `opaque` sets every alpha.
    void ReadTargetInto(MemorySurface* target, bool opaque, std::vector<uint32_t>* pixels);
    // The back buffer's framebuffer, made after creation and each reset.
    bool EnsureBackBuffer();
    void CreateBackBuffer();
    void DestroyBackBuffer();
    void CollectDead();
    unsigned Framebuffer(MemorySurface* colour, MemorySurface* depth);
    unsigned DepthBuffer(MemorySurface* depth);
    GlTexture* Texture(IDirect3DBaseTexture9* texture);
    void UploadFlat(MemoryTexture& texture, GlTexture& gl);
    void UploadVolume(MemoryVolumeTexture& texture, GlTexture& gl);
    unsigned Buffer(uint64_t serial, uint64_t generation, const void* bytes, size_t size, unsigned target);
    FixedFunctionProgram* Program();
    using ProgramCache =
        std::unordered_map<FixedFunctionKey, std::unique_ptr<FixedFunctionProgram>, FixedFunctionKeyHash>;
    // The key's program from the cache, built on first use (runMatrices: a
    // run program's matrix count, 0 for a single draw's); null if it failed.
    FixedFunctionProgram* CachedProgram(ProgramCache& cache, const FixedFunctionKey& key, int runMatrices);
    // Sets everything but the vertex inputs for a draw; false when it cannot.
    // The fixed-function program it set is m_prepared (null for an effect).
    bool Prepare();
    D3DMATRIX WorldViewProjection() const;
    void BindTarget();
    void Attributes(const VertexLayout& layout, unsigned buffer, size_t base, UINT stride);

    // The GL state last set for a draw, so that a draw sets only what
    // changed; anything else that touches GL forgets it.
    struct Applied {
        unsigned framebuffer = ~0u;
        D3DVIEWPORT9 viewport{~0u, ~0u, ~0u, ~0u, -1.0f, -1.0f};
        bool transformed = false;
        unsigned program = ~0u;
        DWORD depth = ~0u, depthFunc = ~0u, depthWrite = ~0u, stencil = ~0u;
        DWORD blend = ~0u, source = ~0u, destination = ~0u, cull = ~0u, fill = ~0u;
        // Vertex inputs: the layout's generation, stride, buffer, start.
        uint64_t layout = 0;
        UINT stride = 0;
        unsigned buffer = ~0u;
        size_t base = ~size_t(0);
    };
    void Forget() { m_applied = Applied{}; }

    // What a run's draws share: everything Prepare reads but the world
    // matrix, as whole numbers without padding, so that it compares as bytes.
    struct RunState {
        FixedFunctionKey key;
        uint64_t target; // serials: unique, where an address may come again
        uint64_t depth;
        uint64_t layout;
        uint32_t viewport[6];
        uint32_t stride;
        uint32_t vertices;
        uint32_t states[22]; // the last one zero, for alignment
        struct Stage {
            uint64_t texture;
            uint64_t generations; // the levels' summed: any change grows it
            uint32_t samplers[8];
        } stages[FixedFunctionKey::kStages];
        uint32_t view[16];
        uint32_t projection[16];
    };
    void CaptureRunState(UINT vertices, UINT stride, RunState* state) const;
    // The run's textures hold the texels captured.
    bool TexelsHeld() const;
    // Draws the run held back, if any; GL must be current.
    void Flush();
    // Maps the stream for a run whose first draw has `bytes` (the stream
    // bound); false if GL refuses.
    bool MapRun(size_t bytes, UINT stride);
    // Where `bytes` go on whole strides of the stream after the last draw's
    // (the stream bound; every draw before issued).
    size_t StreamAt(size_t bytes, UINT stride);
    FixedFunctionProgram* RunProgram(const FixedFunctionKey& key);
    struct Run {
        UINT count = 0; // draws held back
        RunState state{};
        FixedFunctionProgram* program = nullptr; // the single-draw program Prepare set
        D3DMATRIX view{}, projection{};           // the state's, as matrices
        unsigned texturedStages = 0;              // drawn stages with a texture, a bit each
        // The vertices go straight into the stream, mapped from `at` for
        // `room` bytes while the run is held; `bytes` are written.
        uint8_t* mapped = nullptr;
        size_t at = 0, room = 0, bytes = 0;
        std::vector<float> matrices; // 16 per draw
        // Rows 0-2 of the last joined draw's world, while `keptRows`.
        uint32_t keptWorld[12] = {};
        bool keptRows = false;
        // A joined draw's product, after the last one's (with the run's
        // view and projection).
        void AddProduct(const D3DMATRIX& world);
    };

    std::unique_ptr<GlPresenter> m_presenter;
    Applied m_applied;
    FixedFunctionProgram* m_prepared = nullptr;
    bool m_batching = true;
    int m_runCapacity = 0; // draws a run holds
    unsigned m_runMatrixBuffer = 0;
    unsigned m_runMatrixTexture = 0; // on kRunMatrixUnit
    Run m_run;
    ProgramCache m_runPrograms;
    uint64_t m_drawCalls = 0;
    unsigned m_backFramebuffer = 0;
    unsigned m_backColour = 0;
    unsigned m_backDepth = 0;
    unsigned m_vertexArray = 0;
    unsigned m_stream = 0;
    size_t m_streamOffset = 0;
    // Two streams in turn; each one's fence is set when it fills.
    unsigned m_spareStream = 0;
    void* m_streamFence = nullptr;
    void* m_spareStreamFence = nullptr;
    unsigned m_samplers[FixedFunctionKey::kStages] = {};
    float m_maxAnisotropy = 1.0f;
    ProgramCache m_programs;
    std::unordered_map<uint64_t, GlTexture> m_textures;
    std::unordered_map<uint64_t, GlBuffer> m_buffers;
    std::unordered_map<uint64_t, unsigned> m_depthBuffers;
    // Framebuffers by (colour serial, depth serial); the back buffer and its
    // automatic depth surface are 0.
    std::map<std::pair<uint64_t, uint64_t>, unsigned> m_framebuffers;
    std::vector<uint32_t> m_presented;
    UINT m_presentedWidth = 0;
    UINT m_presentedHeight = 0;
    std::string m_screenshot;
    bool m_failedProgramLogged = false;
    // The effect pass being drawn (null: fixed function).
    const GlEffectPrograms* m_effect = nullptr;
    GlEffectProgram* m_effectPass = nullptr;
    const std::vector<std::vector<uint8_t>>* m_effectValues = nullptr;
};

} // namespace Platform
