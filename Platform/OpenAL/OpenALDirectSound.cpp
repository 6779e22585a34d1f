/*
 * Wraps an OpenALContext in a DirectSound-style device: the two creation functions obtain a
 * context, shared or loopback, and hand it to a new device object. The device passes the same
 * context to the buffers it makes and uses the context's mutex as its own. Listener changes are
 * translated to AL's axes and units here, and rendering is forwarded to the context.
 */
#include "Platform/OpenAL/OpenALDirectSound.h"

#include <memory>

#include "Platform/OpenAL/OpenALContext.h"
#include "Platform/OpenAL/OpenALSoundBuffer.h"

namespace Platform {

namespace {

// The speed of sound in metres a second; DirectSound's distance factor is
// metres per unit.
constexpr float kSpeedOfSound = 343.3f;

class OpenALDirectSound : public ShadowDirectSound {
public:
    explicit OpenALDirectSound(std::shared_ptr<OpenALContext> context) : m_context(std::move(context)) {}

    std::recursive_mutex& Mutex() override { return m_context->Mutex(); }
    OpenALContext& Context() { return *m_context; }

protected:
    ShadowSoundBuffer* NewBuffer(DWORD number, const DSBUFFERDESC& description) override
    {
        return new OpenALSoundBuffer(*this, number, description, m_context);
    }

    void ApplyListener(const SoundListenerParameters& p) override
    {
        m_context->Use();
        // DirectSound's z axis points away from the listener and OpenAL's points towards it, so z
        // changes sign in positions, velocities and both orientation vectors alike; flipping only
        // some would mirror the scene.
        alListener3f(AL_POSITION, p.position[0], p.position[1], -p.position[2]);
        alListener3f(AL_VELOCITY, p.velocity[0], p.velocity[1], -p.velocity[2]);
        const ALfloat orientation[6] = {p.front[0], p.front[1], -p.front[2], p.top[0], p.top[1], -p.top[2]};
        alListenerfv(AL_ORIENTATION, orientation);
        // AL wants the speed in units a second: a factor of 1 gives 343.3, and 0.01 (units of a
        // centimetre) gives 34330.
        alSpeedOfSound(kSpeedOfSound / p.distanceFactor);
        alDopplerFactor(p.dopplerFactor);
        m_context->SetRolloff(p.rolloffFactor);
    }

private:
    std::shared_ptr<OpenALContext> m_context;
};

} // namespace

HRESULT CreateOpenALDirectSound(IDirectSound8** directSound)
{
    std::shared_ptr<OpenALContext> context = OpenALContext::Shared();
    if (!context)
        return DSERR_NODRIVER;
    *directSound = new OpenALDirectSound(std::move(context));
    return DS_OK;
}

HRESULT CreateOpenALLoopback(int rate, IDirectSound8** directSound, bool mapping, bool cheapFormats)
{
    std::shared_ptr<OpenALContext> context = OpenALContext::Loopback(rate, mapping, cheapFormats);
    if (!context)
        return DSERR_NODRIVER;
    *directSound = new OpenALDirectSound(std::move(context));
    return DS_OK;
}

void RenderOpenALLoopback(IDirectSound8* directSound, int16_t* out, int frames)
{
    // The cast is unchecked, so the pointer must come from one of the creation functions above.
    static_cast<OpenALDirectSound*>(directSound)->Context().Render(out, frames);
}

} // namespace Platform
