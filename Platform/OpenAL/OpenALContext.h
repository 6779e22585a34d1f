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
    // of short pieces, as without persistent mapping.
    static std::shared_ptr<OpenALContext> Loopback(int rate, bool mapping = true);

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
    bool Open(bool loopback, int rate, bool mapping);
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
    std::vector<OpenALSoundBuffer*> m_buffers;
    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stop = false;
};

} // namespace Platform
