#pragma once
// Loaded static wave data by wave number, so that sound ids playing the same
// wave share one copy: {wave number, use count, data}.
#include <cstdint>

#include "App/Sound/SoundIndex.h"

class SampleManager : public SoundIndex<int32_t, uint8_t*> {
public:
    SampleManager() = default;
    ~SampleManager();
    SampleManager(const SampleManager&) = delete;
    SampleManager& operator=(const SampleManager&) = delete;

    bool CanGrow() const;
    // One more user of a loaded wave; false when it is not loaded.
    bool AddUse(uint32_t key);
    uint8_t* GetData(uint32_t key) const;
    // One user less: the data is freed when none is left. Data that is not
    // the index's (it refused the entry) is freed at once.
    void ReleaseUse(uint32_t key, uint8_t* data);
    // The same for the data the index holds under the key.
    void ReleaseUse(uint32_t key) { ReleaseUse(key, GetData(key)); }
    // Enters {key, 1, data}.
    void Insert(uint32_t key, uint8_t* data);
};
