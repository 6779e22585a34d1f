#pragma once
// What the game object asks of the save device's jobs, until their class is
// linked in.
class MemoryUnitServices {
public:
    virtual ~MemoryUnitServices() = default;
    virtual void Open(const char* description) = 0;
    virtual void Poll() = 0;
};
