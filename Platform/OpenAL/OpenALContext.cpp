/*
 * Opens an OpenAL device, either the machine's audio output or a loopback one whose mix the caller
 * pulls with Render, and keeps the registered sound buffers supplied. With an audio device a
 * thread runs Service at a fixed period; with loopback there is no thread and Render runs it
 * between slices. Both do so under m_mutex. OpenAL calls act on the current context, so Service
 * calls Use before it touches a buffer. The destructor ends the thread before it destroys the
 * context, and closes the device last.
 */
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

// Held during the whole of Shared, so that two first callers cannot both open a device.
std::mutex g_sharedMutex;
// Weak, so the context goes with its last holder and a later call of Shared opens a new one.
std::weak_ptr<OpenALContext> g_shared;

PFNALCSETTHREADCONTEXTPROC SetThreadContext()
{
    // Looked up once. Null means that the extension is missing, and callers then fall back to
    // alcMakeContextCurrent, which sets the context for the whole process.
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
    // Set before the attempt, so a machine without the library is not searched again. A plain flag
    // is enough because Shared holds g_sharedMutex on the way here.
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
    // After a failure g_shared is left as it was, so the next call tries again.
    if (!context->Open(false, 0, true, true))
        return nullptr;
    g_shared = context;
    return context;
}

std::shared_ptr<OpenALContext> OpenALContext::Loopback(int rate, bool mapping, bool cheapFormats)
{
    std::shared_ptr<OpenALContext> context(new OpenALContext);
    if (!context->Open(true, rate, mapping, cheapFormats))
        return nullptr;
    return context;
}

// The early returns release nothing: m_device and m_context are set as soon as they are opened,
// and the destructor of the dropped object closes them.
bool OpenALContext::Open(bool loopback, int rate, bool mapping, bool cheapFormats)
{
    m_loopback = loopback;
    m_cheapFormats = cheapFormats;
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
        if (cheapFormats)
            m_centreGain = MeasureCentreGain(rate, attributes);
    } else {
        // OpenAL Soft's own error lines would repeat the one the caller prints.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // Has to come before alcOpenDevice, whose search for a device is what makes ALSA print.
        QuietAlsa();
        m_device = alcOpenDevice(nullptr);
        if (!m_device)
            return false;
        ALCint frequency = 0;
        alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &frequency);
        if (frequency > 0)
            m_rate = frequency;
    }
    // The zero ends the list of pairs. It is added only now because MeasureCentreGain copies the
    // list, changes a pair and adds its own end.
    attributes.push_back(0);
    m_context = alcCreateContext(m_device, attributes.data());
    if (!m_context)
        return false;
    // The AL calls below need a current context. This must also follow MeasureCentreGain, which
    // leaves none current.
    if (SetThreadContext())
        SetThreadContext()(m_context);
    else
        alcMakeContextCurrent(m_context);
    // Beyond its reference distance a source fades with the inverse of the distance: with a
    // rolloff of 1, four times the reference distance gives a gain of 1/4.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m_directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    m_float = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    if (mapping && m_float &&
        (alIsExtensionPresent("AL_SOFT_map_buffer") == AL_TRUE ||
         alIsExtensionPresent("AL_SOFTX_map_buffer") == AL_TRUE)) {
        // Filled in a local first, so m_mapping is set only when all three functions were found,
        // never in part.
        OpenALMapping m;
        m.storage = reinterpret_cast<LPALBUFFERSTORAGESOFT>(alGetProcAddress("alBufferStorageSOFT"));
        m.map = reinterpret_cast<LPALMAPBUFFERSOFT>(alGetProcAddress("alMapBufferSOFT"));
        m.unmap = reinterpret_cast<LPALUNMAPBUFFERSOFT>(alGetProcAddress("alUnmapBufferSOFT"));
        if (m.storage && m.map && m.unmap)
            m_mapping = m;
    }
    if (alIsExtensionPresent("AL_SOFT_source_latency") == AL_TRUE) {
        m_getOffset = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
        m_setOffset = reinterpret_cast<LPALSOURCEDSOFT>(alGetProcAddress("alSourcedSOFT"));
    }
    // Started last, when the members that the thread uses are set.
    if (!loopback)
        m_thread = std::thread([this] { ServiceLoop(); });
    return true;
}

// Returns 0 whenever the gain could not be measured. It works on a device of its own, which is
// closed again before the return.
float OpenALContext::MeasureCentreGain(int rate, const std::vector<ALCint>& attributes)
{
    // A float twin of the loopback output, so that the gain is read to the
    // float's precision: a mono source of 1.0 straight ahead, one sample mixed.
    auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Only this pointer is tested, since Open has already found the other two before it calls
    // here.
    if (!render)
        return 0.0f;
    ALCdevice* device = open(nullptr);
    if (!device)
        return 0.0f;
    float gain = 0.0f;
    std::vector<ALCint> floatAttributes = attributes;
    // Steps over pairs, so a value is not mistaken for a key. Only the sample type changes; the
    // channels, the rate and the switched-off limiter stay those of the real output.
    for (size_t i = 0; i + 1 < floatAttributes.size(); i += 2)
        if (floatAttributes[i] == ALC_FORMAT_TYPE_SOFT)
            floatAttributes[i + 1] = ALC_FLOAT_SOFT;
    floatAttributes.push_back(0);
    ALCcontext* context = supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)
                              ? alcCreateContext(device, floatAttributes.data())
                              : nullptr;
    if (context) {
        if (SetThreadContext())
            SetThreadContext()(context);
        else
            alcMakeContextCurrent(context);
        const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, one, sizeof one, rate);
        alGenSources(1, &source);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcePlay(source);
        float out[2] = {0, 0};
        render(device, out, 1);
        // Both sides alike, or the output is not the plain stereo pair assumed.
        if (alGetError() == AL_NO_ERROR && out[0] > 0.0f && out[0] == out[1])
            gain = out[0];
        // The source goes first, because a buffer still attached to a source cannot be deleted.
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        if (SetThreadContext())
            SetThreadContext()(nullptr);
        else
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
    return gain;
}

OpenALContext::~OpenALContext()
{
    if (m_thread.joinable()) {
        {
            // The flag changes under the mutex of the wait, so the thread cannot test it, miss the
            // signal and then sleep on.
            std::lock_guard<std::mutex> lock(m_stopMutex);
            m_stop = true;
        }
        m_stopSignal.notify_all();
        // The thread may be in the middle of Service; the context has to outlive that pass.
        m_thread.join();
    }
    if (m_context) {
        // A context must not be current when it is destroyed. This clears the calling thread's own
        // context first, so that the test below sees the one set for the process.
        if (SetThreadContext())
            SetThreadContext()(nullptr);
        if (alcGetCurrentContext() == m_context)
            alcMakeContextCurrent(nullptr);
        // Before the device, as alcCloseDevice fails while a context still exists on it.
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

double OpenALContext::ExactOffset(ALuint source) const
{
    // Asks for both functions, as SetExactOffset does, so that reading and setting work with the
    // same precision.
    if (m_getOffset && m_setOffset) {
        // 32.32 fixed point, then the latency.
        ALint64SOFT values[2] = {0, 0};
        m_getOffset(source, AL_SAMPLE_OFFSET_LATENCY_SOFT, values);
        // Divides by 2 to the 32nd: 0x0000000A80000000 is frame 10.5. The latency in values[1] is
        // not used.
        return double(values[0]) / 4294967296.0;
    }
    ALint frames = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &frames);
    return double(frames);
}

void OpenALContext::SetExactOffset(ALuint source, double frames, int rate) const
{
    // The exact way takes seconds: frame 12000 at a rate of 48000 is 0.25. The fallback drops the
    // fraction, so 100.75 becomes 100.
    if (m_getOffset && m_setOffset)
        m_setOffset(source, AL_SEC_OFFSET, frames / double(rate));
    else
        alSourcei(source, AL_SAMPLE_OFFSET, ALint(frames));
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
    // The context is made current once, at the first buffer that needs it; a pass with nothing to
    // do leaves the caller's context alone.
    bool used = false;
    for (OpenALSoundBuffer* buffer : m_buffers) {
        if (!buffer->NeedsService())
            continue;
        if (!used)
            Use();
        used = true;
        buffer->Service();
    }
}

void OpenALContext::Render(int16_t* out, int frames)
{
    if (!m_loopback)
        return;
    static LPALCRENDERSAMPLESSOFT render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Recursive, so a thread that already holds m_mutex can call Render.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    while (frames > 0) {
        // 5000 frames are rendered as 2048, 2048 and 904. The output moves on by two samples a
        // frame, left and right interleaved.
        int slice = std::min(frames, kRenderSlice);
        Service();
        render(m_device, out, slice);
        out += slice * 2;
        frames -= slice;
    }
    // Once more after the last slice, so that the buffers have caught up with all that was
    // rendered when the caller goes on.
    Service();
}

void OpenALContext::ServiceLoop()
{
    std::unique_lock<std::mutex> wait(m_stopMutex);
    while (!m_stop) {
        // Returns when the period is over, or at once when m_stop is set; the condition keeps a
        // spurious wakeup from starting a pass early.
        m_stopSignal.wait_for(wait, kServicePeriod, [this] { return m_stop; });
        if (m_stop)
            break;
        // Released during the pass, so the destructor can set m_stop meanwhile and this loop does
        // not hold both mutexes together.
        wait.unlock();
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            Service();
        }
        wait.lock();
    }
}

} // namespace Platform
