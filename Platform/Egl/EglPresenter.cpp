/*
 * Creates and manages an OpenGL context that has no surface. Create sets up the display, the API
 * and the context in that order, makes the context current and then checks for the one extension
 * it insists on. MakeCurrent compares the thread's remembered serial with its own and goes to EGL
 * only when they differ; Recheck and the destructor clear that memory on their thread so it does
 * not go stale.
 */
#include "Platform/Egl/EglPresenter.h"

#include <atomic>
#include <cstdint>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Platform/OpenGL/GlApi.h"

namespace Platform {

namespace {

// Asking EGL which context is current is a system call in Debian's EGL, and
// the device asks before every draw: each thread remembers the presenter
// that last made its context current here. Presenters are numbered, never
// reusing a number, so a destroyed one's context cannot be taken for a new
// one's at the same address.
std::atomic<uint64_t> g_nextSerial{1};
// 0 matches no created presenter, since serials start at 1.
thread_local uint64_t t_currentSerial = 0;

} // namespace

std::unique_ptr<EglPresenter> EglPresenter::Create(std::string* error)
{
    auto fail = [error](const char* why) {
        if (error)
            *error = why;
        return std::unique_ptr<EglPresenter>();
    };
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return fail("EGL does not initialise");
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("EGL has no desktop OpenGL");
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return fail("no OpenGL 3.3 core context");
    std::unique_ptr<EglPresenter> presenter(new EglPresenter);
    presenter->m_display = display;
    presenter->m_context = context;
    presenter->m_serial = g_nextSerial.fetch_add(1);
    // The GL queries below need a current context. From here on a failure destroys the presenter,
    // and its destructor releases the context.
    if (!presenter->MakeCurrent())
        return fail("the context cannot be made current");
    GLint extensions = 0;
    bool clipControl = false;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        // A core profile has no single extension string, so the names are read one by one.
        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        clipControl = clipControl || (name && std::string(name) == "GL_ARB_clip_control");
    }
    if (!clipControl)
        return fail("no ARB_clip_control");
    return presenter;
}

EglPresenter::~EglPresenter()
{
    if (m_context) {
        if (t_currentSerial == m_serial)
            t_currentSerial = 0;
        if (eglGetCurrentContext() == m_context)
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
}

bool EglPresenter::MakeCurrent()
{
    if (t_currentSerial == m_serial)
        return true;
    if (eglGetCurrentContext() != m_context &&
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE) {
        // After a failed switch the remembered serial can't be relied on, so the next call asks
        // EGL again.
        t_currentSerial = 0;
        return false;
    }
    t_currentSerial = m_serial;
    return true;
}

void EglPresenter::Recheck()
{
    // Makes the next MakeCurrent on this thread ask EGL, for when other code may have switched
    // contexts.
    if (t_currentSerial == m_serial)
        t_currentSerial = 0;
}

void EglPresenter::Present(unsigned, int, int)
{
    // There is no buffer swap to submit the queued commands, so they are flushed here.
    glFlush();
}

} // namespace Platform
