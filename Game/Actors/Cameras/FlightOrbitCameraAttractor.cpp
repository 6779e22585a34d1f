/*
 * Trails the player with a lagging look-at and a lagging eye behind it, both shifted against the
 * corridor's up direction in proportion to the corridor ratio. The new look-at is stored first
 * because the eye's goal is built on it. The first update after Initialise starts both points on
 * the player.
 */
#include "Game/Actors/Cameras/FlightOrbitCameraAttractor.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"

const ClassInfo FlightOrbitCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

FlightOrbitCameraAttractor::FlightOrbitCameraAttractor()
    : PlayerAttractorBase("FlightOrbitCameraAttractor")
{
}

FlightOrbitCameraAttractor::~FlightOrbitCameraAttractor() = default;

const ClassInfo* FlightOrbitCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void FlightOrbitCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    TakeLevelPlayer();
    m_firstUpdate = 1;
    TurnOn();
}

void FlightOrbitCameraAttractor::Update(float dt)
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
    if (m_firstUpdate) {
        m_lookAt = m_eye = p;
        m_firstUpdate = 0;
    }
    // At a ratio of 0 the goal is the player's own position.
    const Vec3 goal = p - c * (r * k.ptCam3lac);
    m_lookAt = m_lookAt + (goal - m_lookAt) * (dt * k.ptCam3lal);
    const Vec3 h = m_lookAt + f.moveBack * k.ptCam3etb - c * (r * k.ptCam3eac);
    // The limit equals the set-back distance used for the eye's goal.
    m_eye = PlayerAttractorFeed::HoldWithin(m_eye + (h - m_eye) * (dt * k.ptCam3el), m_lookAt, k.ptCam3etb);
    PlayerAttractorFeed::SetCameraRoll(GetCamera(), 0.0f);
    Vec3 angles = player->GetEulerAngles();
    // This view keeps both the camera and the player level.
    angles.z = 0.0f;
    player->SetRotationEuler(angles);
    PlayerAttractorFeed::FeedFlight(*this, m_eye, m_lookAt, weight);
}
