#pragma once
// An actor's binding to a controller port and the level controller record
// it was bound to.
#include <cstdint>

class Level;

struct ControllerBinding {
    uint8_t active = 1;
    uint8_t suspended = 0;
    uint8_t lost = 0;
    int32_t port = 0;
    uintptr_t record = 0;  // the controller record bound to (0 none)

    void Bind(int32_t newPort)
    {
        port = newPort;
        suspended = 0;
        lost = 0;
    }
    void MarkLost()
    {
        suspended = 0;
        lost = 1;
    }
    // The level's current controller record.
    static uintptr_t CurrentRecord(const Level* level);
};
