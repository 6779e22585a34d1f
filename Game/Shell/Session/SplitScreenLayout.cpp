/*
 * Places up to four view cameras on the screen. AddView and RemoveView change the list and then
 * lay out what is left in it, so a view's rectangle and position index follow from its place in
 * the list and the number of views. Removing a view takes it off the list without deleting it.
 */
#include "Game/Shell/Session/SplitScreenLayout.h"

#include <algorithm>
#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Shared/World/Core/Game/Game.h"

PlayerViewCamera* SplitScreenLayout::AddView()
{
    if (GetCount() >= kMaxViews) {
        LogPrintf("Split screen: a fifth view was asked for; the screen holds %d.\n", kMaxViews);
        return nullptr;
    }
    PlayerViewCamera* view = new (std::nothrow) PlayerViewCamera;
    if (!view)
        return nullptr;
    m_views.push_back(view);
    Layout();
    return view;
}

void SplitScreenLayout::RemoveView(PlayerViewCamera* view)
{
    auto found = std::find(m_views.begin(), m_views.end(), view);
    if (found == m_views.end())
        return;
    m_views.erase(found);
    if (!m_views.empty())
        Layout();
}

PlayerViewCamera* SplitScreenLayout::GetView(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_views[size_t(index)] : nullptr;
}

void SplitScreenLayout::Layout()
{
    Layout(g_game ? g_game->GetScreenWidth() : 0, g_game ? g_game->GetScreenHeight() : 0);
}

void SplitScreenLayout::Layout(int32_t w, int32_t h)
{
    struct Place {
        int32_t left, top, right, bottom, index;
    };
    const int32_t count = GetCount();
    Place places[kMaxViews] = {};
    if (count == 1) {
        places[0] = {0, 0, w - 1, h - 1, 0};
    } else if (count == 2) {
        // With h 480 the upper view ends at 238 and the lower one starts at 240, which leaves a
        // thin gap between them.
        places[0] = {0, 0, w - 1, h / 2 - 2, 1};
        places[1] = {0, h / 2, w - 1, h - 1, 2};
    } else {
        // Also reached with no views, when the loop below sets nothing. With three views the
        // fourth place is filled but not used.
        places[0] = {0, 0, w / 2 - 2, h / 2 - 2, 3};
        places[1] = {w / 2, 0, w - 1, h / 2 - 2, 4};
        places[2] = {0, h / 2, w / 2 - 2, h - 1, 5};
        places[3] = {w / 2, h / 2, w - 1, h - 1, 6};
    }
    for (int32_t i = 0; i < count; ++i) {
        const Place& place = places[i];
        m_views[size_t(i)]->view.SetViewport(place.left, place.top, place.right, place.bottom);
        m_views[size_t(i)]->SetViewPosition(place.index);
    }
}
