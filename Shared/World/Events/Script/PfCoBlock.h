#pragma once
// The engine's mode property block: the "PROP" block of a mode entry of an
// actor type, made by Game::CreateModeProperties. The actor's animation and
// movement code reads its mode flags; the other three keys are kept.
#include <cstdint>

class PropertyReader;

class PfCoBlock {
public:
    struct Data {
        int32_t count = 0;      // "PfCo": stored as the value minus one, 1 for 0
        int32_t codeOne = 0;    // "pfBu": only 0 is defined
        int32_t codeTwo = 0;    // "PfSh": only 0 is defined
        int32_t modeFlags = 4;  // "Mf"
    };

    PfCoBlock() = default;
    PfCoBlock(const PfCoBlock&) = delete;
    PfCoBlock& operator=(const PfCoBlock&) = delete;
    virtual ~PfCoBlock();
    // Non-zero when the reader's current key was one of the block's.
    virtual int ReadProperty(PropertyReader& reader);

    const Data& GetData() const { return m_data; }
    int32_t GetModeFlags() const { return m_data.modeFlags; }

private:
    Data m_data;
};
