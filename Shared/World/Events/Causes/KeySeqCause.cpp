/*
 * Reads a code from data and accepts every raising, whatever the code is.
 */
#include "Shared/World/Events/Causes/KeySeqCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(KeySeqCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int KeySeqCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // The IsKey check limits this to the moment "C" itself was read; a 0 from data ends up as
        // the default 1.
        if (reader.IsKey("C") && m_kind.code == 0)
            m_kind.code = 1;
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool KeySeqCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
