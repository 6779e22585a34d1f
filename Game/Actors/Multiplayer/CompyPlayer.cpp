#include "Game/Actors/Multiplayer/CompyPlayer.h"

#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo CompyPlayer::s_classInfo = {&DMPlayer::s_classInfo};

CompyPlayer::CompyPlayer(const char* name, const char* typeKey, const char* meshFile)
    : DMPlayer(name, typeKey, meshFile)
{
}

CompyPlayer::~CompyPlayer()
{
    m_notice.Clear();
    m_origin.Clear();
}

Widget* CompyPlayer::GetNotice() const
{
    return AsWidget(m_notice.Get());
}

bool CompyPlayer::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("CallOutSound")) {
        String text;
        return reader.GetString(text) && m_callOutSound.Parse(text.CStr());
    }
    return DMPlayer::ReadProperty(reader);
}

void CompyPlayer::NoticePosition(int32_t viewPosition, float* x, float* y)
{
    static const float kPlaces[7][2] = {{0.5f, 0.3f},  {0.5f, 0.3f},  {0.5f, 0.8f}, {0.25f, 0.3f},
                                        {0.75f, 0.3f}, {0.25f, 0.8f}, {0.75f, 0.8f}};
    const bool known = viewPosition >= 0 && viewPosition <= 6;
    *x = known ? kPlaces[viewPosition][0] : 0.0f;
    *y = known ? kPlaces[viewPosition][1] : 0.0f;
}

void CompyPlayer::Initialise()
{
    DMPlayer::Initialise();
    SetMaxHealth(kMaxHealth);
    SetHealth(kMaxHealth, false, false);
    SetModeByName0("Idle");
    if (Weapon* weapon = m_inventory.GetWeaponActor())
        weapon->SetVisible(false);
    MultiplayerMode::GetModeText(m_noticeText, LastManStandingMode::kTextTable, kNoticeItem);
    if (level && !m_notice.Get()) {
        if (Widget* notice = new (std::nothrow) Widget(0, m_noticeText.CStr())) {
            PlayerViewCamera* camera = GetViewCamera();
            NoticePosition(camera ? camera->GetViewPosition() : 0, &notice->positionX, &notice->positionY);
            notice->anchorX = -0.5f;
            notice->anchorY = -1.0f;
            notice->fontScaleX = notice->fontScaleY = 0.5f;
            notice->horizontalAlignment = 4;
            Level::AddAndInitialiseActor(level, notice, nullptr);
            m_notice.Set(notice);
        }
    }
    m_blinkTimer = 0.0f;
}

void CompyPlayer::Update(float dt)
{
    DMPlayer::Update(dt);
    if (DMPlayer* origin = GetOrigin()) {
        if (Hud* hud = origin->GetHud())
            hud->SetHidden(1);
    }
    m_blinkTimer += dt;
    if (m_blinkTimer > kBlinkSeconds) {
        if (Widget* notice = GetNotice()) {
            const bool dead = !health || GetHealth() <= 0.0f;
            notice->SetVisible(dead ? false : !notice->IsVisible());
        }
        m_blinkTimer = 0.0f;
    }
}

bool CompyPlayer::CanTake(Actor*)
{
    return false;
}

void CompyPlayer::OnCrouchPressed(float, float)
{
}

int32_t CompyPlayer::TryStartClimb(ContactRecord*)
{
    return 0;
}

void CompyPlayer::OnZoomPressed(float, float)
{
    if (PlaySound(m_callOutSound, 0) && sounds) {
        sounds->SetPositionByRef(m_callOutSound, position);
        sounds->StartByRef(m_callOutSound);
    }
}

void CompyPlayer::OnSecondaryFirePressed(float, float)
{
    ToggleShownCamera();
}

void CompyPlayer::ToggleShownCamera()
{
    Camera* free = KindCast<Camera>(m_freeCamera.Get());
    if (!free || !level || !m_camera)
        return;
    Camera* shown = m_activeCamera.Get() == free ? m_camera : free;
    Camera* hidden = shown == free ? m_camera : free;
    level->RemoveCamera(hidden);
    level->AddCamera(shown);
    if (shown == free)
        m_activeCamera.Set(free);
    else
        m_activeCamera.Clear();
    if (m_hud)
        m_hud->SetViewFilter(shown);
}
