#pragma once
// One loaded sound id, shared by every voice of it: the common header of its
// sample file, its sample object, its data and where its loading stands.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Files/FileHooks.h"

class SoundSample;

// Sample data blocks remember their size, so that a header sharing one never
// reads past it.
uint8_t* AllocSampleData(uint32_t size);
void FreeSampleData(uint8_t* data);
uint32_t SampleDataSize(const uint8_t* data);

// Load states.
enum : int32_t {
    kSampleNew = 0,
    kSampleHeaderRead = 1,   // the first read of the sample file is issued
    kSampleNeedsData = 2,    // header parsed
    kSampleReadingData = 3,
    kSampleReadingWaveHeader = 8,
    kSampleFindingWaveData = 9,
    kSampleReady = 10,       // kind 255: failed
    kSampleHeldBack = 11,    // loaded at the first start, or unloaded
};

// Sample kinds.
enum : int32_t {
    kSoundStatic = 0,
    kSoundUnloadable = 16,
    kSoundStream = 32,
    kSoundHeaderOnly = 64,
    kSoundAll = 128,
    kSoundOneOf = 129,
    kSoundOneOfNoRepeat = 130,
    kSoundSequence = 131,
    kSoundChain = 135,
    kSoundListenerPreset = 136,
    kSoundPreloadGroup = 137,
    kSoundFailed = 255,
};

// Sample flags.
enum : uint32_t {
    kSampleLoadAtStart = 0x01,     // static: data loaded at the first start; composite: switch-driven
    kSampleEraseWhenDone = 0x02,   // also: strict switch matching of a composite
    kSampleTail = 0x10,            // a child played by its parent's stop
    kSample3D = 0x20,
    kSampleDistance = 0x40,
    kSampleMarkers = 0x80,
};

class SampleHeader {
public:
    // The common header of a sample file.
    static constexpr uint32_t kCommonSize = 24;
    // The room the first read leaves for a marker table (at most 13 entries).
    static constexpr uint32_t kMarkerRoom = 110;

    explicit SampleHeader(int32_t soundId);
    ~SampleHeader();
    SampleHeader(const SampleHeader&) = delete;
    SampleHeader& operator=(const SampleHeader&) = delete;

    // Takes the six words of the common header.
    void ParseCommonHeader(const uint8_t* bytes, int32_t soundId);
    // Adds a chunk of a static sample's or a composite's data; true when all is in.
    bool AppendData(const uint8_t* bytes, uint32_t count);
    // Data the file turned out not to have: what came is all there is.
    void ClipData();
    // Frees data and sample object and goes back to "held back" (not while voices sound).
    void Unload();
    // The last reference went: index entry removed, unloaded, deleted.
    void Release();
    // Drops a reference; the last one releases the header.
    void DropReference();
    // Releases the headers of a composite's or a preload group's children (counted:
    // one reference of each that a counted preload took; a header whose count
    // reaches 0 is deleted).
    void ReleaseTree(bool counted);
    // Preloads the children of a composite or preload group (counted: one reference
    // each); missing headers are made and queued for loading.
    void PreloadChildren(bool counted);
    // Whether a composite's child and switch counts fit its child table.
    static bool ChildTableFits(const SampleHeader& header);

    bool IsReady() const { return m_loadState == kSampleReady; }
    // Marks the sample as failed: ready, kind 255.
    void Fail();
    void CloseFile();

    int32_t m_loadState = kSampleNew;
    int32_t m_soundId;
    uint8_t* m_data = nullptr;
    uint8_t* m_format = nullptr;
    uint8_t* m_sharedData = nullptr;
    int32_t m_waveNumber = -1;
    int32_t m_kind = 0;
    uint32_t m_channelWord = 0;
    uint32_t m_dataSize = 0;
    int32_t m_group = 0;
    uint32_t m_flags = 0;
    SoundSample* m_sample = nullptr;
    int32_t m_referenceCount = 0;
    int32_t m_preloadCount = 0;  // of the references, those that counted preloads took
    int32_t m_liveCount = 0;
    uint32_t m_readPosition = 0;
    uint32_t m_bytesRead = 0;
    FileHandleRef m_file = nullptr;
    uint8_t* m_markers = nullptr;
    int32_t m_markerCount = 0;

private:
    void ReleaseData();
    void CollectPreloads(Vector<SampleHeader*>& drops, int32_t depth, int32_t& budget);
};
