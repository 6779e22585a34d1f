#pragma once
// The data record of the "Move" and "Turn" events: which actor moves, which
// one the destination is measured from, the base point, time, speed, offset
// and flags. "Turn" reads its speed in degrees and keeps radians.
#include <cstdint>

class PropertyReader;

class MoveData {
public:
    struct Data {
        int32_t moverRole = 0;     // "M": stored plus one (1 self ... 6 the first player)
        int32_t referenceRole = 0; // "D": 0 none, else as the mover role
        int32_t base = 0;          // "K": 0 or 2 position, 1 start position, other: origin
        float time = 0.0f;         // "T": seconds
        float speed = 0.0f;        // "S"
        float offset[3] = {};      // "X", "Y", "Z"
        int32_t offsetKind = 0;    // "ok": 1 turned by the reference
        int32_t flags = 0;         // "F": bit 0 turns the yaw
    };

    // One key; degrees: "S" is read in degrees and kept in radians.
    int ReadProperty(PropertyReader& reader, bool degrees);

    const Data& GetData() const { return m_data; }

private:
    Data m_data;
};
