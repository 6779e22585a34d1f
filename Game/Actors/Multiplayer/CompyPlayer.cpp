/*
 * Plays a small, weaponless dinosaur through the view camera of another player, its origin.
 * Initialise sets the health and makes the notice, RespawnAt makes the free camera and shows it
 * instead of the view camera, and Update hides the origin's HUD and blinks the notice.
 * m_freeCamera refers to the free camera while it exists; m_activeCamera is set only while that
 * camera is the one shown. Destroy hands the view camera back to the origin, and RemoveFromGrid
 * takes the free camera and the notice away.
 */
#include "Game/Actors/Multiplayer/CompyPlayer.h"

#include <new>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Actors/Cameras/FreeFollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/DeadPlayer.h"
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
    // The camera is the origin player's again: the player's end must leave
    // it on the full-screen effects.
    m_camera = nullptr;
    m_notice.Clear();
    m_origin.Clear();
}

Widget* CompyPlayer::GetNotice() const
{
    return AsWidget(m_notice.Get());
}

bool CompyPlayer::ReadProperty(PropertyReader& reader)
{
    // A call-out text that cannot be read or parsed fails here and is not offered to the base
    // class.
    if (reader.IsKey("CallOutSound")) {
        String text;
        return reader.GetString(text) && m_callOutSound.Parse(text.CStr());
    }
    return DMPlayer::ReadProperty(reader);
}

void CompyPlayer::NoticePosition(int32_t viewPosition, float* x, float* y)
{
    // Indexed by view position: 0 and 1 are high in the middle, 2 low in the middle, 3 to 6 the
    // quarters, so 6 gives (0.75, 0.8). A position outside 0 to 6 gives (0, 0) without reading the
    // table.
    static const float kPlaces[7][2] = {{0.5f, 0.3f},  {0.5f, 0.3f},  {0.5f, 0.8f}, {0.25f, 0.3f},
                                        {0.75f, 0.3f}, {0.25f, 0.8f}, {0.75f, 0.8f}};
    const bool known = viewPosition >= 0 && viewPosition <= 6;
    *x = known ? kPlaces[viewPosition][0] : 0.0f;
    *y = known ? kPlaces[viewPosition][1] : 0.0f;
}

void CompyPlayer::Initialise()
{
    DMPlayer::Initialise();
    // Set after the base start, so 25 replaces whatever health that start gave; the maximum goes
    // first so that the health fits it.
    SetMaxHealth(kMaxHealth);
    SetHealth(kMaxHealth, false, false);
    SetModeByName0("Idle");
    if (Weapon* weapon = m_inventory.GetWeaponActor())
        weapon->SetVisible(false);
    MultiplayerMode::GetModeText(m_noticeText, LastManStandingMode::kTextTable, kNoticeItem);
    // One notice at a time: a second Initialise finds the old one through m_notice and only places
    // it again.
    if (level && !m_notice.Get()) {
        if (Widget* notice = new (std::nothrow) Widget(0, m_noticeText.CStr())) {
            notice->anchorX = -0.5f;
            notice->anchorY = -1.0f;
            notice->fontScaleX = notice->fontScaleY = 0.5f;
            notice->horizontalAlignment = 4;
            Level::AddAndInitialiseActor(level, notice, nullptr);
            m_notice.Set(notice);
        }
    }
    PlaceNotice();
    m_blinkTimer = 0.0f;
}

void CompyPlayer::PlaceNotice()
{
    Widget* notice = GetNotice();
    if (!notice)
        return;
    PlayerViewCamera* camera = GetViewCamera();
    NoticePosition(camera ? camera->GetViewPosition() : 0, &notice->positionX, &notice->positionY);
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
            // A missing health component counts as dead. A dead compy's notice is switched off; a
            // living one's flips about every half second, so a full blink takes about one second.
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
    // The zoom button only calls out, as the base handler is not run. The sound is moved to the
    // compy before it starts.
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
    // With the free camera shown, m_activeCamera equals it, so the view camera becomes shown and
    // the free one hidden; with m_activeCamera empty it is the reverse. The reference is updated
    // below, so the next press switches back.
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

void CompyPlayer::RespawnAt(const Vec3& at, const Vec3& rotation, Level* where)
{
    DMPlayer::RespawnAt(at, rotation, where);
    // Made once: later respawns find the free camera and leave the choice of shown camera as it
    // is. It starts with a copy of the current view's settings.
    if (!m_freeCamera.Get() && level) {
        if (FreeFollowCamera* free = new (std::nothrow) FreeFollowCamera()) {
            if (CameraView* view = GetView())
                free->view = *view;
            if (m_camera)
                level->RemoveCamera(m_camera);
            Level::AddAndInitialiseActor(level, free, nullptr);
            level->AddCamera(free);
            free->SetTarget(this, true);
            m_freeCamera.Set(free);
            m_activeCamera.Set(free);
            if (m_hud)
                m_hud->SetViewFilter(free);
        }
    }
    if (Weapon* weapon = m_inventory.GetWeaponActor()) {
        // Repeated at every respawn, after the base class's steps, so a weapon they bring back
        // does not stay visible or solid.
        weapon->SetVisible(false);
        weapon->SetCollidable(false);
    }
}

Actor* CompyPlayer::CreateCorpse()
{
    if (!level)
        return nullptr;
    Actor* made = Level::CreateActorFromTypeFile(level, "DeadCompy", kCorpseFile);
    DeadPlayer* corpse = AsDeadPlayer(made);
    if (!corpse) {
        // Handed to the level, which deletes it with its queue.
        if (made) {
            level->AddActor(made, nullptr);
            made->Destroy();
        }
        LogPrintf("Multiplayer: '%s' makes no corpse for the compy '%s'.\n", kCorpseFile, GetPlayerName());
        return nullptr;
    }
    // A corpse that already carries the initialised flag skips both steps, so it is not added or
    // initialised twice.
    if (!(corpse->behaviourFlags & kBehaviourInitialised)) {
        level->AddActor(corpse, nullptr);
        corpse->Initialise();
    }
    return corpse;
}

void CompyPlayer::RemoveFromGrid()
{
    if (Actor* free = m_freeCamera.Get()) {
        if (level)
            level->RemoveCamera(static_cast<Camera*>(free));
        free->Destroy();
        m_freeCamera.Clear();
        m_activeCamera.Clear();
    }
    if (Actor* notice = m_notice.Get())
        notice->Destroy();
    m_notice.Clear();
    DMPlayer::RemoveFromGrid();
}

void CompyPlayer::Destroy()
{
    DMPlayer* origin = GetOrigin();
    if (PlayerViewCamera* view = GetViewCamera()) {
        // Handed back only while the view still belongs to this compy, so a camera already given
        // to someone else keeps its player. The attractors go in either case, and the view camera
        // sets up a fitting one again in its own update.
        if (origin && view->GetPlayer() == this)
            view->SetPlayer(origin);
        view->RemoveAttractors();
    }
    if (Actor* notice = m_notice.Get())
        notice->Destroy();
    m_notice.Clear();
    if (m_hud) {
        m_hud->Destroy();
        m_hud = nullptr;
    }
    if (Weapon* weapon = m_inventory.GetWeaponActor())
        weapon->Destroy();
    if (Actor* panel = m_deathPanel.Get())
        panel->Destroy();
    // Calls the game actor's version directly, past Player and DMPlayer, which is why the notice,
    // HUD, weapon and death panel are destroyed by hand above.
    GameActor::Destroy();
}
