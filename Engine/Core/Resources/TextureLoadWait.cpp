/*
 * Runs a mesh's callback at once when its textures are loaded, else keeps that one call until Poll
 * finds them loaded; without geometry services they count as loaded.
 */
#include "Engine/Core/Resources/TextureLoadWait.h"

#include "Engine/Core/Resources/GeometryServices.h"

bool TextureLoadWait::TexturesLoaded() const
{
    GeometryServices* services = GeometryServices::Installed();
    return !services || services->AreTexturesLoaded(m_textureRequests);
}

void TextureLoadWait::CallWhenLoaded(Callback callback, uintptr_t user, uintptr_t a, uintptr_t b)
{
    if (TexturesLoaded())
        m_done = 1;
    if (m_done) {
        callback(user, a, b);
        return;
    }
    m_callback = callback;
    m_user = user;
    m_a = a;
    m_b = b;
}

int TextureLoadWait::Poll()
{
    if (!TexturesLoaded())
        return 0;
    m_done = 1;
    Callback callback = m_callback;
    // Cleared before the call, so the callback may store a new one and a later Poll cannot run
    // this one again.
    m_callback = nullptr;
    return callback ? callback(m_user, m_a, m_b) : 0;
}
