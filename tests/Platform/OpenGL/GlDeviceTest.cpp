// The GL device's side of presenting: the presentation interval reaches the
// presenter at creation and reset, and the screenshot is the last frame
// presented.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <EGL/egl.h>

#include "Platform/Egl/EglPresenter.h"
#include "Platform/OpenGL/GlApi.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Support/Golden.h"
#include "Support/TempDir.h"

namespace {

// A surfaceless context that notes what the device asks of it.
class NotingPresenter : public Platform::GlPresenter {
public:
    NotingPresenter(std::unique_ptr<Platform::EglPresenter> inner, std::vector<std::string>& notes)
        : m_inner(std::move(inner))
        , m_notes(notes)
    {
    }
    bool MakeCurrent() override { return m_inner->MakeCurrent(); }
    void Present(unsigned, int width, int height) override
    {
        m_notes.push_back("present " + std::to_string(width) + "x" + std::to_string(height));
    }
    void SetSwapInterval(int interval) override { m_notes.push_back("interval " + std::to_string(interval)); }

private:
    std::unique_ptr<Platform::EglPresenter> m_inner;
    std::vector<std::string>& m_notes;
};

D3DPRESENT_PARAMETERS Parameters(UINT interval)
{
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 32;
    p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.PresentationInterval = interval;
    return p;
}

TEST(GlDevice, PresentsAtTheIntervalOfItsSettingsAndKeepsTheLastFrame)
{
    Platform::UseHeadless();
    std::string error;
    std::unique_ptr<Platform::EglPresenter> context = Platform::EglPresenter::Create(&error);
    ASSERT_NE(context, nullptr) << error;
    std::vector<std::string> notes;
    D3DPRESENT_PARAMETERS p = Parameters(D3DPRESENT_INTERVAL_ONE);
    auto* device = new Platform::GlDevice(std::make_unique<NotingPresenter>(std::move(context), notes), 0,
                                          D3DDEVTYPE_HAL, nullptr, 0, p, Platform::CapableHardwareCaps(0));
    ASSERT_TRUE(device->Valid());
    TestSupport::TempDir temp;
    std::string shot = temp / "shot.png";
    device->SetScreenshotPath(shot);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566u, 1.0f, 0); // drawn, never presented

    D3DPRESENT_PARAMETERS immediate = Parameters(D3DPRESENT_INTERVAL_IMMEDIATE);
    immediate.BackBufferWidth = 64;
    ASSERT_EQ(device->Reset(&immediate), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF778899u, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(notes, (std::vector<std::string>{"interval 1", "present 32x16", "interval 0", "present 64x16"}));
    device->Release();

    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &w, &h, &pixels));
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 16u);
    // Every pixel of the larger frame, none left from the first.
    EXPECT_EQ(pixels, std::vector<uint32_t>(64 * 16, 0xFF778899u));
}

// A back buffer with alpha keeps what blending left there; the window, and
// so the screenshot, shows the colour alone.
TEST(GlDevice, TheScreenshotIsOpaqueWhateverTheBackBuffersAlpha)
{
    Platform::UseHeadless();
    std::string error;
    std::unique_ptr<Platform::EglPresenter> context = Platform::EglPresenter::Create(&error);
    ASSERT_NE(context, nullptr) << error;
    std::vector<std::string> notes;
    D3DPRESENT_PARAMETERS p = Parameters(D3DPRESENT_INTERVAL_ONE);
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    auto* device = new Platform::GlDevice(std::make_unique<NotingPresenter>(std::move(context), notes), 0,
                                          D3DDEVTYPE_HAL, nullptr, 0, p, Platform::CapableHardwareCaps(0));
    ASSERT_TRUE(device->Valid());
    TestSupport::TempDir temp;
    std::string shot = temp / "shot.png";
    device->SetScreenshotPath(shot);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x40FF8040u, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->Release();

    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &w, &h, &pixels));
    ASSERT_EQ(pixels.size(), size_t(32 * 16));
    EXPECT_EQ(pixels[0], 0xFFFF8040u);
}

// Each device's presenter remembers that it made its context current; the
// memory must not outlive a switch to another context, a destroyed one, or a
// change made outside (after a recheck).
TEST(GlDevice, PresentersMakeTheirOwnContextCurrentAfterEverySwitch)
{
    std::string error;
    std::unique_ptr<Platform::EglPresenter> a = Platform::EglPresenter::Create(&error);
    ASSERT_NE(a, nullptr) << error;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(glIsTexture(texture));
    // A texture name lives in its own context only (none are shared).
    auto inA = [&] { return glIsTexture(texture) == GL_TRUE; };

    std::unique_ptr<Platform::EglPresenter> b = Platform::EglPresenter::Create(&error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_FALSE(inA());
    ASSERT_TRUE(a->MakeCurrent());
    EXPECT_TRUE(inA());
    ASSERT_TRUE(b->MakeCurrent());
    EXPECT_FALSE(inA());
    ASSERT_TRUE(a->MakeCurrent());
    EXPECT_TRUE(inA());

    // B destroyed while A is current, then a new presenter; A still knows to switch back.
    b.reset();
    ASSERT_TRUE(a->MakeCurrent());
    EXPECT_TRUE(inA());
    std::unique_ptr<Platform::EglPresenter> c = Platform::EglPresenter::Create(&error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_FALSE(inA());
    c.reset();
    ASSERT_TRUE(a->MakeCurrent());
    EXPECT_TRUE(inA());

    // Released outside the presenter: a recheck asks EGL again.
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    a->Recheck();
    ASSERT_TRUE(a->MakeCurrent());
    EXPECT_TRUE(inA());
    glDeleteTextures(1, &texture);
}

} // namespace
