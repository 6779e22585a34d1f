#pragma once
// A set of file CRCs that a level needs: what the purge cache keeps when a
// new level's precache list is loaded. Implemented by the level's
// PrecacheList.
#include <cstdint>

class ResourceCrcSet {
public:
    virtual bool Contains(uint32_t crc) const = 0;

protected:
    ~ResourceCrcSet() = default;
};
