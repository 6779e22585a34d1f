#pragma once
// The view of the remote-controlled device a player steers: the camera
// follows the device at 80 % a frame and looks where the device looks.
#include "Game/Actors/Cameras/PlayerAttractorBase.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class RCDeviceCameraAttractor : public PlayerAttractorBase {
public:
    static const ClassInfo s_classInfo;
    static constexpr float kFollow = 0.8f;

    RCDeviceCameraAttractor();
    ~RCDeviceCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;

    void SetDevice(Actor* device);
    Actor* GetDevice() const;
    // The point 1000 ahead of the device, taken in its frame.
    static Vec3 DeviceViewTarget(Actor* device, const Vec3& offset);

    Vec3 m_positionTarget{0.0f, 0.0f, 0.0f};
    Vec3 m_lookAtTarget{0.0f, 0.0f, 0.0f};

private:
    ActorRef m_device;
};
