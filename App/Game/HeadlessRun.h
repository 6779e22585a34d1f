#pragma once
// A run of the game program on the headless platform, for tests and CI:
// every pass of the message loop moves the manual clock on by one frame at
// 60 frames a second, switches to the levels whose frame has come (every
// stacked level unloaded, the requested one loaded), and after the given
// number of rendered frames closes the game's window.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
class HeadlessBackend;
}

class HeadlessRun {
public:
    struct LevelRequest {
        uint32_t frame;
        std::string level;
    };

    static constexpr int64_t kFrameNanoseconds = 16666667;

    HeadlessRun(Platform::HeadlessBackend& backend, uint32_t frames, std::vector<LevelRequest> requests);

    // Scripts the first pass; each pass scripts the next until the window closes.
    void Start();

    // "frame:level" entries separated by commas, frames in any order; false
    // (and nothing) for text of another form.
    static bool ParseRequests(const char* text, std::vector<LevelRequest>* requests);

    uint32_t Frames() const { return m_frames; }
    bool Closing() const { return m_closing; }

private:
    void Pass();

    Platform::HeadlessBackend& m_backend;
    uint32_t m_frames;
    std::vector<LevelRequest> m_requests;
    size_t m_nextRequest = 0;
    bool m_closing = false;
};
