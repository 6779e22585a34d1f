#pragma once
// The one object behind the sound API: it reads the sound bank, makes voices
// and loads their samples from numbered files through a load queue, keeps
// the 256 channels, the sound groups and the listener, and shuts the stack
// down. Voices themselves are SoundVoice; the platform side is SoundDevice.
#include <cstdint>

#include "App/Sound/IIPM.h"
#include "App/Sound/SampleManager.h"
#include "App/Sound/SoundListener.h"
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Files/FileHooks.h"

class SampleHeader;
class SoundVoice;

constexpr uint32_t kSoundBankMagic = 0x20020531u;
constexpr int32_t kSoundBankMaxGroups = 512;
// The channel table's fixed size.
constexpr int32_t kSoundChannelCount = 256;
// The size of every loader read and of the read buffer.
constexpr int32_t kSoundReadSize = 8192;

struct SoundBankEntry {
    uint32_t flags;
    uint16_t kind;
};

struct SoundGroup {
    float volume = 1.0f;
    float pan = 0.0f;
    float pitch = 0.0f; // cents
};

// A load request: a voice (its header), or a header alone (a preload; kind 2
// also holds one reference of the header).
enum : int32_t {
    kLoadVoice = 0,
    kLoadHeader = 1,
    kLoadHeaderCounted = 2,
};

struct SoundLoadRequest {
    int32_t kind;
    void* pointer;
};

struct SoundReadBuffer {
    uint8_t busy;
    int32_t bytesRead;
    uint8_t data[kSoundReadSize];
};

// The optional last argument of SoundApiInit, read when its size is above 27.
// A count of 0 keeps the default and its flag.
struct SoundSettings {
    uint32_t size;
    uint32_t loadQueueCapacity;
    uint8_t flag;
    uint32_t instanceIndexCapacity;
    uint8_t instanceIndexFixed;
    uint32_t sampleIndexCapacity;
    uint8_t sampleIndexFixed;
};

// Load modes.
enum : int32_t {
    kLoadComplete = 0,   // every load completes at once
    kLoadStepwise = 1,   // at creation up to the first read, then step by step
    kLoadInUpdates = 2,  // only in updates, a step at a time
    kLoadOff = 3,
};

class SoundManager {
public:
    // The manager (the existing one when there is one); null when the bank
    // cannot be read.
    static SoundManager* Create(const char* bankPath, int32_t outputRate, float ticksPerSecond,
                                uint32_t memoryBudget, const SoundSettings* settings);
    static SoundManager* Instance() { return s_instance; }
    // Stops everything, lets the voices finish and deletes the manager.
    static void Shutdown();

    int32_t Status() const { return m_status; }

    // A composite making its child passes itself as the owner (known to the
    // child before it is prepared).
    int32_t CreateVoice(int32_t soundId, SoundVoice** voice, SoundVoice* owner = nullptr);
    // One loader turn; -100 while the loader is off.
    int32_t RunLoader();
    int32_t SetGroupParam(int32_t group, int32_t parameter, float value);
    int32_t GetGroupParam(int32_t group, int32_t parameter, float* value) const;
    void SetListener(uint32_t flags, const SoundListener& listener);
    void GetListener(SoundListener* listener) const { *listener = m_listener; }
    int32_t QuerySample(int32_t soundId);
    // Releases every voice of the active list.
    void ReleaseAll();

    // Channels.
    int32_t UpdateChannels();
    int32_t FindChannel(SoundVoice* voice);
    int32_t RemoveFromChannel(int32_t channel, SoundVoice* voice);
    // Appends the voice to the channel's list; true when the slot was empty before.
    bool AppendToChannel(int32_t channel, SoundVoice* voice);
    // Takes the voice off every channel list (freeing slots left empty).
    void RemoveFromAllChannels(SoundVoice* voice);
    PtrVector<SoundVoice>* Channel(int32_t channel) const { return m_channels[channel]; }
    void PauseAll();
    void ResumeAll();

    // The active list (voices made through the API).
    PtrVector<SoundVoice>& ActiveVoices() { return m_active; }
    void RemoveFromActive(SoundVoice* voice);

    // The load queue.
    void QueueLoad(int32_t kind, void* pointer);
    void RemoveLoadRequests(const void* pointer);
    size_t QueuedLoads() const { return m_queue.Count(); }
    const SoundLoadRequest& QueuedLoad(size_t index) const { return m_queue[index]; }

    int32_t LoadMode() const { return m_loadMode; }
    void SetLoadMode(int32_t mode) { m_loadMode = mode; }
    float TicksPerSecond() const { return m_ticksPerSecond; }
    bool Releasing() const { return m_releasing != 0; }
    uint32_t MemoryBudget() const { return m_memoryBudget; }
    uint32_t MemoryUsed() const { return m_memoryUsed; }
    void AddMemoryUsed(int64_t bytes);
    // The group's values; neutral ones for a group the bank does not have.
    const SoundGroup& Group(int32_t group) const;
    int32_t GroupCount() const { return m_groupCount; }
    int32_t BankCount() const { return int32_t(m_bank.Count()); }
    const SoundBankEntry& BankEntry(int32_t soundId) const { return m_bank[size_t(soundId)]; }
    const char* Folder() const { return m_folder; }
    IIPM& Instances() { return m_instances; }
    SampleManager& Samples() { return m_samples; }

private:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Reads the upper-cased path; the folder is taken from the path as given.
    bool ReadBank(const char* path, const char* givenPath);
    void ApplySettings(const SoundSettings* settings);

    // One step of the loader on the front request; what it did.
    struct StepResult {
        bool issuedRead = false;
        bool completedRead = false;
    };
    StepResult LoaderStep();
    void StepNewHeader(SampleHeader& header, StepResult& result);
    void StepHeaderRead(SampleHeader& header);
    void StepNeedsData(SampleHeader& header, SoundVoice* voice);
    void StepReadData(SampleHeader& header, SoundVoice* voice, StepResult& result);
    void StepWaveHeader(SampleHeader& header, StepResult& result);
    void StepWaveData(SampleHeader& header, SoundVoice* voice, StepResult& result);
    void StepReady(SampleHeader& header, const SoundLoadRequest& request, StepResult& result);
    // Issues a read of up to `size` bytes at `offset` of the header's file
    // (opened by name outside load mode 0 when the header holds none).
    int32_t IssueRead(SampleHeader& header, const char* name, uint32_t size, uint32_t offset);
    void PopFront();

    static SoundManager* s_instance;

    SampleManager m_samples;
    Vector<SoundBankEntry> m_bank;
    int32_t m_loadMode = kLoadStepwise;
    int32_t m_ioState = 0;
    SampleHeader* m_ioHeader = nullptr; // whose read the completion belongs to
    int32_t m_status = -2;
    uint8_t m_releasing = 0;
    float m_ticksPerSecond = 20.0f;
    float m_bankWord = 0.33f;
    int32_t m_groupCount = 0;
    SoundReadBuffer m_read{};
    Vector<SoundLoadRequest> m_queue;
    SoundGroup* m_groups = nullptr;
    IIPM m_instances;
    PtrVector<SoundVoice>* m_channels[kSoundChannelCount] = {};
    // How many of the channels have a list: an update with none skips the
    // walk over all 256.
    int32_t m_channelLists = 0;
    PtrVector<SoundVoice> m_active;
    SoundListener m_listener{};
    uint32_t m_memoryBudget = 0;
    uint32_t m_memoryUsed = 0;
    char m_folder[256] = {};
    SoundSettings m_settings{};
};
