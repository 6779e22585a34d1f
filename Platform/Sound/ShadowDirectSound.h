#pragma once
// The sound device both backends build on: it checks every call as
// DirectSound does, keeps the bytes, format, volume, pan, frequency and play
// state of each buffer, the immediate and deferred 3D settings of buffers and
// listener, and records each call as a readable line. Backends say where the
// play cursor is and act on what changed (the On... hooks).
//
// Every entry point holds the device's mutex, so a backend may service its
// buffers from a thread of its own.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Sound/DirectSound.h"

namespace Platform {

struct Sound3DParameters {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float minDistance = DS3D_DEFAULTMINDISTANCE;
    float maxDistance = DS3D_DEFAULTMAXDISTANCE;
    DWORD insideConeAngle = DS3D_DEFAULTCONEANGLE;
    DWORD outsideConeAngle = DS3D_DEFAULTCONEANGLE;
    float coneOrientation[3] = {0, 0, 1};
    LONG coneOutsideVolume = DS3D_DEFAULTCONEOUTSIDEVOLUME;
};

struct SoundListenerParameters {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float front[3] = {0, 0, 1};
    float top[3] = {0, 1, 0};
    float distanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
    float rolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    float dopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
};

// "%g" of a float, for record lines.
std::string SoundNumber(float value);

class ShadowDirectSound;
class ShadowSoundBuffer;

class Shadow3DBuffer : public IDirectSound3DBuffer {
public:
    explicit Shadow3DBuffer(ShadowSoundBuffer& owner);

    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT SetMinDistance(float distance, DWORD apply) override;
    HRESULT SetMaxDistance(float distance, DWORD apply) override;
    HRESULT SetConeAngles(DWORD insideDegrees, DWORD outsideDegrees, DWORD apply) override;
    HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) override;
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;

    // What sounds now, and what waits for the listener's commit.
    const Sound3DParameters& Current() const { return m_current; }
    const Sound3DParameters& Pending() const { return m_pending; }
    // Deferred settings take effect (from the listener's commit).
    void Commit();

protected:
    ~Shadow3DBuffer() override;

private:
    HRESULT Changed(DWORD apply, const std::string& line);

    ShadowSoundBuffer& m_owner;
    Sound3DParameters m_current;
    Sound3DParameters m_pending;
};

class ShadowListener : public IDirectSound3DListener {
public:
    explicit ShadowListener(ShadowDirectSound& device);

    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                           DWORD apply) override;
    HRESULT SetDistanceFactor(float factor, DWORD apply) override;
    HRESULT SetRolloffFactor(float factor, DWORD apply) override;
    HRESULT SetDopplerFactor(float factor, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

    const SoundListenerParameters& Current() const { return m_current; }
    const SoundListenerParameters& Pending() const { return m_pending; }

protected:
    ~ShadowListener() override;

private:
    HRESULT Changed(DWORD apply, const std::string& line);
    void Commit();

    ShadowDirectSound& m_device;
    SoundListenerParameters m_current;
    SoundListenerParameters m_pending;
    bool m_deferred = false;
};

class ShadowSoundBuffer : public IDirectSoundBuffer8 {
public:
    ShadowSoundBuffer(ShadowDirectSound& device, DWORD number, const DSBUFFERDESC& description);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;

    // Read-back for backends and tests.
    ShadowDirectSound& Device() const { return m_device; }
    DWORD Number() const { return m_number; }
    bool IsPrimary() const { return (m_flags & DSBCAPS_PRIMARYBUFFER) != 0; }
    bool Is3D() const { return (m_flags & DSBCAPS_CTRL3D) != 0 && !IsPrimary(); }
    DWORD Flags() const { return m_flags; }
    const WAVEFORMATEX& Format() const { return m_format; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    DWORD Size() const { return DWORD(m_bytes.size()); }
    LONG Volume() const { return m_volume; }
    LONG Pan() const { return m_pan; }
    // The frequency set, or the format's when none is.
    DWORD Frequency() const { return m_frequency ? m_frequency : m_format.nSamplesPerSec; }
    bool IsPlaying() const { return m_playing; }
    bool IsLooping() const { return m_looping; }
    // The 3D interface while one exists (null otherwise).
    Shadow3DBuffer* ThreeD() const { return m_3d; }
    void Forget3D(Shadow3DBuffer* buffer);

protected:
    ~ShadowSoundBuffer() override;

    // The backend's play cursor; a play that has run out ends through Ended().
    virtual DWORD PlayCursor() = 0;
    // Where it is safe to write (the play cursor unless the backend is ahead).
    virtual DWORD WriteCursor() { return PlayCursor(); }
    // Ends a play that has run out (for GetStatus, which needs no cursor).
    virtual void NoticeEnd() { PlayCursor(); }
    // Whether Lock may hand out the ring itself: only where no other thread
    // reads it while the caller writes. Otherwise the caller writes a copy,
    // which Unlock puts in place.
    virtual bool LocksInPlace() const { return false; }
    // Playing state changed: Play (also on a playing buffer, whose looping
    // flag may change; a failure leaves the buffer as it was), Stop.
    virtual HRESULT OnPlay(bool wasPlaying) = 0;
    virtual void OnStop() = 0;
    virtual void OnSetPosition(DWORD position) = 0;
    // Bytes of the ring were written.
    virtual void OnWrite(DWORD offset, DWORD bytes) { (void)offset, (void)bytes; }
    // Volume, pan or frequency changed.
    virtual void OnParameters() {}
    // The current 3D settings changed.
    virtual void On3D() {}
    // For the listener's commit of this buffer's 3D settings.
    friend class Shadow3DBuffer;

    // A play that reached the end of a buffer played once: stopped, cursor 0.
    void Ended();
    std::vector<uint8_t>& MutableBytes() { return m_bytes; }
    // A lock handed out the ring itself and is not unlocked yet.
    bool LockedInPlace() const { return m_locked && m_lockInPlace; }
    void Record(const std::string& line);
    // An Unlock's write of the ring, while records are kept.
    void RecordWrite(DWORD offset, DWORD bytes);
    std::string Name() const;

private:
    ShadowDirectSound& m_device;
    DWORD m_number;
    DWORD m_flags;
    WAVEFORMATEX m_format{};
    std::vector<uint8_t> m_bytes;
    LONG m_volume = 0;
    LONG m_pan = 0;
    DWORD m_frequency = 0;
    bool m_playing = false;
    bool m_looping = false;
    Shadow3DBuffer* m_3d = nullptr;
    // The one outstanding lock: where its regions go, and their copies.
    bool m_locked = false;
    bool m_lockInPlace = false;
    DWORD m_lockOffset = 0;
    DWORD m_lockBytes1 = 0;
    DWORD m_lockBytes2 = 0;
    std::vector<uint8_t> m_lockArea;
};

class ShadowDirectSound : public IDirectSound8 {
public:
    ShadowDirectSound();

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, IUnknown* outer) override;

    DWORD CooperativeLevel() const { return m_level; }
    // The listener (made with the first primary buffer's 3D interface), or null.
    ShadowListener* Listener() const { return m_listener; }
    // The buffers alive now, in creation order.
    const std::vector<ShadowSoundBuffer*>& Buffers() const { return m_buffers; }

    virtual std::recursive_mutex& Mutex() { return m_mutex; }
    virtual void Record(const std::string& line) { (void)line; }
    // Whether record lines are wanted: none is made when not.
    virtual bool Recording() const { return false; }
    // A scripted result for a call by name (DS_OK when none).
    virtual HRESULT Scripted(const char* call)
    {
        (void)call;
        return DS_OK;
    }

protected:
    ~ShadowDirectSound() override;

    virtual ShadowSoundBuffer* NewBuffer(DWORD number, const DSBUFFERDESC& description) = 0;
    // The listener's current settings changed.
    virtual void ApplyListener(const SoundListenerParameters& parameters) { (void)parameters; }

private:
    friend class ShadowSoundBuffer;
    friend class Shadow3DBuffer;
    friend class ShadowListener;

    void Added(ShadowSoundBuffer* buffer) { m_buffers.push_back(buffer); }
    void Removed(ShadowSoundBuffer* buffer);
    void Deferred(Shadow3DBuffer* buffer);
    void Forget(Shadow3DBuffer* buffer);
    ShadowListener* TakeListener();
    void ListenerGone() { m_listener = nullptr; }
    void CommitBuffers();

    std::recursive_mutex m_mutex;
    DWORD m_level = 0;
    DWORD m_nextNumber = 1;
    std::vector<ShadowSoundBuffer*> m_buffers;
    std::vector<Shadow3DBuffer*> m_deferred;
    ShadowListener* m_listener = nullptr;
};

} // namespace Platform
