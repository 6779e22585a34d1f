#pragma once
// Divides the screen among the local players' view cameras: one view fills
// it, two share it top and bottom, three and four take its quarters (with
// three the bottom-right stays empty). Each view also gets its position
// index (0 full, 1-2 halves, 3-6 quarters), which the popups and message
// queues read. The views are actors of their level, not owned here.
#include <cstdint>
#include <vector>

class PlayerViewCamera;

class SplitScreenLayout {
public:
    static constexpr int32_t kMaxViews = 4;

    SplitScreenLayout() { m_views.reserve(kMaxViews); }
    virtual ~SplitScreenLayout() = default;
    SplitScreenLayout(const SplitScreenLayout&) = delete;
    SplitScreenLayout& operator=(const SplitScreenLayout&) = delete;

    virtual int32_t GetCount() const { return int32_t(m_views.size()); }
    // Out of the list; the rest laid out again when any remain.
    virtual void RemoveView(PlayerViewCamera* view);
    virtual void Clear() { m_views.clear(); }
    virtual uint8_t GetFlags() const { return m_flags; }

    // A new view camera, laid out with the others; null past four views
    // (one log line) or when it cannot be made. The caller adds it to its
    // level.
    PlayerViewCamera* AddView();
    // The viewports for the screen's size (the game's, in pixels).
    void Layout();
    void Layout(int32_t width, int32_t height);
    PlayerViewCamera* GetView(int32_t index) const;

private:
    std::vector<PlayerViewCamera*> m_views;
    uint8_t m_flags = 0;
};
