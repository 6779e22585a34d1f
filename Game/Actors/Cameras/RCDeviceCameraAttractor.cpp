/*
 * Keeps a player's view camera on the remote device the player steers. Initialise takes the device
 * from the level's player and turns the attractor on; each Update moves the attractor toward the
 * device, puts the camera there and feeds it a look-at point ahead of the device.
 */
#include "Game/Actors/Cameras/RCDeviceCameraAttractor.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

const ClassInfo RCDeviceCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

RCDeviceCameraAttractor::RCDeviceCameraAttractor()
    : PlayerAttractorBase("RCDeviceCameraAttractor")
{
}

RCDeviceCameraAttractor::~RCDeviceCameraAttractor() = default;

const ClassInfo* RCDeviceCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void RCDeviceCameraAttractor::SetDevice(Actor* device)
{
    m_device.Set(device);
}

Actor* RCDeviceCameraAttractor::GetDevice() const
{
    return m_device.Get();
}

Vec3 RCDeviceCameraAttractor::DeviceViewTarget(Actor* device, const Vec3& offset)
{
    Vec3 out;
    device->LocalToWorldPointUnscaled(out, offset);
    return out;
}

void RCDeviceCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    if (Player* player = TakeLevelPlayer())
        SetDevice(player->m_rcDevice.Get());
    TurnOn();
}

void RCDeviceCameraAttractor::Update(float dt)
{
    if (PlayerAttractorFeed::Paused())
        return;
    CameraAttractorBase::Update(dt);
    Actor* device = GetDevice();
    if (!device)
        return;
    // Closes kFollow of the remaining gap: with the device 10 units away the attractor moves 8 and
    // 2 remain. The share is per call, whatever dt is.
    m_positionTarget = position + (device->position - position) * kFollow;
    SetPosition(m_positionTarget);
    // Ahead is the device's negative z axis.
    m_lookAtTarget = DeviceViewTarget(device, Vec3{0.0f, 0.0f, -1000.0f});
    if (BlendedCamera* camera = GetCamera()) {
        camera->SetPosition(position);
        PlayerAttractorFeed::FeedLookAt(camera, m_lookAtTarget, 1.0f, 3);
    }
}
