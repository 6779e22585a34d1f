#pragma once
// Where a GL device's frames go: the window (or nothing) whose context the
// device draws with. The device owns its back buffer as a framebuffer of its
// own; presenting shows it.
namespace Platform {

class GlPresenter {
public:
    virtual ~GlPresenter() = default;
    // Makes the context current on this thread; false when it cannot.
    virtual bool MakeCurrent() = 0;
    // The context may have been changed behind the presenter's back (a
    // reset): the next MakeCurrent asks the system again.
    virtual void Recheck() {}
    // Shows the back buffer (framebuffer `framebuffer`, `width` x `height`,
    // its first row the picture's top).
    virtual void Present(unsigned framebuffer, int width, int height) = 0;
    // 1: wait for the display's refresh; 0: present at once.
    virtual void SetSwapInterval(int interval) = 0;
};

} // namespace Platform
