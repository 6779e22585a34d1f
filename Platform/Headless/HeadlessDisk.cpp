/*
 * Answers free-space queries from the test's script or the base backend, and hands out the video
 * factory.
 */
#include "Platform/Headless/HeadlessDisk.h"

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessVideo.h"

namespace Platform {

bool HeadlessBackend::DiskFreeSpace(const char* path, uint64_t* available, uint64_t* total, uint64_t* free)
{
    // Noted before the outcome is chosen, so failing queries are listed too.
    m_disk->queries.emplace_back(path ? path : "");
    if (m_disk->fails)
        return false;
    if (!m_disk->scripted)
        return Backend::DiskFreeSpace(path, available, total, free);
    *available = m_disk->available;
    *total = m_disk->total;
    *free = m_disk->free;
    return true;
}

FilterGraphFactory* HeadlessBackend::VideoGraphs()
{
    return m_video.get();
}

} // namespace Platform
