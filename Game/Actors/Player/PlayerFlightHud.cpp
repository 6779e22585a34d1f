// The flying player's two reticles: screen sprites on the HUD that mark
// where the flight carries the bird, near and far.
#include <new>

#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Shared/System/CameraView.h"

namespace {

// How far along the flight direction each reticle's point lies.
constexpr float kReticleDistances[2] = {30.0f, 220.0f};

} // namespace

void Player::CreateFlightHud()
{
    if (GetPlayerType() != kFlying)
        return;
    const char* const textures[2] = {kNearReticleTexture, kFarReticleTexture};
    for (int i = 0; i < 2; ++i) {
        if (m_reticles[i])
            continue;
        auto* sprite = new (std::nothrow) CScreenSprite(1);
        if (!sprite)
            continue;
        sprite->SetTexture(0, textures[i]);
        // Shown centred on its point, as an aim mark.
        sprite->currentFrame = 0;
        sprite->hotPoint = CScreenSprite::kCentre;
        m_reticles[i] = sprite;
        if (m_hud) {
            m_hud->AddSprite(sprite);
            m_reticleHolder.Set(m_hud);
        }
    }
}

void Player::SetReticlesVisible(bool visible)
{
    for (CScreenSprite* sprite : m_reticles)
        if (sprite)
            sprite->visible = visible ? 1 : 0;
}

void Player::UpdateFlightHud()
{
    CameraView* view = GetView();
    if (!view)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    view->GetViewport(&left, &top, &right, &bottom);
    const float width = float(right - left), height = float(bottom - top);
    // The last move's back row is minus the flight direction.
    const Vec3 ahead = m_flight.moveBack * -1.0f;
    for (int i = 0; i < 2; ++i) {
        CScreenSprite* sprite = m_reticles[i];
        if (!sprite)
            continue;
        Vec3 screen;
        view->ProjectToScreen(CameraView::kWorld, position + ahead * kReticleDistances[i], &screen);
        sprite->SetPosition(width != 0.0f ? (screen.x - float(left)) / width : 0.5f,
            height != 0.0f ? (screen.y - float(top)) / height : 0.5f);
    }
}

void Player::ReleaseFlightHud()
{
    // The holder is weak: a level deletes its actors in any order.
    auto* holder = static_cast<ScreenSpriteHolder*>(m_reticleHolder.Get());
    for (CScreenSprite*& sprite : m_reticles) {
        if (sprite && holder)
            holder->RemoveSprite(sprite);
        delete sprite;
        sprite = nullptr;
    }
    m_reticleHolder.Clear();
}
