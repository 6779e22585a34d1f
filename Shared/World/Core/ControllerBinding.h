#pragma once
// An actor's binding to a controller port.
#include <cstdint>

struct ControllerBinding {
    uint8_t active = 1;
    uint8_t suspended = 0;
    uint8_t lost = 0;
    int32_t port = 0;
    void* controller = nullptr;  // the controller record, not owned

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
};
