/*
 * Reads an optional video name, resolves it to a data path while loading, and later holds when the
 * video player's primary path matches that name apart from the extension. An empty name accepts
 * whatever video it was.
 */
#include "Shared/World/Events/Causes/VidStrCause.h"

#include <cstddef>

#include "App/RenderManager.h"
#include "App/Video/VideoPlayer.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(VidStrCause::Data, member))
const PropertyTableRow kTable[] = {
    {"VN", PropertyReader::kString, FIELD(videoName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int VidStrCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("VN"))
            ScriptFactory::ResolveDataPath(m_kind.videoName);
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool VidStrCause::Test(Actor*, Actor*, const void*)
{
    if (m_kind.videoName.IsEmpty())
        return true;
    // The cast gives null for no player and for a player of another type alike.
    const VideoPlayer* player = dynamic_cast<const VideoPlayer*>(g_videoPlayer);
    if (!player)
        return false;
    // The extensions may differ: the player always holds the ".avi" form.
    const int32_t length = m_kind.videoName.Length() - 4;
    // For "intro.bik" the length is 9 - 4 = 5, so only "intro" is compared.
    return CompareNoCaseN(player->PrimaryPath(), m_kind.videoName.CStr(), length) == 0;
}
