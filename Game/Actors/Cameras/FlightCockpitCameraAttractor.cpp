/*
 * Places the eye at an offset carried by the player and looks straight ahead along the flight. Eye
 * and look-at are computed afresh from the player's state in each update, without lag, so no
 * earlier frame affects the view.
 */
#include "Game/Actors/Cameras/FlightCockpitCameraAttractor.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"

const ClassInfo FlightCockpitCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

FlightCockpitCameraAttractor::FlightCockpitCameraAttractor()
    : PlayerAttractorBase("FlightCockpitCameraAttractor")
{
}

FlightCockpitCameraAttractor::~FlightCockpitCameraAttractor() = default;

const ClassInfo* FlightCockpitCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void FlightCockpitCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    TakeLevelPlayer();
    m_lookAt = m_eye = Vec3{0.0f, 0.0f, 0.0f};
    TurnOn();
}

void FlightCockpitCameraAttractor::Update(float dt)
{
    float weight = 0.0f;
    Player* player = StartWeightedFrame(dt, weight);
    if (!player)
        return;
    const PlayerProperties& k = player->GetProperties();
    const PlayerFlightState& f = player->m_flight;
    Matrix unbank;
    unbank.SetRotationXYZ(f.bankAngles);
    unbank.InvertAffine();
    Vec3 seat;
    // The offset passes through the inverse bank first and the flight orientation second; swapping
    // the two would move the eye.
    unbank.TransformPoint(seat, Vec3{0.0f, k.ptCam1ypb, k.ptCam1zpb});
    Vec3 offset;
    f.orientation.TransformPoint(offset, seat);
    m_eye = player->position + offset;
    // moveBack points backward, so subtracting it looks ahead.
    m_lookAt = m_eye - f.moveBack * 1000.0f;
    const float s = f.lateralSpeed;
    PlayerAttractorFeed::SetCameraRoll(GetCamera(), s * k.ptCamlcroll);
    Vec3 angles = player->GetEulerAngles();
    // Only the roll is replaced; pitch and yaw go back as they were read.
    angles.z = PlayerAttractorFeed::BankClamp(-s * k.ptCamlproll, f.bankAngles.z);
    player->SetRotationEuler(angles);
    PlayerAttractorFeed::FeedFlight(*this, m_eye, m_lookAt, weight);
}
