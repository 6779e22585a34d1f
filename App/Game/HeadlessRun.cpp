/*
 * Drives a game from inside its own message loop. Each pass is a scripted event that moves the
 * clock, issues the level requests that are due and scripts the next pass, until the frame limit
 * is reached and the window is told to close. Requests are sorted once and consumed through an
 * index that only moves forward.
 */
#include "App/Game/HeadlessRun.h"

#include <algorithm>
#include <cstdlib>

#include "App/Game/GameApplication.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/Win32.h"
#include "Shared/World/Core/Game/Game.h"

HeadlessRun::HeadlessRun(Platform::HeadlessBackend& backend, uint32_t frames, std::vector<LevelRequest> requests)
    : m_backend(backend)
    , m_frames(frames)
    , m_requests(std::move(requests))
{
    // Pass stops at the first request that is not due, so the frames must ascend. The stable sort
    // keeps requests for the same frame in the order given.
    std::stable_sort(m_requests.begin(), m_requests.end(),
                     [](const LevelRequest& a, const LevelRequest& b) { return a.frame < b.frame; });
}

void HeadlessRun::Start()
{
    m_backend.ScriptEvent([this] { Pass(); });
}

void HeadlessRun::Pass()
{
    m_backend.AdvanceClock(kFrameNanoseconds);
    auto* application = static_cast<GameApplication*>(AppFramework_DX9::Instance());
    // Frame 0 stands for an application not made yet; requests also wait for g_game, and closing
    // waits for the window.
    uint32_t frame = application ? application->FrameCounter() : 0;
    while (g_game && m_nextRequest < m_requests.size() && m_requests[m_nextRequest].frame <= frame) {
        // A switch as the game's own level changes make it: the player's
        // weapons and health are kept for the next level, what runs goes,
        // the requested level comes.
        if (KavanGame* game = KavanGame::Get())
            game->SavePlayerState();
        g_game->UnloadAllLevels();
        g_game->RequestLevel(m_requests[m_nextRequest].level.c_str(), 0, 0, nullptr);
        ++m_nextRequest;
    }
    if (frame >= m_frames && application && application->Window()) {
        m_closing = true;
        PostMessageA(application->Window(), WM_CLOSE, 0, 0);
        // Returning without Start ends the chain, so WM_CLOSE is posted once.
        return;
    }
    Start();
}

bool HeadlessRun::ParseRequests(const char* text, std::vector<LevelRequest>* requests)
{
    std::vector<LevelRequest> parsed;
    std::string all = text ? text : "";
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(',', at);
        if (end == std::string::npos)
            end = all.size();
        std::string entry = all.substr(at, end - at);
        size_t colon = entry.find(':');
        if (colon == 0 || colon == std::string::npos || colon + 1 == entry.size())
            return false;
        char* stop = nullptr;
        unsigned long frame = std::strtoul(entry.c_str(), &stop, 10);
        // The number must end exactly at the colon: "60:a" stops at index 2, where the colon is,
        // but "6x:a" stops at 1 and is refused.
        if (stop != entry.c_str() + colon || frame > UINT32_MAX)
            return false;
        parsed.push_back({uint32_t(frame), entry.substr(colon + 1)});
        // Steps over the comma, so one trailing comma is accepted, and null or empty text gives an
        // empty list and true.
        at = end + 1;
    }
    *requests = std::move(parsed);
    return true;
}
