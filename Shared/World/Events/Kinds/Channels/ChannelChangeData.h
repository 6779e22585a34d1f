#pragma once
// The data record of the "ChCh" event: how, which channel, the value and
// its range, and the time and curve of an eased change.
#include <cstdint>

class PropertyReader;

class ChannelChangeData {
public:
    struct Data {
        int32_t application = 0; // "App": 0 set, 1 add, 2 multiply
        int32_t channel = 0;     // "TaCh": stored plus one, so data 0 is channel 1
        int32_t perFrame = 0;    // "T": multiply immediate changes by the frame time
        float value = 0.0f;      // "V"
        float minimum = 0.0f;    // "Min": a range only when below the maximum
        float maximum = 0.0f;    // "Max"
        float time = 0.0f;       // "Time": 0 immediate, else seconds of the eased change
        int32_t curve = 0;       // "C": 0 linear, 1 cosine, 2 quadratic, 3 ease-out, 4 overshoot
    };

    int ReadProperty(PropertyReader& reader);

    const Data& GetData() const { return m_data; }

private:
    Data m_data;
};
