#pragma once
// What an asynchronous resource handle tells, and asks of, the actor it
// stands in for. Implemented by Actor.
#include <cstdint>

class AsyncResourceHandle;

class AsyncResourceOwner {
public:
    // The mesh instance has been built.
    virtual void SetMesh(AsyncResourceHandle* handle) = 0;
    // The load was aborted.
    virtual void SetVisual(AsyncResourceHandle* handle) = 0;
    // The load is complete.
    virtual void SetVisualAndBounds(AsyncResourceHandle* handle) = 0;
    // Bit 1: load asynchronously.
    virtual uint32_t GetFlagsWord() const = 0;
    virtual uint8_t GetMeshOption() const = 0;

protected:
    ~AsyncResourceOwner() = default;
};
