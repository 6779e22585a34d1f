#include "Platform/OpenAL/OpenALContext.h"

#include <AL/alext.h>
#include <dlfcn.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "Platform/OpenAL/OpenALSoundBuffer.h"

namespace Platform {

namespace {

// Enough sources for every channel of the game with room for polyphony and
// a video's stream; OpenAL Soft's default is 256 in all.
constexpr ALCint kMonoSources = 512;
constexpr ALCint kStereoSources = 512;
// How often the thread of an audio device refills the queues.
constexpr auto kServicePeriod = std::chrono::milliseconds(5);
// The loopback mix is rendered in slices of this many frames, the buffers
// serviced between them: OpenAL Soft's own mixing block, since each pass
// costs every source a fixed amount beside its samples.
constexpr int kRenderSlice = 2048;

std::mutex g_sharedMutex;
std::weak_ptr<OpenALContext> g_shared;

PFNALCSETTHREADCONTEXTPROC SetThreadContext()
{
    static PFNALCSETTHREADCONTEXTPROC function = [] {
        if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
            return PFNALCSETTHREADCONTEXTPROC(nullptr);
        return reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    }();
    return function;
}

// ALSA's library reports a machine without a sound card in many lines of its
// own; the caller says it in one.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler)
        setHandler(SilentAlsaError);
    // The library stays loaded, with its handler, for OpenAL's use.
}

} // namespace

std::shared_ptr<OpenALContext> OpenALContext::Shared()
{
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    if (std::shared_ptr<OpenALContext> existing = g_shared.lock())
        return existing;
    std::shared_ptr<OpenALContext> context(new OpenALContext);
    if (!context->Open(false, 0, true))
        return nullptr;
    g_shared = context;
    return context;
}

std::shared_ptr<OpenALContext> OpenALContext::Loopback(int rate, bool mapping)
{
    std::shared_ptr<OpenALContext> context(new OpenALContext);
    if (!context->Open(true, rate, mapping))
        return nullptr;
    return context;
}

bool OpenALContext::Open(bool loopback, int rate, bool mapping)
{
    m_loopback = loopback;
    // No effect sends: DirectSound's buffers have none, and each costs mixing.
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources,
                                      ALC_MAX_AUXILIARY_SENDS, 0};
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return false;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        if (!open || !supported)
            return false;
        m_device = open(nullptr);
        if (!m_device)
            return false;
        if (!supported(m_device, rate, ALC_STEREO_SOFT, ALC_SHORT_SOFT))
            return false;
        m_rate = rate;
        // Plain stereo panning and no limiter, so that the mix is what the
        // sources' gains say.
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_SHORT_SOFT, ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE,
                                             ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    } else {
        // OpenAL Soft's own error lines would repeat the one the caller prints.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        QuietAlsa();
        m_device = alcOpenDevice(nullptr);
        if (!m_device)
            return false;
        ALCint frequency = 0;
        alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &frequency);
        if (frequency > 0)
            m_rate = frequency;
    }
    attributes.push_back(0);
    m_context = alcCreateContext(m_device, attributes.data());
    if (!m_context)
        return false;
    if (SetThreadContext())
        SetThreadContext()(m_context);
    else
        alcMakeContextCurrent(m_context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m_directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    m_float = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    if (mapping && m_float &&
        (alIsExtensionPresent("AL_SOFT_map_buffer") == AL_TRUE ||
         alIsExtensionPresent("AL_SOFTX_map_buffer") == AL_TRUE)) {
        OpenALMapping m;
        m.storage = reinterpret_cast<LPALBUFFERSTORAGESOFT>(alGetProcAddress("alBufferStorageSOFT"));
        m.map = reinterpret_cast<LPALMAPBUFFERSOFT>(alGetProcAddress("alMapBufferSOFT"));
        m.unmap = reinterpret_cast<LPALUNMAPBUFFERSOFT>(alGetProcAddress("alUnmapBufferSOFT"));
        if (m.storage && m.map && m.unmap)
            m_mapping = m;
    }
    if (!loopback)
        m_thread = std::thread([this] { ServiceLoop(); });
    return true;
}

OpenALContext::~OpenALContext()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_stop = true;
        }
        m_stopSignal.notify_all();
        m_thread.join();
    }
    if (m_context) {
        if (SetThreadContext())
            SetThreadContext()(nullptr);
        if (alcGetCurrentContext() == m_context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device)
        alcCloseDevice(m_device);
}

void OpenALContext::Use()
{
    if (SetThreadContext())
        SetThreadContext()(m_context);
    else if (alcGetCurrentContext() != m_context)
        alcMakeContextCurrent(m_context);
}

void OpenALContext::Add(OpenALSoundBuffer* buffer)
{
    m_buffers.push_back(buffer);
}

void OpenALContext::Remove(OpenALSoundBuffer* buffer)
{
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void OpenALContext::SetRolloff(float rolloff)
{
    m_rolloff = rolloff;
    for (OpenALSoundBuffer* buffer : m_buffers)
        buffer->ApplyRolloff();
}

void OpenALContext::Service()
{
    Use();
    for (OpenALSoundBuffer* buffer : m_buffers)
        buffer->Service();
}

void OpenALContext::Render(int16_t* out, int frames)
{
    if (!m_loopback)
        return;
    static LPALCRENDERSAMPLESSOFT render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    while (frames > 0) {
        int slice = std::min(frames, kRenderSlice);
        Service();
        render(m_device, out, slice);
        out += slice * 2;
        frames -= slice;
    }
    Service();
}

void OpenALContext::ServiceLoop()
{
    std::unique_lock<std::mutex> wait(m_stopMutex);
    while (!m_stop) {
        m_stopSignal.wait_for(wait, kServicePeriod, [this] { return m_stop; });
        if (m_stop)
            break;
        wait.unlock();
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            Service();
        }
        wait.lock();
    }
}

} // namespace Platform
