#pragma once
// An OpenGL 3.3 core context on EGL's surfaceless platform: drawing without
// a display or a window (frames go to the device's own back buffer and are
// shown nowhere). Any thread may make it current.
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/OpenGL/GlPresenter.h"

namespace Platform {

class EglPresenter : public GlPresenter {
public:
    // Null (and `error` set) when there is no such context here.
    static std::unique_ptr<EglPresenter> Create(std::string* error);
    ~EglPresenter() override;

    bool MakeCurrent() override;
    void Recheck() override;
    void Present(unsigned framebuffer, int width, int height) override;
    void SetSwapInterval(int) override {}

private:
    EglPresenter() = default;
    void* m_display = nullptr;
    void* m_context = nullptr;
    uint64_t m_serial = 0;
};

} // namespace Platform
