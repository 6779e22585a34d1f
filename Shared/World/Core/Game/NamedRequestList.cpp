/*
 * Keeps one owned request per name, ignoring case, in a sorted array that lookups and inserts both
 * binary search. A repeated name reuses the stored request. A new one is filled in and inserted
 * before its load starts, so a completion inside that call already finds it listed.
 */
#include "Shared/World/Core/Game/NamedRequestList.h"

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

size_t NamedRequestList::LowerBound(const char* name) const
{
    size_t low = 0;
    size_t high = m_requests.Count();
    while (low < high) {
        // For a, c, e and the name d, c is below, so low becomes 2; e is not, so high becomes 2,
        // the result.
        size_t middle = (low + high) / 2;
        if (CompareNoCase(m_requests[middle]->name.CStr(), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

NamedRequest* NamedRequestList::Find(const char* name) const
{
    if (!name)
        return nullptr;
    size_t at = LowerBound(name);
    if (at < m_requests.Count() && CompareNoCase(m_requests[at]->name.CStr(), name) == 0)
        return m_requests[at];
    return nullptr;
}

void NamedRequestList::Request(const char* name, NamedRequestCallback callback, Level* user)
{
    if (!name)
        return;
    if (NamedRequest* existing = Find(name)) {
        // Passes this call's user, which may differ from the stored one.
        if (callback)
            callback(user, existing);
        return;
    }
    NamedRequest* request = WorldNew<NamedRequest>();
    if (!request)
        return;
    request->name = name;
    request->callback = callback;
    request->user = user;
    NamedRequest* pointer = request;
    m_requests.InsertRange(LowerBound(name), 1, &pointer);
    // The file layer may call back inside this call.
    g_fileHooks.LoadWithCallback(request->name.CStr(), &NamedRequest::OnLoaded, request, 0, -1);
}

void NamedRequestList::Clear()
{
    for (size_t i = m_requests.Count(); i-- > 0;)
        WorldDelete(m_requests[i]);
    m_requests.Erase(0, m_requests.Count());
}
