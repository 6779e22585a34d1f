// The player on devices: the turret it sits in, the remote-controlled
// device and the guided device it steers.
#include <string_view>

#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"

void Player::HopGuidedDevice()
{
    GuidedDeviceObject* device = AsGuidedDeviceObject(m_guidedDevice.Get());
    if (!device)
        return;
    const char* state = device->GetModeName();
    if (state && std::string_view(state) == "Jump")
        return;
    Vec3 velocity = device->GetVelocity();
    velocity.y = device->m_jumpSpeed;
    device->SetVelocity(velocity);
    device->SetModeByName0("Jump");
}
