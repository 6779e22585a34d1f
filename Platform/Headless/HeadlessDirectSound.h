#pragma once
// The sound device without a sound card: buffers are byte arrays whose play
// cursor runs with a clock at the buffer's frequency times its block size,
// stopping at the end of a play that does not loop. The headless backend
// drives it with its manual clock and records every call; a real backend
// without an audio device plays silently through it on the real clock.
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Sound/ShadowDirectSound.h"

namespace Platform {

struct HeadlessSoundHooks {
    std::function<int64_t()> clockNanoseconds; // required
    std::function<void(const std::string&)> record; // may be empty
    std::function<HRESULT(const char*)> scripted;  // may be empty
    std::function<bool()> recording; // may be empty: lines are made whenever `record` is set
};

class HeadlessSoundBuffer : public ShadowSoundBuffer {
public:
    HeadlessSoundBuffer(ShadowDirectSound& device, DWORD number, const DSBUFFERDESC& description,
                        std::function<int64_t()> clock);

protected:
    DWORD PlayCursor() override;
    HRESULT OnPlay(bool wasPlaying) override;
    void OnStop() override;
    void OnSetPosition(DWORD position) override;
    void OnParameters() override;

private:
    void Anchor(DWORD position);

    std::function<int64_t()> m_clock;
    DWORD m_position = 0;     // where the cursor was at the anchor
    int64_t m_anchorNs = 0;   // when
    DWORD m_anchorRate = 0;   // at which frequency it runs since
    DWORD m_lastCursor = 0;   // the cursor the last reading gave
};

class HeadlessDirectSound : public ShadowDirectSound {
public:
    explicit HeadlessDirectSound(HeadlessSoundHooks hooks);

    void Record(const std::string& line) override;
    bool Recording() const override;
    HRESULT Scripted(const char* call) override;

protected:
    ShadowSoundBuffer* NewBuffer(DWORD number, const DSBUFFERDESC& description) override;

private:
    HeadlessSoundHooks m_hooks;
};

} // namespace Platform
