#pragma once
// A file fetched by name during an asynchronous level load; its bytes are
// kept until the list is cleared.
#include <cstdint>

#include "Engine/Core/Text/String.h"

struct NamedRequest;
class Level;

using NamedRequestCallback = void (*)(Level* level, NamedRequest* request);

struct NamedRequest {
    String name;
    uint8_t* data = nullptr;  // owned copy, null until fetched
    uint32_t length = 0;
    NamedRequestCallback callback = nullptr;
    Level* user = nullptr;

    NamedRequest() = default;
    NamedRequest(const NamedRequest&) = delete;
    NamedRequest& operator=(const NamedRequest&) = delete;
    ~NamedRequest();

    // The file layer's completion: keeps a copy of the bytes, then calls
    // the request's callback.
    static void OnLoaded(void* data, int32_t length, void* request);
};
