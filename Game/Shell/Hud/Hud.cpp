#include "Game/Shell/Hud/Hud.h"

const ClassInfo Hud::s_classInfo = {&Actor::s_classInfo};

Hud::Hud(Player* player, Camera* camera)
    : Actor("Hud", nullptr, nullptr)
    , m_player(player)
    , m_camera(camera)
{
}

Hud::~Hud() = default;

const ClassInfo* Hud::GetClassInfo() const
{
    return &s_classInfo;
}

void Hud::ShowHitFrontLeft(int32_t) { }

void Hud::ShowHitFrontRight(int32_t) { }

void Hud::ShowHitBackLeft(int32_t) { }

void Hud::ShowHitBackRight(int32_t) { }
