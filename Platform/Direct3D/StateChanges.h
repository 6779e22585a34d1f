#pragma once
// The states a device changed since a backend last marked them, each with
// its value at the mark, so that a backend keeping what it built from the
// marked states can tell whether they still hold without comparing them all:
// a state set and set back holds. Changes it does not weigh (a texture, a
// target, a viewport or a transform other than the world) and more changes
// than it keeps break the mark: then nothing is said to hold until the next
// mark. Before the first mark nothing holds.
#include <algorithm>
#include <cstdint>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

class StateChanges {
public:
    // Slots: the render states, then each stage's states, then each
    // sampler's states.
    static constexpr uint32_t kStageSlots = kD3DRenderStateCount;
    static constexpr uint32_t kSamplerSlots = kStageSlots + kD3DStageCount * kD3DTextureStageStateCount;
    static constexpr uint32_t kSlots = kSamplerSlots + kD3DStageCount * kD3DSamplerStateCount;
    // Enough for a mode switched and switched back between two draws.
    static constexpr int kKept = 48;

    // Called before the state at `value` (slot `slot`) takes another value;
    // only the first change of a slot since the mark is kept.
    void Note(uint32_t slot, const DWORD* value)
    {
        if (m_broken || m_stamps[slot] == m_epoch)
            return;
        if (m_count == kKept) {
            m_broken = true;
            return;
        }
        m_stamps[slot] = m_epoch;
        m_entries[m_count++] = {value, *value};
    }
    void Break() { m_broken = true; }
    void Mark()
    {
        m_count = 0;
        m_broken = false;
        if (++m_epoch == 0) {
            std::fill(std::begin(m_stamps), std::end(m_stamps), 0u);
            m_epoch = 1;
        }
    }
    // Every state holds its value at the mark.
    bool Held() const
    {
        if (m_broken)
            return false;
        for (int i = 0; i < m_count; ++i)
            if (*m_entries[i].value != m_entries[i].before)
                return false;
        return true;
    }

private:
    struct Entry {
        const DWORD* value;
        DWORD before;
    };
    Entry m_entries[kKept];
    int m_count = 0;
    bool m_broken = true;
    uint32_t m_epoch = 1;
    uint32_t m_stamps[kSlots] = {};
};

} // namespace Platform
