/*
 * Starts a named video on the global player, or polls that player, depending on the action read
 * from the event's data. The level of the target supplies both the optional variable for the play
 * value and the receiver of the end broadcast. That level travels through the player as an untyped
 * pointer and comes back in OnVideoEnd.
 */
#include "Shared/World/Events/Kinds/Media/VideoStreamEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "App/RenderManager.h"
#include "App/Video/VideoPlayer.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

#define FIELD(member) int32_t(offsetof(VideoStreamEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {"VN", PropertyReader::kString, FIELD(videoName), nullptr},
    {"V", PropertyReader::kFloat, FIELD(value), nullptr},
    {"Fnc", PropertyReader::kInt, FIELD(source), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int VideoStreamEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

namespace {

// The value by "Fnc": 0 "V", 1 to 5 the level's M1 to M5, anything else 1.
float ValueBySource(int32_t source, float value, const Level* level)
{
    if (source == 0)
        return value;
    if (source >= 1 && source <= 5)
        return level ? level->expressionVariables[source] : 0.0f;
    return 1.0f;
}

} // namespace

void VideoStreamEvent::OnVideoEnd(void* level)
{
    // The cast is valid only because Execute registers a Level pointer with this callback.
    if (level)
        static_cast<Level*>(level)->BroadcastVideoEnd();
}

void VideoStreamEvent::Execute(Actor*, Actor*, Actor* target)
{
    VideoPlayer* player = dynamic_cast<VideoPlayer*>(g_videoPlayer);
    if (!player)
        return;
    // Polling needs neither a name nor a target, so it is handled before those checks.
    if (m_kind.action == 1) {
        player->PollFinished();
        return;
    }
    if (m_kind.action != 0 || m_kind.videoName.IsEmpty())
        return;
    Level* level = target ? target->GetLevel() : nullptr;
    const float v = ValueBySource(m_kind.source, m_kind.value, level);
    // The completion is set only after Play succeeds, so a failed start leaves the earlier one in
    // place. Without a level a null callback is set.
    if (player->Play(m_kind.videoName.CStr(), v))
        player->SetCompletion(level ? &VideoStreamEvent::OnVideoEnd : nullptr, level);
}
