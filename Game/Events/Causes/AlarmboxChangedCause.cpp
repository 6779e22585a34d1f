/*
 * Loads the wanted status from data and tests it against the current state of the alarm box that
 * owns the cause.
 */
#include "Game/Events/Causes/AlarmboxChangedCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Devices/AlarmBox.h"

namespace {

const PropertyTableRow kTable[] = {
    {"ABStatus", PropertyReader::kInt, int32_t(offsetof(AlarmboxChangedCause::Data, status)), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

int AlarmboxChangedCause::ReadProperty(PropertyReader& reader)
{
    // Names not in the table go on to the base class.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool AlarmboxChangedCause::Test(Actor*, Actor* owner, const void*)
{
    // An owner that is no alarm box fails even with status 0.
    AlarmBox* box = KindCast<AlarmBox>(owner);
    if (!box)
        return false;
    switch (m_kind.status) {
    case 0: return true;
    case 1: return box->GetCurrentStateId() == kAlertedState;
    case 2: return box->GetCurrentStateId() != kAlertedState;
    default: return false;
    }
}
