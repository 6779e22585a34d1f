#include "Platform/Sdl/SdlPresenter.h"

#include <SDL2/SDL.h>

#include "Platform/OpenGL/GlApi.h"
#include "Platform/Sdl/SdlPictureFit.h"

namespace Platform {

SdlPresenter::SdlPresenter(SDL_Window* window)
    : m_window(window)
{
    if (!m_window)
        return;
    // A core context for the device alone: the attributes go back to SDL's
    // defaults for the dialogs' contexts.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_context = SDL_GL_CreateContext(m_window);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    if (m_context && !SDL_GL_ExtensionSupported("GL_ARB_clip_control")) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
}

SdlPresenter::~SdlPresenter()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
}

bool SdlPresenter::MakeCurrent()
{
    if (!m_context)
        return false;
    if (SDL_GL_GetCurrentContext() != m_context)
        return SDL_GL_MakeCurrent(m_window, m_context) == 0;
    return true;
}

void SdlPresenter::Release()
{
    if (m_context && SDL_GL_GetCurrentContext() == m_context)
        SDL_GL_MakeCurrent(m_window, nullptr);
}

void SdlPresenter::Present(unsigned framebuffer, int width, int height)
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // A window of another shape (a full screen in the display's own mode)
    // shows the picture as large as fits, its aspect kept, between black bars.
    const SdlPictureFit fit = SdlPictureFit::Of(width, height, w, h);
    if (fit.width != w || fit.height != h) {
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
    // The back buffer's first row is the top; the window's is the bottom.
    glBlitFramebuffer(0, 0, width, height, fit.x, h - fit.y, fit.x + fit.width, h - fit.y - fit.height,
                      GL_COLOR_BUFFER_BIT, (fit.width == width && fit.height == height) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
}

void SdlPresenter::SetSwapInterval(int interval)
{
    if (MakeCurrent())
        SDL_GL_SetSwapInterval(interval);
}

} // namespace Platform
