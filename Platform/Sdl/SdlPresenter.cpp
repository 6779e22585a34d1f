#include "Platform/Sdl/SdlPresenter.h"

#include <SDL2/SDL.h>

#include "Platform/OpenGL/GlApi.h"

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
    // The back buffer's first row is the top; the window's is the bottom.
    glBlitFramebuffer(0, 0, width, height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                      (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window);
}

void SdlPresenter::SetSwapInterval(int interval)
{
    if (MakeCurrent())
        SDL_GL_SetSwapInterval(interval);
}

} // namespace Platform
