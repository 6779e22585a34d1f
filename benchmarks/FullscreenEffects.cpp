// One frame of each full-screen effect at 640 x 480 on the GL device over
// llvmpipe (EGL surfaceless; run with LP_NUM_THREADS=1): the blurs' capture
// (target switch, clear, switch back) and their copies drawn from a 512 x 512
// render-target texture, the water warp's back-buffer copy and its grid.
// Beside them one blended full-screen layer, the unit of the blurs' cost.
// Each frame ends with glFinish.
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/Effects/EffectCanvas.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"
#include "Shared/System/TextureImage.h"

namespace {

// The effects' canvas straight on the device: the shared target is one
// render-target texture, the screen image stands for the back buffer.
class DeviceCanvas : public EffectCanvas {
public:
    // The device pointer is borrowed without a reference, so the device must outlive the canvas.
    // GetSurfaceLevel and GetBackBuffer each hand out a reference, which the destructor gives
    // back.
    explicit DeviceCanvas(IDirect3DDevice9* device) : m_device(device), m_draw(nullptr)
    {
        m_draw.RefreshDevice(device);
        screen.width = 640;
        screen.height = 480;
        device->CreateTexture(512, 512, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &m_texture,
                              nullptr);
        // If the texture could not be created, m_surface stays null too, and Ready() reports it.
        if (m_texture)
            m_texture->GetSurfaceLevel(0, &m_surface);
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_backBuffer);
    }
    ~DeviceCanvas() override
    {
        m_draw.ReleaseDevice();
        for (IUnknown* object : {static_cast<IUnknown*>(m_surface), static_cast<IUnknown*>(m_texture),
                                 static_cast<IUnknown*>(m_backBuffer)})
            if (object)
                object->Release();
    }
    // The texture needs no test of its own, since m_surface can only come from it.
    bool Ready() const { return m_surface && m_backBuffer; }

    // Null stands for the off-screen texture. Passing the result back to SetRenderTarget therefore
    // restores whichever target was bound.
    TextureImage* GetRenderTarget() override { return m_onScreen ? &screen : nullptr; }
    // Any image other than &screen, null included, selects the shared texture. Direct3D 9 resets
    // the viewport to the whole of the new target, so none is set here.
    void SetRenderTarget(TextureImage* image) override
    {
        m_onScreen = image == &screen;
        m_device->SetRenderTarget(0, m_onScreen ? m_backBuffer : m_surface);
    }
    void ClearTarget() override { m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0); }
    // The whole back buffer is scaled to fit the texture: 640 x 480 into 512 x 512, so a texel
    // covers 1.25 pixels across and 0.9375 down. The image argument is ignored, as there is one
    // texture to copy to.
    void CopyBackBuffer(TextureImage*) override { m_device->StretchRect(m_backBuffer, nullptr, m_surface, nullptr, D3DTEXF_NONE); }
    // Mode 0 leaves the current draw mode as it is.
    void UseDefaultMaterial(uint32_t mode) override
    {
        if (mode)
            m_draw.SetMode(mode);
    }
    void SetDrawMode(uint32_t mode) override { m_draw.SetMode(mode); }
    void DisableFog() override {}
    void SetTexture(TextureImage*) override { m_device->SetTexture(0, m_texture); }
    // The second argument is ignored: the factors are source alpha and its inverse whatever the
    // caller asks for.
    void SetAlphaBlend(bool on, int32_t) override
    {
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    void SetDepthTest(bool on) override { m_device->SetRenderState(D3DRS_ZENABLE, on ? TRUE : FALSE); }
    void ModulateStageZero() override { m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE); }
    void DrawScreenTriangles(int32_t count, const Vec3* points, const uint32_t* colours, const float* uvs) override
    {
        m_draw.DrawScreenTriangles(count, points, colours, uvs);
    }
    void DrawTexturedRectangle(float x, float y, float depth, float width, float height, float leftU, float topV,
                               float rightU, float bottomV, uint32_t colour) override
    {
        m_draw.DrawTexturedRectangle(x, y, depth, width, height, leftU, topV, rightU, bottomV, colour);
    }

    TextureImage screen;

private:
    IDirect3DDevice9* m_device;
    Win32DX8_Draw m_draw;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DSurface9* m_surface = nullptr;
    IDirect3DSurface9* m_backBuffer = nullptr;
    // Starts true because a new Direct3D 9 device has its back buffer bound as the render target.
    bool m_onScreen = true;
};

// Returns null after marking the benchmark as skipped, so a caller only has to return. Otherwise
// the caller owns the device and must release it.
Platform::GlDevice* MakeDevice(benchmark::State& state)
{
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    if (!device)
        state.SkipWithError(error.c_str());
    return device;
}

template <class Effect>
void EffectFrame(benchmark::State& state)
{
    Platform::GlDevice* device = MakeDevice(state);
    if (!device)
        return;
    {
        // The inner block ends the canvas's life before the device is released below, because its
        // destructor still gives back objects made by that device.
        DeviceCanvas canvas(device);
        if (!canvas.Ready()) {
            state.SkipWithError("no render-target texture or back buffer");
        } else {
            // Installed before the effect is constructed and taken out before the canvas dies, so
            // the installed pointer does not dangle.
            EffectCanvas::Install(&canvas);
            Effect effect;
            effect.SetState(1);
            // One scene spans all the iterations, so beginning and ending it stay out of the
            // timing.
            device->BeginScene();
            for (auto _ : state) {
                // The order matters: the capture fills the shared texture and must end before
                // Render draws from it to the screen.
                effect.BeginCapture();
                effect.AfterBeginCapture();
                effect.EndCapture();
                effect.Render();
                effect.AfterParticles();
                effect.RenderLate();
                // GL may only queue the draws. Waiting here charges each frame's rendering to its
                // own iteration.
                glFinish();
            }
            device->EndScene();
            EffectCanvas::Install(nullptr);
        }
    }
    device->Release();
}

// One full-screen blended layer of the texture: the blurs' unit of cost.
void BlendedLayer(benchmark::State& state)
{
    Platform::GlDevice* device = MakeDevice(state);
    if (!device)
        return;
    {
        DeviceCanvas canvas(device);
        device->BeginScene();
        // The null is harmless, as the canvas binds its shared texture whatever image it is given.
        canvas.SetTexture(nullptr);
        canvas.SetDrawMode(RadialBlurFullscreenEffect::kDrawMode);
        canvas.SetAlphaBlend(true, 3);
        // Two triangles cover the screen, repeating the corners on their shared diagonal. uvs
        // holds one pair per point, stretching the full texture over them.
        const Vec3 points[6] = {{0, 0, 0}, {640, 0, 0}, {640, 480, 0}, {640, 480, 0}, {0, 480, 0}, {0, 0, 0}};
        // Alpha 0x40 is 64 of 255, about a quarter. Being neither 0 nor opaque, it makes each
        // pixel a real mix of source and target.
        const uint32_t colours[6] = {0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu};
        const float uvs[12] = {0, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 0};
        for (auto _ : state) {
            canvas.DrawScreenTriangles(6, points, colours, uvs);
            glFinish();
        }
        device->EndScene();
    }
    device->Release();
}

} // namespace

// Wall-clock time is used because Google Benchmark otherwise goes by the main thread's CPU time,
// which would miss the work of llvmpipe's rasteriser thread.
BENCHMARK(EffectFrame<RadialBlurFullscreenEffect>)->Name("FullscreenEffects/RadialBlur")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EffectFrame<PrismEdgedBlurFullscreenEffect>)->Name("FullscreenEffects/PrismEdgedBlur")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EffectFrame<WaterWarpFullscreenEffect_DX9>)->Name("FullscreenEffects/WaterWarp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BlendedLayer)->Name("FullscreenEffects/OneBlendedLayer")->Unit(benchmark::kMillisecond)->UseRealTime();
