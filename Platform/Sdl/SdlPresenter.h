#pragma once
// A window's OpenGL 3.3 core context as a GL device's presenter: the device's
// back buffer is shown by a flipped (and, when the window's drawable differs
// in size, scaled, its aspect kept) copy into the window, then a swap.
#include "Platform/OpenGL/GlPresenter.h"

struct SDL_Window;

namespace Platform {

class SdlPresenter : public GlPresenter {
public:
    // Makes the context; Context() is null when the window has none.
    explicit SdlPresenter(SDL_Window* window);
    ~SdlPresenter() override;

    bool MakeCurrent() override;
    void Present(unsigned framebuffer, int width, int height) override;
    void SetSwapInterval(int interval) override;

    SDL_Window* Window() const { return m_window; }
    void* Context() const { return m_context; }
    // Lets the context go on this thread.
    void Release();

private:
    SDL_Window* m_window;
    void* m_context = nullptr;
};

} // namespace Platform
