/*
 * Counts live default-pool resources and collects the serials of dead ones, under one mutex. A
 * LedgerEntry reports its birth on Enter and its death when destroyed; one that never entered a
 * ledger reports nothing.
 */
#include "Platform/Direct3D/ResourceLedger.h"

#include <atomic>

namespace Platform {

void ResourceLedger::Born(D3DPOOL pool)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (pool == D3DPOOL_DEFAULT)
        ++m_liveDefault;
}

void ResourceLedger::Died(uint64_t serial, D3DPOOL pool)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The zero test keeps the unsigned count from wrapping.
    if (pool == D3DPOOL_DEFAULT && m_liveDefault)
        --m_liveDefault;
    m_dead.push_back(serial);
}

UINT ResourceLedger::LiveDefaultPool() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_liveDefault;
}

std::vector<uint64_t> ResourceLedger::TakeDead()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<uint64_t> dead;
    // Swapping empties the list under the lock, so each death is handed out once.
    dead.swap(m_dead);
    return dead;
}

void ResourceLedger::SetRecorder(std::function<void(const std::string&)> recorder)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_recorder = std::move(recorder);
}

bool ResourceLedger::Recording() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return bool(m_recorder);
}

void ResourceLedger::Record(const std::string& line)
{
    // The recorder is copied and called after the lock is released, so it may use the ledger
    // itself without deadlocking.
    std::function<void(const std::string&)> recorder;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        recorder = m_recorder;
    }
    if (recorder)
        recorder(line);
}

LedgerEntry::LedgerEntry()
{
    static std::atomic<uint64_t> next{1};
    m_serial = next++;
}

LedgerEntry::~LedgerEntry()
{
    if (m_ledger)
        m_ledger->Died(m_serial, m_pool);
}

void LedgerEntry::Enter(std::shared_ptr<ResourceLedger> ledger, D3DPOOL pool)
{
    // Only the first ledger counts, which pairs one Born with one Died for the same pool.
    if (m_ledger || !ledger)
        return;
    m_ledger = std::move(ledger);
    m_pool = pool;
    m_ledger->Born(pool);
}

} // namespace Platform
