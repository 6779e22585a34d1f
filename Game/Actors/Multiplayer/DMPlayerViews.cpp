// What changes between the split-screen views: each player's own body, its
// own shots and its weapon model are hidden in its own view, team markers
// are coloured relative to the viewer, and the shared full-screen effects
// ask a filter per view.
#include "Game/Actors/Multiplayer/DMPlayer.h"

#include <new>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Managers/ManagerFilter.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/System/Effects/ChameleonEffect.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SwooshRef.h"

namespace {

constexpr const char* kWaterWarpName = "WaterWarpFullscreenEffect";
constexpr const char* kRadialBlurName = "RadialBlurFullscreenEffect";

// The player whose view the camera draws; null for other cameras.
DMPlayer* ViewerOf(void* camera)
{
    // The filter interface passes untyped pointers, so the camera must really be an Actor; the
    // kind check then sorts out those that are not a player's view.
    Actor* actor = static_cast<Actor*>(camera);
    PlayerViewCamera* view = KindCast<PlayerViewCamera>(actor);
    return view ? AsDMPlayer(view->GetPlayer()) : nullptr;
}

// A player without a health component counts as not living.
bool IsLiving(DMPlayer* player)
{
    return player->health && player->GetHealth() > 0.0f;
}

// Which objects the cloak shimmer draws in a view: never the viewer, nor
// the weapon models of anyone; the viewer's own held weapon yes.
class ChameleonFilter : public ManagerFilter {
public:
    // Whether something shimmers depends on camera and object together, so the question about a
    // single object is declined.
    bool Accepts(void*) override { return false; }
    bool AcceptsPair(void* camera, void* object) override
    {
        Actor* cameraActor = static_cast<Actor*>(camera);
        // A live camera without the mark is no player's view and gets all cloaked objects.
        if (!(cameraActor->word12 & PlayerViewCamera::kViewCameraMark) && cameraActor->IsAlive())
            return true;
        DMPlayer* viewer = ViewerOf(camera);
        if (!viewer)
            return true;
        if (object == viewer)
            return false;
        // Has to come before the loop, whose rule for held weapons is the opposite: the viewer
        // sees its own weapon shimmer, but not those of the others.
        if (object == viewer->GetInventory().GetWeaponActor())
            return true;
        if (object == viewer->GetWeaponModel())
            return false;
        Level* level = viewer->GetLevel();
        for (DMPlayer* other = FindMPPlayerInLevel(level); other; other = FindNextMPPlayerInLevel(other, level)) {
            if (other == viewer)
                continue;
            if (object == other->GetInventory().GetWeaponActor() || object == other->GetWeaponModel())
                return false;
        }
        // What remains, such as another player's cloaked body, is drawn.
        return true;
    }
};

// The water warp draws in the views of players under water.
class WaterWarpFilter : public ManagerFilter {
public:
    bool AcceptsPair(void*, void*) override { return false; }
    bool Accepts(void* camera) override
    {
        Actor* cameraActor = static_cast<Actor*>(camera);
        PlayerViewCamera* view = KindCast<PlayerViewCamera>(cameraActor);
        DMPlayer* viewer = ViewerOf(camera);
        if (!viewer || !cameraActor->IsAlive())
            return false;
        // For a dead viewer the camera's own position in or out of the water counts, not the
        // player's.
        if (!IsLiving(viewer))
            return view && view->IsUnderwater();
        // These two lose the warp while they look through the free camera, because being in the
        // water says nothing about where that camera is.
        if (viewer->IsCompy() || viewer->IsRaptor())
            return viewer->IsInWater() && viewer->GetActiveCamera() != viewer->GetFreeCamera();
        return viewer->IsInWater();
    }
};

// The radial blur draws through the sniper scope and the guided device.
class RadialBlurFilter : public ManagerFilter {
public:
    bool AcceptsPair(void*, void*) override { return false; }
    bool Accepts(void* camera) override
    {
        DMPlayer* viewer = ViewerOf(camera);
        if (!viewer || viewer->GetPlayerType() == Player::kFlying)
            return false;
        Weapon* weapon = viewer->GetInventory().GetWeaponActor();
        // Holding this weapon settles the answer, so the guided device state is not asked. Mode 7
        // suppresses the blur even when scoped, and a weapon without a mode state counts as not
        // being in that mode.
        if (weapon && weapon->GetType() == 5) {
            SniperPistol* pistol = KindCast<SniperPistol>(weapon);
            return pistol && pistol->IsScoped() && !(weapon->modeState && weapon->modeState->modeId == 7);
        }
        return viewer->GetCurrentStateIdOrZero() == Player::kUsingGuidedDevice;
    }
};

// Null both without a registry and without an effect of that name, so callers test the result.
FullscreenEffect* FindEffect(const char* name)
{
    ManagerRegistry* registry = GetManagerRegistry();
    return registry ? registry->FindEffect(name, -1) : nullptr;
}

} // namespace

// ---- Shared effects ----

ChameleonEffect* DMPlayer::LiveChameleon()
{
    ManagerRegistry* registry = GetManagerRegistry();
    // The pointer is shared by all players and can outlive its object. If the registry is gone or
    // no longer lists this very effect, the pointer is dropped. It is compared but not
    // dereferenced, so a stale one does no harm here.
    if (s_chameleon && (!registry || registry->FindManager(ChameleonEffect::kClassName, -1) != s_chameleon))
        s_chameleon = nullptr;
    return s_chameleon;
}

// Runs for each player: the camera is added every time, while the chameleon effect and the filters
// are created by the first player that finds none and then reused.
void DMPlayer::RegisterViewEffects()
{
    if (!m_camera)
        return;
    if (level && level->particles) {
        if (NamedManager* shimmer = level->particles->GetShimmerEffect())
            shimmer->AddObject(m_camera);
    }
    FullscreenEffect* water = FindEffect(kWaterWarpName);
    FullscreenEffect* blur = FindEffect(kRadialBlurName);
    if (water)
        water->AddObject(m_camera);
    if (blur)
        blur->AddObject(m_camera);
    ManagerRegistry* registry = GetManagerRegistry();
    if (!LiveChameleon() && registry) {
        if ((s_chameleon = CreateChameleonEffect(nullptr)) != nullptr) {
            // Must follow creation directly, since the next LiveChameleon call would forget an
            // effect that the registry does not list.
            registry->AddManager(s_chameleon);
            s_chameleon->SetState(1);
        }
    }
    // The first slot stands for all three, which are created and released together. Their order,
    // chameleon, water, blur, is the one ReleaseSharedEffects relies on. A failed allocation
    // leaves null, and the effect then gets no filter.
    if (!s_filters[0]) {
        s_filters[0].reset(new (std::nothrow) ChameleonFilter);
        s_filters[1].reset(new (std::nothrow) WaterWarpFilter);
        s_filters[2].reset(new (std::nothrow) RadialBlurFilter);
    }
    if (s_chameleon) {
        s_chameleon->SetLevel(level);
        s_chameleon->SetFilter(s_filters[0].get());
        s_chameleon->AddObject(m_camera);
    }
    if (water)
        water->SetFilter(s_filters[1].get());
    if (blur)
        blur->SetFilter(s_filters[2].get());
}

// Has to run while m_camera is still set; otherwise it returns at once and the effects keep the
// camera they were given in RegisterViewEffects.
void DMPlayer::UnregisterViewEffects()
{
    if (!m_camera)
        return;
    if (level && level->particles) {
        if (NamedManager* shimmer = level->particles->GetShimmerEffect())
            shimmer->RemoveObject(m_camera);
    }
    if (FullscreenEffect* water = FindEffect(kWaterWarpName))
        water->RemoveObject(m_camera);
    if (FullscreenEffect* blur = FindEffect(kRadialBlurName))
        blur->RemoveObject(m_camera);
    if (ChameleonEffect* chameleon = LiveChameleon()) {
        chameleon->RemoveObject(m_camera);
        // ToggleRaptorCamera may have added the free camera, so it is taken out as well.
        if (Actor* free = m_freeCamera.Get())
            chameleon->RemoveObject(free);
    }
}

void DMPlayer::ReleaseSharedEffects()
{
    // The match is over: the chameleon effect stays but its level may go.
    // Without a registry (the game going) the effect is still ours to
    // delete, so it is not forgotten here.
    ChameleonEffect* chameleon = GetManagerRegistry() ? LiveChameleon() : s_chameleon;
    if (chameleon)
        chameleon->SetLevel(nullptr);
    NamedManager* owners[3] = {chameleon, FindEffect(kWaterWarpName), FindEffect(kRadialBlurName)};
    for (int32_t i = 0; i < 3; ++i) {
        // The effects hold plain pointers, so a filter is detached before the reset below destroys
        // it. An effect that has since been given another filter keeps that one.
        if (owners[i] && owners[i]->GetFilter() == s_filters[i].get())
            owners[i]->SetFilter(nullptr);
        s_filters[i].reset();
    }
}

// With a registry present, an effect it no longer lists counts as already gone: LiveChameleon
// returns null and the delete does nothing.
void DMPlayer::DeleteSharedChameleon()
{
    // The registry may already be gone at the end of the run; it never owned
    // the effect.
    delete (GetManagerRegistry() ? LiveChameleon() : s_chameleon);
    s_chameleon = nullptr;
}

// ---- Around each view ----

void DMPlayer::SetTrackedHidden(bool hidden)
{
    // The shots bear this player's view mark: hiding the mark hides them all
    // (and their children) while this view draws, without a walk.
    if (m_viewMark) {
        if (hidden)
            Particle::HideViewMarks(m_viewMark);
        else
            Particle::ShowViewMarks(m_viewMark);
    } else {
        // Without a mark the particles are set one by one; a reference whose particle has ended
        // gives null and is skipped.
        for (ParticleRef& ref : m_trackedEffects) {
            if (Particle* particle = ref.Get())
                particle->SetHidden(hidden);
        }
    }
    // Trails are switched singly in both cases, because the mark calls above act on particles.
    for (const std::unique_ptr<SwooshRef>& ref : m_trackedTrails) {
        if (Swoosh* trail = ref->Get())
            trail->m_visible = hidden ? 0 : 1;
    }
}

void DMPlayer::SetAccessoriesVisible(bool visible)
{
    // A dropped accessory is no longer part of the body, so it keeps its visibility in its owner's
    // view too.
    for (AccessorySlot& slot : m_accessories) {
        if (slot.actor && !slot.actor->IsDropped())
            slot.actor->SetVisible(visible);
    }
}

// The changes are made on actors that the other views draw as well, so EndView has to follow
// before the next view or this player would be missing there.
void DMPlayer::BeginView(PlayerViewCamera*)
{
    Weapon* held = m_inventory.GetWeaponActor();
    Actor* model = m_weaponModel.Get();
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    // EndView returns early on the same test, so without an active match timer the weapon and
    // model stay hidden.
    if (!mode || !mode->timerActive) {
        if (held)
            held->SetVisible(false);
        if (model)
            model->SetVisible(false);
        return;
    }
    SetTrackedHidden(true);
    // A cloaked body was already made invisible by SetCloaked, and ChameleonFilter decides per
    // view what shimmers. Visibility is therefore left alone here and in EndView.
    if (!IsCloakActive() && GetPlayerType() != kFlying) {
        SetVisible(false);
        // The held weapon and the model take turns: the first can appear in the owner's view
        // alone, the second in the views of the others, and EndView swaps them back.
        if (held)
            held->SetVisible(IsLiving(this) && GetCurrentStateIdOrZero() != kMultiplayerCelebrateState && !m_isRaptor
                             && !IsCompy() && !m_paused && m_viewModelVisible && m_handsVisible);
        if (model)
            model->SetVisible(false);
    }
    const uint32_t options = mode->GetOptions();
    // Friend or foe depends on who is looking, so both markers of each player are set anew for
    // this view. EndView need not restore them, as the next BeginView sets them again.
    for (DMPlayer* other = FindMPPlayerInLevel(level); other; other = FindNextMPPlayerInLevel(other, level)) {
        Particle* first = other->GetTeamMarker(0);
        Particle* second = other->GetTeamMarker(1);
        bool showFirst = false;
        bool showSecond = false;
        const bool hidden = !(options & kTeamMarkers) || other == this || !IsLiving(other)
                            || other->GetCurrentStateIdOrZero() == kStateRespawn;
        if (!hidden) {
            // In team play a viewer of team 1 sees the second marker on players of team 1 and the
            // first on those of team 2. Without team play, equal teams don't count and the first
            // is used for everyone.
            const bool mate = (options & MultiplayerMode::kTeamPlay) && other->GetTeam() == GetTeam();
            showSecond = mate;
            showFirst = !mate;
        }
        if (first)
            first->SetHidden(!showFirst);
        if (second)
            second->SetHidden(!showSecond);
    }
    SetAccessoriesVisible(false);
}

void DMPlayer::EndView(PlayerViewCamera*)
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    if (!mode || !mode->timerActive || mode->IsFinished())
        return;
    SetTrackedHidden(false);
    if (GetPlayerType() != kFlying && !IsCloakActive()) {
        const bool living = IsLiving(this);
        // A dead player's body and weapon model stay hidden in the other views too.
        SetVisible(living);
        if (Weapon* held = m_inventory.GetWeaponActor())
            held->SetVisible(false);
        if (Actor* model = m_weaponModel.Get())
            model->SetVisible(living);
    }
    SetAccessoriesVisible(true);
}

// ---- The raptor's second camera ----

Actor* DMPlayer::GetActiveCamera() const
{
    // An empty m_activeCamera means that the ordinary camera is in use.
    Actor* active = m_activeCamera.Get();
    return active ? active : m_camera;
}

void DMPlayer::ToggleRaptorCamera()
{
    Camera* free = KindCast<Camera>(m_freeCamera.Get());
    // Tested before anything changes, so a missing piece leaves the cameras as they were.
    if (!free || !level || !m_camera)
        return;
    ChameleonEffect* chameleon = LiveChameleon();
    Camera* shown = nullptr;
    // m_activeCamera is set only while the free camera is shown, and Reset toggles back on that
    // condition. The free camera is known to the chameleon effect just for that time, whereas
    // m_camera stays registered throughout.
    if (m_activeCamera.Get() == free) {
        level->RemoveCamera(free);
        if (chameleon)
            chameleon->RemoveObject(free);
        level->AddCamera(m_camera);
        shown = m_camera;
        m_activeCamera.Clear();
    } else {
        level->RemoveCamera(m_camera);
        level->AddCamera(free);
        if (chameleon)
            chameleon->AddObject(free);
        shown = free;
        m_activeCamera.Set(free);
    }
    // The HUD has to follow the switch, or its filter would still name the camera just taken out
    // of the level.
    if (m_hud)
        m_hud->SetViewFilter(shown);
}

// The countdown is not asked, so a cloak whose timer is stopped still counts as active while its
// level is above 0.
bool DMPlayer::IsCloakActive() const
{
    return m_powerUpLevels[kCloakLevel] > 0;
}
