#include "Game/Actors/Cameras/FlightOrbitCameraAttractor.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"

const ClassInfo FlightOrbitCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

FlightOrbitCameraAttractor::FlightOrbitCameraAttractor()
    : CameraAttractorBase("FlightOrbitCameraAttractor", nullptr, nullptr)
{
}

FlightOrbitCameraAttractor::~FlightOrbitCameraAttractor() = default;

const ClassInfo* FlightOrbitCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void FlightOrbitCameraAttractor::SetPlayer(Player* player)
{
    m_player.Set(player);
}

Player* FlightOrbitCameraAttractor::GetPlayer() const
{
    return static_cast<Player*>(m_player.Get());
}

void FlightOrbitCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    if (Player* player = PlayerAttractorFeed::LevelPlayer(*this))
        SetPlayer(player);
    m_firstUpdate = 1;
    TurnOn();
}

void FlightOrbitCameraAttractor::Update(float dt)
{
    if (PlayerAttractorFeed::Paused())
        return;
    CameraAttractorBase::Update(dt);
    const float weight = PlayerAttractorFeed::Weight(*this);
    Player* player = GetPlayer();
    if (weight <= 0.0f || !player)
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
    const Vec3 goal = p - c * (r * k.ptCam3lac);
    m_lookAt = m_lookAt + (goal - m_lookAt) * (dt * k.ptCam3lal);
    const Vec3 h = m_lookAt + f.moveBack * k.ptCam3etb - c * (r * k.ptCam3eac);
    m_eye = PlayerAttractorFeed::HoldWithin(m_eye + (h - m_eye) * (dt * k.ptCam3el), m_lookAt, k.ptCam3etb);
    PlayerAttractorFeed::SetCameraRoll(GetCamera(), 0.0f);
    Vec3 angles = player->GetEulerAngles();
    angles.z = 0.0f;
    player->SetRotationEuler(angles);
    PlayerAttractorFeed::FeedFlight(*this, m_eye, m_lookAt, weight);
}
