/*
 * Completes a fetch by replacing the request's bytes with its own copy, then notifying the
 * callback.
 */
#include "Shared/World/Core/Game/NamedRequest.h"

#include <cstring>

#include "Engine/Core/Memory/MemoryHooks.h"

NamedRequest::~NamedRequest()
{
    MemFree(data);
}

void NamedRequest::OnLoaded(void* data, int32_t length, void* user)
{
    NamedRequest* request = static_cast<NamedRequest*>(user);
    MemFree(request->data);
    request->data = nullptr;
    request->length = 0;
    if (data && length > 0) {
        request->data = static_cast<uint8_t*>(MemAlloc(size_t(length)));
        if (request->data) {
            std::memcpy(request->data, data, size_t(length));
            request->length = uint32_t(length);
        }
    }
    // Runs after a failed fetch or allocation too, with data null and length 0.
    if (request->callback)
        request->callback(request->user, request);
}
