#pragma once
// One OpenAL Soft device and context, shared by every sound device object of
// the process that plays on it. It owns the mutex of those objects, the list
// of their buffers, and the servicing that keeps each playing buffer's queue
// of short AL buffers filled: a thread of its own for an audio device, the
// caller's Render for a loopback device, which mixes into memory.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// OpenAL Soft's buffers mapped into memory (AL_SOFTX_map_buffer); the
// headers of 1.19 do not declare them.
#ifndef AL_SOFT_map_buffer
typedef unsigned int ALbitfieldSOFT;
#define AL_MAP_WRITE_BIT_SOFT 0x00000002
#define AL_MAP_PERSISTENT_BIT_SOFT 0x00000004
typedef void(AL_APIENTRY* LPALBUFFERSTORAGESOFT)(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                                                 ALsizei freq, ALbitfieldSOFT flags);
typedef void*(AL_APIENTRY* LPALMAPBUFFERSOFT)(ALuint buffer, ALsizei offset, ALsizei length, ALbitfieldSOFT access);
typedef void(AL_APIENTRY* LPALUNMAPBUFFERSOFT)(ALuint buffer);
#endif

namespace Platform {

class OpenALSoundBuffer;

// Persistent mapping of a buffer's storage: written while the buffer plays.
struct OpenALMapping {
    LPALBUFFERSTORAGESOFT storage = nullptr;
    LPALMAPBUFFERSOFT map = nullptr;
    LPALUNMAPBUFFERSOFT unmap = nullptr;
};

class OpenALContext {
public:
    // The default audio device (shared while someone holds it); null when none opens.
    static std::shared_ptr<OpenALContext> Shared();
    // A loopback device mixing stereo 16-bit frames at `rate`; null when the
    // loopback extension is missing. `mapping` false keeps buffers on queues
    // of short pieces, as without persistent mapping. `cheapFormats` false
    // hands every buffer to OpenAL as floats (stereo without 3D), the way the
    // cheaper formats are checked against.
    static std::shared_ptr<OpenALContext> Loopback(int rate, bool mapping = true, bool cheapFormats = true);

    ~OpenALContext();
    OpenALContext(const OpenALContext&) = delete;
    OpenALContext& operator=(const OpenALContext&) = delete;

    std::recursive_mutex& Mutex() { return m_mutex; }
    // Makes the context current for this thread's AL calls (hold the mutex).
    void Use();
    bool IsLoopback() const { return m_loopback; }
    int OutputRate() const { return m_rate; }
    // AL_SOFT_direct_channels: stereo data goes to the left and right outputs as it is.
    bool HasDirectChannels() const { return m_directChannels; }
    // AL_EXT_FLOAT32: buffers of float samples.
    bool HasFloat() const { return m_float; }
    // Buffers written in place while they play (null functions when not).
    const OpenALMapping* Mapping() const { return m_mapping.map ? &m_mapping : nullptr; }
    // What each side of a plain stereo output gets of a mono source straight
    // ahead at gain 1; 0 where the output's layout is not known (an audio
    // device may have more speakers or headphone filters).
    float CentreGain() const { return m_centreGain; }
    // A playing source's offset in frames, with the resampler's fraction
    // (AL_SOFT_source_latency), or the whole frames without it.
    double ExactOffset(ALuint source) const;
    // Moves a playing source there, fraction included where it can.
    void SetExactOffset(ALuint source, double frames, int rate) const;
    // Buffers may be handed over as their own bytes, and mono without 3D as a
    // centred mono source (where CentreGain is known).
    bool CheapFormats() const { return m_cheapFormats; }

    void Add(OpenALSoundBuffer* buffer);
    void Remove(OpenALSoundBuffer* buffer);
    // The listener's rolloff, which OpenAL keeps per source.
    float Rolloff() const { return m_rolloff; }
    void SetRolloff(float rolloff);

    // Refills the queues of all playing buffers (hold the mutex).
    void Service();
    // Loopback only: mixes `frames` stereo frames into `out`, servicing the
    // buffers between slices.
    void Render(int16_t* out, int frames);

private:
    OpenALContext() = default;
    bool Open(bool loopback, int rate, bool mapping, bool cheapFormats);
    static float MeasureCentreGain(int rate, const std::vector<ALCint>& attributes);
    void ServiceLoop();

    std::recursive_mutex m_mutex;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    int m_rate = 44100;
    bool m_directChannels = false;
    bool m_float = false;
    OpenALMapping m_mapping;
    float m_rolloff = 1.0f;
    float m_centreGain = 0.0f;
    LPALGETSOURCEI64VSOFT m_getOffset = nullptr;
    LPALSOURCEDSOFT m_setOffset = nullptr;
    bool m_cheapFormats = true;
    std::vector<OpenALSoundBuffer*> m_buffers;
    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
};

} // namespace Platform
