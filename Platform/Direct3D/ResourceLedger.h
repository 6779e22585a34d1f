#pragma once
// What a device knows of the resources it made: how many default-pool ones
// are alive (a reset waits for them to go), and which ones have gone since
// it last looked (a real device frees their copies on its side). Resources
// hold the ledger, so it outlives whichever of them and the device goes last.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

class ResourceLedger {
public:
    void Born(D3DPOOL pool);
    void Died(uint64_t serial, D3DPOOL pool);
    UINT LiveDefaultPool() const;
    // The serials of resources gone since the last call.
    std::vector<uint64_t> TakeDead();
    // Where the resources' own calls (locks) are recorded: the headless
    // device's log while it lives, nowhere otherwise.
    void SetRecorder(std::function<void(const std::string&)> recorder);
    bool Recording() const;
    void Record(const std::string& line);

private:
    mutable std::mutex m_lock;
    std::function<void(const std::string&)> m_recorder;
    UINT m_liveDefault = 0;
    std::vector<uint64_t> m_dead;
};

// One resource's entry: a serial unique in the process (a device's copies
// are keyed by it), a generation that grows whenever the program writes the
// contents, and the ledger told of its end.
class LedgerEntry {
public:
    LedgerEntry();
    ~LedgerEntry();
    LedgerEntry(const LedgerEntry&) = delete;
    LedgerEntry& operator=(const LedgerEntry&) = delete;

    void Enter(std::shared_ptr<ResourceLedger> ledger, D3DPOOL pool);
    uint64_t Serial() const { return m_serial; }
    uint64_t Generation() const { return m_generation; }
    void Touch() { ++m_generation; }
    // Records a call on the resource where its device records.
    bool Recording() const { return m_ledger && m_ledger->Recording(); }
    void Record(const std::string& line) const
    {
        if (m_ledger)
            m_ledger->Record(line);
    }

private:
    uint64_t m_serial;
    uint64_t m_generation = 1;
    D3DPOOL m_pool = D3DPOOL_MANAGED;
    std::shared_ptr<ResourceLedger> m_ledger;
};

} // namespace Platform
