/*
 * Follows the flying player with two lagging points: the look-at chases a goal near the player,
 * and the eye chases a point set back from the new look-at. Both are worked out from last frame's
 * fields, stored, and fed to the camera with the weight from StartWeightedFrame.
 */
#include "Game/Actors/Cameras/FlightChaseCameraAttractor.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"

const ClassInfo FlightChaseCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

FlightChaseCameraAttractor::FlightChaseCameraAttractor()
    : PlayerAttractorBase("FlightChaseCameraAttractor")
{
}

FlightChaseCameraAttractor::~FlightChaseCameraAttractor() = default;

const ClassInfo* FlightChaseCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void FlightChaseCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    TakeLevelPlayer();
    m_firstUpdate = 1;
    TurnOn();
}

void FlightChaseCameraAttractor::Update(float dt)
{
    float weight = 0.0f;
    Player* player = StartWeightedFrame(dt, weight);
    if (!player)
        return;
    const PlayerProperties& k = player->GetProperties();
    const PlayerFlightState& f = player->m_flight;
    const Vec3 p = player->position;
    Vec3 c = f.corridorUp;
    c.TryNormalize();
    const float r = f.CorridorRatio();
    const float s = f.lateralSpeed;
    if (m_firstUpdate) {
        // Starting on the player keeps the view from sweeping in from an old position.
        m_lookAt = m_eye = p;
        m_firstUpdate = 0;
    }
    Vec3 goal = p - f.moveBack * k.ptCamlcla + c * k.ptCamlyeyoff + f.moveRight * (k.ptCamlylasw * s);
    if (r > 0.0f)
        goal -= f.moveUp * (4.0f * r);
    // Closes a share of the gap: with a gap of 10, a dt of 0.02 and a ptCamllal of 5 it moves by
    // 1.
    const Vec3 a = m_lookAt + (goal - m_lookAt) * (dt * k.ptCamllal);
    const Vec3 h = a + f.moveBack * k.ptCam3etb + c * k.ptCamlylaoff + f.moveRight * (k.ptCamlyeysw * s);
    const Vec3 e = PlayerAttractorFeed::HoldWithin(m_eye + (h - m_eye) * (dt * k.ptCamlel), a, k.ptCamletb);
    // At a complete standstill nothing is stored or fed, and the rolls stay as they were.
    if (s == 0.0f && f.verticalSpeed == 0.0f && player->m_flightSpeed == 0.0f)
        return;
    PlayerAttractorFeed::SetCameraRoll(GetCamera(), s * k.ptCamlcroll);
    player->m_flight.flightRoll = PlayerAttractorFeed::BankClamp(-s * k.ptCamlproll, f.bankAngles.z);
    m_lookAt = a;
    m_eye = e;
    PlayerAttractorFeed::FeedFlight(*this, m_eye, m_lookAt, weight);
}
