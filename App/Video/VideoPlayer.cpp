/*
 * Builds two candidate paths for a named video and passes them to the derived player's Open. Play,
 * PollFinished and Update share m_openHandle: while it is set, a Stop that returns true leads to
 * Finished, which tells the owner. Play does this for the previous video before it overwrites the
 * paths.
 */
#include "App/Video/VideoPlayer.h"

#include <cstdio>
#include <cstring>

#include "App/GameSettings.h"
#include "Engine/Core/Files/GamePathResolver.h"

namespace {

// The path's last three characters become "avi".
void MakeAvi(char* path)
{
    size_t length = std::strlen(path);
    if (length >= 3)
        std::memcpy(path + length - 3, "avi", 3);
}

} // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Finished()
{
    // Cleared before the callback runs, so a callback that calls Play or PollFinished finds no
    // handle and cannot finish the same video twice.
    m_openHandle = nullptr;
    if (m_callback)
        m_callback(m_callbackArgument);
}

void* VideoPlayer::Play(const char* name, float playValue)
{
    if (m_openHandle && Stop())
        Finished();
    if (!name)
        return nullptr;
    // The part from the last '\' on, the '\' with it; a bare name is a file in the folder.
    char bare[kPathCapacity];
    // "Movies\Intro.bik" gives "\Intro.bik", so the request is "$/Data/Video\Intro.bik"; MakeAvi
    // later turns the ending into "avi".
    const char* part = std::strrchr(name, '\\');
    if (!part) {
        std::snprintf(bare, sizeof bare, "\\%s", name);
        part = bare;
    }
    char request[kPathCapacity + 16];
    std::snprintf(request, sizeof request, "$/Data/Video%s", part);
    const char* resolved = ResolveGamePath(request);
    // Paths longer than the player's 511 characters are cut.
    if (std::snprintf(m_primaryPath, sizeof m_primaryPath, "%s", resolved ? resolved : request) < 0)
        m_primaryPath[0] = '\0';
    MakeAvi(m_primaryPath);
    char installed[kPathCapacity + 2];
    GameSettings::GetInstalledFromPath(installed);
    if (std::snprintf(m_secondaryPath, sizeof m_secondaryPath, "%sData\\Video%s", installed, part) < 0)
        m_secondaryPath[0] = '\0';
    MakeAvi(m_secondaryPath);
    m_playValue = playValue;
    m_openHandle = Open();
    return m_openHandle;
}

bool VideoPlayer::PollFinished()
{
    if (m_openHandle && Stop())
        Finished();
    return m_openHandle == nullptr;
}

intptr_t VideoPlayer::Update()
{
    if (!m_openHandle)
        return 0;
    // PollFinished runs only once IsOpen gives null, so Update does not stop a video still
    // reported open.
    if (void* open = IsOpen())
        return reinterpret_cast<intptr_t>(open);
    PollFinished();
    return m_openHandle != nullptr;
}
