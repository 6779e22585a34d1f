/*
 * Reads the camera keys into one record and, on Execute, applies the parts chosen by the bits of
 * "Do" to camera 0 of the target's level. The bits are independent groups tested in a fixed order,
 * so one event can make several changes. Values whose bit is not set are read but not used.
 */
#include "Shared/World/Events/Kinds/CameraScreenLevel/CameraEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Identity/ClassInfo.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

namespace {

// Each row stores a byte offset into Data, so the row's type must match its member: kInt for
// int32_t, kFloat for float.
#define FIELD(member) int32_t(offsetof(CameraEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {"Pri", PropertyReader::kInt, FIELD(priority), nullptr},
    {"Wt", PropertyReader::kFloat, FIELD(weight), nullptr},
    {"FR1", PropertyReader::kFloat, FIELD(follow1), nullptr},
    {"FR2", PropertyReader::kFloat, FIELD(follow2), nullptr},
    {"FR3", PropertyReader::kFloat, FIELD(follow3), nullptr},
    {"FR4", PropertyReader::kFloat, FIELD(follow4), nullptr},
    {"FVL", PropertyReader::kFloat, FIELD(fieldOfViewLower), nullptr},
    {"FVU", PropertyReader::kFloat, FIELD(fieldOfViewUpper), nullptr},
    {"TFV", PropertyReader::kFloat, FIELD(targetFieldOfView), nullptr},
    {"FVCT", PropertyReader::kFloat, FIELD(fieldOfViewTime), nullptr},
    {"RDT", PropertyReader::kFloat, FIELD(viewAngleChange), nullptr},
    {"RDR", PropertyReader::kInt, FIELD(viewAngleDirection), nullptr},
    {"RTM", PropertyReader::kFloat, FIELD(viewAngleTime), nullptr},
    {"AYO", PropertyReader::kFloat, FIELD(heightOffset), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int CameraEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void CameraEvent::Execute(Actor*, Actor*, Actor* target)
{
    // A missing target, a missing level or a camera that is not a TargetCamera ends the event
    // without any change.
    Level* level = target ? target->GetLevel() : nullptr;
    TargetCamera* camera = level ? KindCast<TargetCamera>(level->GetCamera(0)) : nullptr;
    if (!camera)
        return;
    const Data& k = m_kind;
    const int32_t bits = k.actions;
    // In the paired actions the first bit wins: with 0x3 the target is added and not removed.
    if (bits & 0x1)
        camera->AddFramedActor(target, 0, 1.0f, 1.0f);
    else if (bits & 0x2)
        camera->RemoveFramedActor(target);
    if (bits & 0x20)
        camera->SetTarget(target, false);
    else if (bits & 0x40)
        camera->SetTarget(nullptr, false);
    // The four values must not decrease, or the whole tuning is skipped. Equal neighbours pass, so
    // 1, 2, 2, 5 is applied and 1, 3, 2, 5 is not.
    if ((bits & 0x4) && k.follow1 <= k.follow2 && k.follow2 <= k.follow3 && k.follow3 <= k.follow4)
        camera->SetFollowTuning(k.follow1, k.follow2, k.follow3, k.follow4);
    if (bits & 0x8)
        camera->SetFieldOfViewRange(k.fieldOfViewLower, k.fieldOfViewUpper);
    if (bits & 0x10)
        camera->StartFieldOfViewChange(k.targetFieldOfView, k.fieldOfViewTime);
    if (bits & 0x100) {
        // At once: a roll still easing would otherwise turn it back.
        camera->rollEase.Start(0.0f, 0.0f, 0.0f);
        // Stopping the ease alone would leave the roll where it was, so it is also zeroed here.
        // This reset takes precedence over 0x80.
        camera->roll = 0.0f;
    } else if (bits & 0x80) {
        // The key is in degrees and the factor is pi / 180, so 90 becomes about 1.571 radians.
        camera->ChangeViewAngle(k.viewAngleChange * 0.017453292f, k.viewAngleDirection, k.viewAngleTime);
    }
    if (bits & 0x200)
        camera->heightOffset = k.heightOffset;
    // A weak reference: it reads null once the target is destroyed.
    if (bits & 0x400)
        camera->reserved.Set(target);
    else if (bits & 0x800)
        camera->reserved.Set(nullptr);
    // Set and clear are separate bits so that an event with neither leaves the secondary target as
    // it is.
    if (bits & 0x1000)
        camera->SetSecondaryTarget(target);
    else if (bits & 0x2000)
        camera->SetSecondaryTarget(nullptr);
}
