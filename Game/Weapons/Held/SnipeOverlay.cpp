/*
 * Creates, sizes and frees a full-screen sprite through a pointer that the caller owns. Prepare
 * makes the sprite only when the pointer is null, but refits it to the viewport on each call.
 * Remove nulls the pointer, so a second Remove does nothing.
 */
#include "Game/Weapons/Held/SnipeOverlay.h"

#include <new>

#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/EngineActors/Camera.h"

namespace SnipeOverlay {

void Prepare(CScreenSprite*& overlay, const String& texture, Player* owner)
{
    if (!overlay) {
        overlay = new (std::nothrow) CScreenSprite(1);
        if (!overlay)
            return;
        overlay->SetTexture(0, texture.CStr());
    }
    float width = 640.0f;
    float height = 480.0f;
    if (Camera* camera = owner ? owner->GetCamera() : nullptr) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        camera->GetView()->GetViewport(&left, &top, &right, &bottom);
        if (right > left && bottom > top) {
            width = float(right - left);
            height = float(bottom - top);
        }
    }
    // The scale is 2.5 by 1.875 at 640 by 480, so a 320 by 480 viewport gets 1.25 by 1.875.
    overlay->SetPositionAndScale(0.0f, 0.0f, 2.5f * width / 640.0f, 1.875f * height / 480.0f);
    overlay->currentFrame = 0;
}

void Remove(CScreenSprite*& overlay, Player* owner)
{
    if (!overlay)
        return;
    // The HUD lets go first; otherwise it could keep a pointer to a deleted sprite.
    if (Hud* hud = owner ? owner->GetHud() : nullptr)
        hud->RemoveSprite(overlay);
    delete overlay;
    overlay = nullptr;
}

} // namespace SnipeOverlay
