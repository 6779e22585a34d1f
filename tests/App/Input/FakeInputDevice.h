#pragma once
// A device that hands out the records a test gives it, one batch per read,
// for records the layer's own devices never make.
#include <deque>
#include <utility>
#include <vector>

#include "Platform/Input/DInput8.h"

class FakeInputDevice : public IDirectInputDevice8A {
public:
    // Records {action, data} for one read.
    void Frame(std::vector<std::pair<uintptr_t, int32_t>> records) { m_frames.push_back(std::move(records)); }

    HRESULT SetProperty(const GUID&, const DIPROPHEADER*) override { return DI_OK; }
    HRESULT Acquire() override { return DI_OK; }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD) override
    {
        DWORD n = 0;
        if (!m_frames.empty()) {
            for (const auto& r : m_frames.front()) {
                if (n == *count)
                    break;
                records[n] = DIDEVICEOBJECTDATA{0, DWORD(r.second), 0, 0, r.first};
                ++n;
            }
            m_frames.pop_front();
        }
        *count = n;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT Poll() override { return DI_NOEFFECT; }
    HRESULT BuildActionMap(DIACTIONFORMATA*, const char*, DWORD) override { return DI_OK; }
    HRESULT SetActionMap(DIACTIONFORMATA*, const char*, DWORD) override { return DI_OK; }

private:
    std::deque<std::vector<std::pair<uintptr_t, int32_t>>> m_frames;
};
