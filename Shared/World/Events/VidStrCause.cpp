/*
 * Reads a video name for a script cause and resolves it as a data path as soon as it is read.
 */
#include "Shared/World/Events/VidStrCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/ScriptFactory.h"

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
        // Resolving here means that later users of the data find the finished path; without a game
        // the name stays as written.
        if (reader.IsKey("VN"))
            ScriptFactory::ResolveDataPath(m_kind.videoName);
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool VidStrCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
