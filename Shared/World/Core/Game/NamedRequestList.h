#pragma once
// The files fetched during an asynchronous level load, in ascending name
// order (case-insensitive).
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Core/Game/NamedRequest.h"

class NamedRequestList {
public:
    NamedRequestList() = default;
    ~NamedRequestList() { Clear(); }
    NamedRequestList(const NamedRequestList&) = delete;
    NamedRequestList& operator=(const NamedRequestList&) = delete;

    // A request of that name already made: its callback runs at once with
    // it, whether or not its data has arrived. Otherwise a new request is
    // inserted and the whole file is fetched through the file hooks.
    void Request(const char* name, NamedRequestCallback callback, Level* user);
    NamedRequest* Find(const char* name) const;
    void Clear();
    size_t Count() const { return m_requests.Count(); }

private:
    // The position of the first request not below the name.
    size_t LowerBound(const char* name) const;

    PtrVector<NamedRequest> m_requests;
};
