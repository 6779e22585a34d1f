/*
 * Runs the player character from construction to destruction: program-wide list membership, level
 * start, the per-frame update, and the view, water and state queries built on that data.
 * Construction links the player into the list and resets it, Initialise then builds what needs a
 * level (camera, HUD, weapon, flight or raptor set-up), and Destroy releases the camera and HUD
 * before the destructor drops the rest. Each Update clears the frame's contact counters and
 * velocity request, evaluates the action map, lets the base class move the actor, and only then
 * places the camera, HUD and front marker and corrects the state for water and cinemas. The effect
 * slots and three of the cheat flags are static, so all players share them.
 */
#include "Game/Actors/Player/Player.h"

#include <cmath>
#include <cstring>
#include <new>

#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

const ClassInfo Player::s_classInfo = {&GameActor::s_classInfo};

Player* Player::s_firstPlayer = nullptr;
FullscreenEffect* Player::s_effectSlots[Player::kEffectSlotCount] = {};
int32_t Player::s_invulnerabilityCheat = 0;
int32_t Player::s_aiCheat = 0;
int32_t Player::s_bigHeadCheat = 0;

namespace {

// The order must match the EffectSlot enum, because the same index picks both the name here and
// the cached pointer in s_effectSlots.
constexpr const char* kEffectNames[Player::kEffectSlotCount] = {
    "RadialBlurFullscreenEffect",
    "PrismEdgedBlurFullscreenEffect",
    "WaterWarpFullscreenEffect",
};

constexpr float kPi = 3.14159265f;

// The pickup type of a game pickup; 0 for anything else.
int32_t PickupTypeOf(Actor* actor)
{
    KavanPickup* pickup = KindCast<KavanPickup>(actor);
    return pickup ? pickup->GetPickupType() : 0;
}

} // namespace

// ---- Construction, destruction and the list of players ----

Player::Player(const char* name, const char* typeKey, const char* meshFile, int32_t, int32_t remote)
    : GameActor(name, typeKey, meshFile)
{
    // New players go on the front of the list, so a search that starts at the head meets the
    // newest player first.
    m_nextPlayer = s_firstPlayer;
    s_firstPlayer = this;
    m_remote = remote == 0 ? 1 : 0;
    ResetState();
    SetPositionXYZ(0.0f, 100.0f, 0.0f);
    SetVisible(false);
    SetMode0(kIdle);
    m_lastGroundContact.Set(nullptr, nullptr);
    PlayerGame::SetPauseAllowed(true);
}

// Teardown order matters: flight values are saved while the lock-on display still exists, the
// action map lets go of its table before the rows are deleted, and the player leaves the list at
// the end. The camera and HUD are not released here; Destroy does that.
Player::~Player()
{
    // The three program-wide effects are switched off and forget the
    // player's camera; the compy player clears its camera first, so that the
    // camera it borrowed stays registered.
    for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        // Goes through GetEffect and not the raw slot, so an effect that has already left the
        // registry is skipped instead of being called through a stale pointer.
        if (FullscreenEffect* effect = GetEffect(EffectSlot(slot))) {
            effect->SetState(0);
            effect->RemoveObject(m_camera);
        }
        s_effectSlots[slot] = nullptr;
    }
    PlayerGame::SetFlightGame(false);
    if (m_lockOnDisplay) {
        // Both values are written only when a lock-on display exists, so a player without one
        // leaves the stored entries as they are. The missile count is read from the display, so
        // this has to come before the delete.
        if (HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst")) {
            PlayerGame::SetHistoryValue(save, 86, m_lockOnDisplay->m_missileCount);
            PlayerGame::SetHistoryValue(save, 87, m_flightCameraMode);
        }
        delete m_lockOnDisplay;
        m_lockOnDisplay = nullptr;
    }
    ReleaseFlightHud();
    m_turret.Clear();
    m_guidedDevice.Clear();
    // The map holds a pointer to the rows, so it is detached before m_actionRows is deleted below.
    m_actionMap.SetActionTable(nullptr, 0);
    m_properties.riderName.FreeBuffer();
    m_properties.riderPoint.FreeBuffer();
    delete m_bindings;
    m_bindings = nullptr;
    delete[] m_actionRows;
    m_actionRows = nullptr;
    FreeReplacedControls();
    RemoveFromPlayerList(this);
}

// Checks the cached pointer against the registry on every call: if a lookup by name no longer
// yields the same object, or there is no registry, the slot is cleared and null is returned. An
// empty slot is not looked up again here; ResetState is what fills the slots.
FullscreenEffect* Player::GetEffect(EffectSlot slot)
{
    FullscreenEffect* effect = s_effectSlots[slot];
    ManagerRegistry* registry = GetManagerRegistry();
    if (effect && (!registry || registry->FindEffect(kEffectNames[slot], -1) != effect))
        s_effectSlots[slot] = effect = nullptr;
    return effect;
}

const ClassInfo* Player::GetClassInfo() const
{
    return &s_classInfo;
}

Player* Player::FindFirstInLevel(Level* level)
{
    if (!level)
        return s_firstPlayer;
    for (Player* player = s_firstPlayer; player; player = player->m_nextPlayer)
        if (player->GetLevel() == level)
            return player;
    return nullptr;
}

void Player::RemoveFromPlayerList(Player* player)
{
    UnlinkFromChain(s_firstPlayer, player, &Player::m_nextPlayer);
}

// Brings the player to its starting values and looks the shared effects up again. The camera and
// HUD pointers are only forgotten, not destroyed, so a player that owns them must go through
// Destroy first.
void Player::ResetState()
{
    ManagerRegistry* registry = GetManagerRegistry();
    for (int i = 0; i < kEffectSlotCount; ++i)
        s_effectSlots[i] = registry ? registry->FindEffect(kEffectNames[i], -1) : nullptr;
    m_camera = nullptr;
    m_frontDirectionMarker.Clear();
    m_frontDirection = Vec3 {0.0f, 0.0f, 1.0f};
    m_inventory.SetOwner(this);
    m_invulnerable = 0;
    m_hud = nullptr;
    m_turret.Clear();
    m_guidedDevice.Clear();
    m_deathCameraSuppressed = 0;
    m_navScanTime = 0.0f;
    m_navScanCursor = -1;
    // During construction this virtual call resolves to Player's own version and returns false, so
    // a pad is assigned then even when the object is going to be a derived multiplayer player.
    if (!IsMultiplayer()) {
        // The first connected pad (none found counts as pad 0).
        ControllerState* controllers = PlayerGame::Controllers();
        int32_t pad = controllers ? controllers->FirstPad().index : 0;
        if (pad == 1)
            pad = 0;
        AssignPad(&pad);
    }
    for (float& value : m_moveInput)
        value = 0.0f;
    m_swimBurstTimers[0] = m_swimBurstTimers[1] = 0.0f;
    m_climbStepMarks[0] = m_climbStepMarks[1] = 0.0f;
    for (float& value : m_lookInput)
        value = 0.0f;
    m_flightStallTimer = 0.0f;
    m_flightStallCheck = 0;
}

// ---- The frame ----

int32_t Player::GetCurrentStateIdOrZero() const
{
    return modeState ? modeState->modeId : 0;
}

// The frame step, in an order later parts depend on: counters and velocity request are cleared
// first, input is evaluated before the base update moves the actor, and camera, HUD and marker
// follow the move. The state id is read again at several points because the steps in between can
// change it.
void Player::Update(float dt)
{
    const int32_t state = GetCurrentStateIdOrZero();
    m_touchedAnything = 0;
    m_floorContacts = 0;
    m_velocityRequest = Vec3 {0.0f, 0.0f, 0.0f};
    if (state == kDead && modeState && modeState->timeInMode >= 0.5f)
        StopRumble(m_padIndex);
    // A held flash fades out once: its fade-out restarts its clock.
    if (Actor* flash = m_screenFlash.Get()) {
        if (m_fadingFlash.Get() != flash) {
            static_cast<ScreenFlash*>(flash)->StartFadeOut(0.5f);
            m_fadingFlash.Set(flash);
        }
    }
    // A stand-up that could not happen at once stays pending and is tried again each frame, until
    // there is room above the head.
    if (m_pendingStandUp && HasHeadroom()) {
        SetCrouched(0);
        m_pendingStandUp = 0;
    }
    if (m_flightStallCheck && !PlayerGame::CinemaRunning() && !HasAuxHealth())
        CheckFlightStall(dt);
    if (GetPlayerType() != kFlying) {
        ProbeGround(dt);
        // Counts down and stops at exactly 0: with 0.01 left and a dt of 0.016 the result of
        // -0.006 becomes 0. The footstep timer below is not clamped and may end slightly under 0.
        if (m_climbStartCooldown >= 0.0f) {
            m_climbStartCooldown -= dt;
            if (m_climbStartCooldown < 0.0f)
                m_climbStartCooldown = 0.0f;
        }
        if (m_footstepTimer > 0.0f)
            m_footstepTimer -= dt;
    } else {
        UpdateFlightWindSounds();
        if (m_lockOnDisplay)
            m_lockOnDisplay->Update(dt);
    }
    // The state is read afresh, since the steps above may have changed it. A dead player's input
    // is not evaluated and its idle time stands still.
    if (GetCurrentStateIdOrZero() != kDead) {
        // A handler may rebuild the controls while the map is still walking its rows. The flag
        // marks that period, so replaced rows and bindings are set aside and freed only after
        // Evaluate has returned.
        m_evaluating = true;
        m_actionMap.Evaluate(dt, static_cast<ActionTarget*>(this));
        m_evaluating = false;
        FreeReplacedControls();
        // Seconds since the last input: a button row held or just let
        // go, or a stick off its rest (stick rows stay active at rest).
        m_idleTime += dt;
        if (m_actionMap.HasInput())
            m_idleTime = 0.0f;
    }
    m_inventory.Update(dt);
    // Only a level with exactly one listener has it placed by the player here; with several, this
    // step leaves them alone.
    if (level && level->GetListenerCount() == 1)
        PlaceListener(level->GetListener(0));
    stateFlags |= kStateVelocityMoves;
    GameActor::Update(dt);
    // Runs after the base update so that the camera takes up the position the player has just
    // moved to, not that of the frame before.
    if (PlayerViewCamera* camera = GetViewCamera())
        camera->RefreshTransform();
    UpdateHudVisibility();
    if (m_hud && !IsMultiplayer()) {
        if (PlayerGame::CinemaRunning()) {
            m_hud->SetDisplayFlags(0);
            m_hud->SetHidden(1);
            // A cinema must not start through a zoomed weapon, so the sniper pistol (type 5) or
            // tech bow (type 3) in hand leaves its snipe mode. The cast is checked as well,
            // because the inventory's current type and the weapon actor are separate pieces of
            // data.
            Actor* weapon = m_inventory.GetWeaponActor();
            if (m_inventory.GetCurrentType() == 5) {
                if (SniperPistol* pistol = AsSniperPistol(weapon))
                    pistol->ExitSnipeMode();
            } else if (m_inventory.GetCurrentType() == 3) {
                if (TechBow* bow = AsTechBow(weapon))
                    bow->ExitSnipeMode();
            }
        } else if (PlayerGame::CinemaEnded()) {
            // The ended flag is cleared once the HUD is back, so this restore runs once per cinema
            // and later changes to the display flags are not overwritten each frame.
            m_hud->SetHidden(0);
            m_hud->SetDisplayFlags(PlayerGame::FlightGame() ? 3 : 14);
            PlayerGame::SetCinemaEnded(false);
        }
        if (m_frontDirectionMarker.Get())
            UpdateFrontMarker();
    }
    if (GetNavData())
        UpdateNavNode();
    CheckLevelExits();
    const int32_t now = GetCurrentStateIdOrZero();
    // Puts a player that is inside a water volume but in a non-water state into the swimming
    // state. Standing on the ground, jumping, climbing, leaping ashore, idling without control and
    // being dead are exempt; falling is not, so a fall into deep water turns into swimming here.
    if (m_inWaterVolume && !IsInWater() && !IsOnGround() && now != kLeapToShore && !IsClimbing()
        && now != kJump && now != kIdleNoControl && !IsDead())
        SetMode0(kUnderwaterIdle);
    // The ground flag is dropped only when something was touched and none of it was floor. A frame
    // without contacts leaves the flag as it was. The water test above still sees the flag before
    // this change.
    if (m_touchedAnything && m_floorContacts == 0)
        m_movementFlags &= ~kOnGround;
    // Comes last so that the cinema state overrides whatever state the steps above have chosen.
    if (PlayerGame::CinemaRunning())
        SetMode0(kCinema);
}

// Builds up a heading from the distance walked, then puts the marker just in front of the camera
// with that heading. Only movement along the player's facing counts: sideways steps add nothing,
// and walking backwards is clamped to 0, so backing away does not turn the marker round.
void Player::UpdateFrontMarker()
{
    Actor* marker = m_frontDirectionMarker.Get();
    if (!marker || !m_camera)
        return;
    Vec3 moved = position - previousPosition;
    moved.y = 0.0f;
    Vec3 facing;
    LocalToWorldDirectionUnscaled(facing, Vec3 {0.0f, 0.0f, -1.0f});
    float along = Dot(moved, facing);
    if (along < 0.0f)
        along = 0.0f;
    m_frontDirection += facing * along;
    // Its length eases toward 10, where it comes to rest while the player
    // stands: the easing and the heading are taken again only when a bit
    // of the direction changes.
    if (!m_frontEasedKnown || std::memcmp(&m_frontDirection, &m_frontEasedFrom, sizeof m_frontDirection) != 0) {
        m_frontEasedFrom = m_frontDirection;
        // Each pass closes 30 percent of the gap to 10. A length of 1 becomes 1 + 0.3 * 9 = 3.7,
        // and the next pass, with no walking in between, gives 3.7 + 0.3 * 6.3 = 5.59.
        const float length = m_frontDirection.Length();
        if (m_frontDirection.TryNormalize())
            m_frontDirection *= (10.0f - length) * 0.3f + length;
        m_frontEasedTo = m_frontDirection;
        // Adding pi fits the convention that forward is -z. A direction of (0, 0, -1) gives
        // atan2(0, -1) = pi and so a heading of 2 pi, a full turn equal to yaw 0, while (0, 0, 1)
        // gives pi.
        m_frontHeading = std::atan2(m_frontDirection.x, m_frontDirection.z) + kPi;
        m_frontEasedKnown = 1;
    } else {
        m_frontDirection = m_frontEasedTo;
    }
    Matrix cameraToWorld;
    m_camera->GetCameraToWorld(cameraToWorld);
    // The view's forward is turned again only when the view angles change.
    const Vec3 viewAngles = ComputeViewAngles(true, true, true);
    if (!m_markerAheadKnown || std::memcmp(&viewAngles, &m_markerAheadAngles, sizeof viewAngles) != 0) {
        m_markerAhead = Vec3 {0.0f, 0.0f, -1.0f};
        m_markerAhead.RotateXYZ(viewAngles);
        m_markerAheadAngles = viewAngles;
        m_markerAheadKnown = 1;
    }
    const Vec3 ahead = m_markerAhead;
    Vec3 down;
    LocalToWorldDirectionUnscaled(down, Vec3 {0.0f, -1.0f, 0.0f});
    // Row 3 of the camera matrix is its world position. The marker sits 1 unit ahead of that along
    // the view and 0.45 lower along the player's own down axis.
    marker->SetPosition(
        Vec3 {cameraToWorld.m[3][0], cameraToWorld.m[3][1], cameraToWorld.m[3][2]} + ahead + down * 0.45f);
    Vec3 angles = marker->GetEulerAngles();
    angles.y = m_frontHeading;
    marker->SetRotationEuler(angles);
}

// Hearing follows the full view direction, kick included, from 0.2 below the eyes: an eye height
// of 1.7 puts the listener 1.5 above the base point. While a guided device is steered the position
// moves to the device, but direction and velocity stay the player's.
void Player::PlaceListener(Actor* listener)
{
    if (!listener || !m_camera)
        return;
    const Vec3 angles = ComputeViewAngles(true, true, true);
    listener->SetRotationAndUpdate(angles.x, angles.y, angles.z);
    Actor* device = m_guidedDevice.Get();
    if (GetCurrentStateIdOrZero() == kUsingGuidedDevice && device)
        listener->SetPosition(device->position);
    else
        listener->SetPosition(position + Vec3 {0.0f, m_eyeHeight - 0.2f, 0.0f});
    listener->SetVelocity(GetVelocity());
}

void Player::UpdateHudVisibility()
{
    if (GetPlayerType() == kFlying) {
        // A multiplayer flier waits out its death in states of its own: its
        // death hid the reticles and its respawn shows them.
        const DMPlayer* waiting = IsMultiplayer() ? AsDMPlayer(this) : nullptr;
        // The reticles are set every frame from these conditions, so they reappear by themselves
        // once the cinema or death is over.
        const bool hidden = PlayerGame::CinemaRunning() || GetCurrentStateIdOrZero() == kDead ||
                            (waiting && waiting->IsDeadFlagSet());
        SetReticlesVisible(!hidden);
        UpdateFlightHud();
        return;
    }
    if (m_hud && !PlayerGame::CinemaRunning())
        m_hud->SetVisible(true);
}

// ---- Level start ----

void Player::Initialise()
{
    GameActor::Initialise();
    SetVisible(false);
    category |= kCategoryPlayer;
    // The level lists its players as they join; this one has just become one.
    if (level) {
        bool listed = false;
        for (size_t i = 0; i < level->players.Count(); ++i)
            listed = listed || level->players[i] == this;
        if (!listed)
            level->players.PushBack(this);
    }
    m_inventory.Setup(level);
    CreateBodySpheres();
    m_rightWingTip = type ? type->FindHotPoint("RWingTip") : -1;
    m_leftWingTip = type ? type->FindHotPoint("LWingTip") : -1;
    m_eyeHeight = m_targetEyeHeight = m_properties.eyeHeight;
    m_touchedAnything = 0;
    m_landed = 0;
    m_floorContacts = 0;
    if (!m_camera && level)
        CreateViewCamera(level);
    m_flightCameraMode = 0;
    if (!m_hud && level) {
        m_hud = new (std::nothrow) Hud(this, m_camera);
        Level::AddAndInitialiseActor(level, m_hud, nullptr);
    }
    if (GetPlayerType() != kFlying) {
        m_inventory.RestoreOnLevelEnter();
        m_inventory.CreateWeaponActor(level);
        PlayerGame::SetFlightGame(false);
        m_flightStallCheck = 0;
    } else {
        PlayerGame::SetFlightGame(true);
        struct FlightSound {
            PlayerSound sound;
            int32_t key;
            float pan;
        };
        const FlightSound flightSounds[]
            = {{kFltLeftSnd, 2, -1.0f}, {kFltRightSnd, 1, 1.0f}, {kFltSpeedSnd, 3, 0.0f}};
        // The three loops are placed, set to volume 0 and panned left, right and centre before
        // they start, so they run without being heard. Their keys 1 to 3 are what later code must
        // use to address them.
        for (const FlightSound& f : flightSounds) {
            PlaySound(m_sounds[f.sound], f.key);
            if (sounds) {
                sounds->SetPositionByKey(f.key, position);
                sounds->SetVolumeByKey(f.key, 0.0f, 0, 0.0f);
                sounds->SetPanByKey(f.key, f.pan, 1, 0.0f);
                sounds->StartByKey(f.key);
            }
        }
        m_flightStallCheck = 1;
    }
    if (m_hud && !IsMultiplayer())
        m_hud->SetDisplayFlags(PlayerGame::FlightGame() ? 3 : 10);
    CreateFlightHud();
    if (Actor* marker = SpawnActorAtOffset("FrontDirection", kFrontMarkerFile, nullptr, nullptr)) {
        marker->SetScale(0.05f, 0.05f, 0.05f);
        m_frontDirectionMarker.Set(marker);
    }
    if (PhysicsBody* body = GetPhysicsBody()) {
        body->SetMass(GetPlayerType() == kFlying ? 1000.0f : 90.0f);
        SetGravity(kWalkingGravity);
        body->friction = 0.0f;
    }
    // Whatever the data says, every jump starts at this speed.
    m_properties.jumpVelocity = kJumpVelocity;
    m_baseJumpVelocity = kJumpVelocity;
    if (GetPlayerType() == kRaptorRider) {
        CreateRidingRaptor();
        // Only the target height changes here; m_eyeHeight still holds the standing value set
        // earlier in this method.
        m_targetEyeHeight = m_properties.raptorEyeHeight;
        m_movementFlags |= kRiding;
    } else if (GetPlayerType() == kFlying) {
        SetMode0(kPteranadonSetup);
    }
    m_lastHealthPickupMs = 0;
    m_healthPickupTaken = 0;
    m_swimStrokeSoundTimer = 0.0f;
    m_stepDistance = 0.0f;
    m_footstepTimer = 0.0f;
    for (float& value : m_moveInput)
        value = 0.0f;
    for (float& value : m_lookInput)
        value = 0.0f;
    m_cameraLean = 0.0f;
    m_screenFlash.Clear();
    m_fallScream = 0;
    m_pendingStandUp = 0;
    m_settings.owner = this;
    PlayerGame::SetCurrentPlayer(this);
    if (controller && IsControllerActive())
        LoadControlSetup();
    SetHealth(PlayerGame::SavedPlayerHealth(), false, false);
    // No player starts a level dead: a stored health of 0.4, or a missing health record, leads to
    // a health of 1.
    if (!health || GetHealth() < 1.0f)
        SetHealth(1.0f, false, false);
    // The pause screen is marked closed.
    if (HistoryFile* frontEnd = PlayerGame::FrontEndHistory())
        PlayerGame::SetHistoryValue(frontEnd, 5, 0);
    // Without the file, all of these flags keep the values they had. The two ammunition cheats go
    // into this player's settings, while the other three are static and reach every player.
    if (HistoryFile* cheats = PlayerGame::FindHistory("Cheats.hst")) {
        m_settings.singleAmmo = PlayerGame::HistoryValue(cheats, 0);
        m_settings.infiniteAmmo = PlayerGame::HistoryValue(cheats, 1);
        s_invulnerabilityCheat = PlayerGame::HistoryValue(cheats, 2);
        s_aiCheat = PlayerGame::HistoryValue(cheats, 3);
        s_bigHeadCheat = PlayerGame::HistoryValue(cheats, 5);
    }
}

// Gives the new camera to the level twice, as an actor and as an entry in its camera list, and
// Destroy has to undo both. m_camera is set only at the end, so it stays null when the allocation
// fails, which is why its users test it.
void Player::CreateViewCamera(Level* onLevel)
{
    PlayerViewCamera* camera = new (std::nothrow) PlayerViewCamera();
    if (!camera)
        return;
    Level::AddAndInitialiseActor(onLevel, camera, nullptr);
    onLevel->AddCamera(camera);
    if (g_game)
        camera->view.SetViewport(0, 0, g_game->GetScreenWidth(), g_game->GetScreenHeight());
    camera->SetPlayer(this);
    m_camera = camera;
}

// The raptor takes only the player's yaw and keeps its own pitch and roll. The reference held here
// is weak, so users must cope with it being empty, as it also stays when the actor could not be
// created.
void Player::CreateRidingRaptor()
{
    Actor* raptor = level ? Level::CreateActorFromTypeFile(level, "RaptorRideAI", kRaptorFile) : nullptr;
    if (!raptor)
        return;
    level->AddActor(raptor, nullptr);
    raptor->SetPositionXYZ(0.0f, 15.0f, -5.0f);
    Vec3 angles = raptor->GetEulerAngles();
    angles.y = GetEulerAngles().y;
    raptor->SetRotationEuler(angles);
    m_ridingRaptor.Set(raptor);
    if (RidingRaptorAI* riding = AsRidingRaptorAI(raptor))
        riding->SetRider(this);
    raptor->SetVisible(true);
}

// ---- Overridden engine operations ----

int32_t Player::OnImpulse(int32_t kind, float value)
{
    // Bit 0 of the kind launches the player: it enters the jump state and is marked as launched.
    // The base class is given the impulse in either case.
    if (kind & 1) {
        SetMode0(kJump);
        m_movementFlags |= kLaunched;
    }
    return GameActor::OnImpulse(kind, value);
}

void Player::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    GameActor::SetVisualAndBounds(handle);
    SetMode0(kIdle);
}

// Releases what the player put into the level while the level pointer is still in use, and hands
// over to the base class last. The HUD goes before the camera it was built with, and the camera
// leaves the level's list before it is destroyed, so the list keeps no dead entry.
void Player::Destroy()
{
    m_inventory.RemoveWeaponActor();
    ReleaseFlightHud();
    if (m_hud) {
        m_hud->Destroy();
        m_hud = nullptr;
    }
    if (m_camera) {
        if (level)
            level->RemoveCamera(m_camera);
        m_camera->Destroy();
        m_camera = nullptr;
    }
    GameActor::Destroy();
}

bool Player::OnParticleCollision(Particle* particle, ContactRecord* contact)
{
    // The root owner tells whose particle this is. The player's own particles are ignored
    // outright; those of a weapon it holds are ignored only for type 1, so its other weapons'
    // particles still reach the base class.
    Actor* owner = particle ? particle->GetRootOwner() : nullptr;
    if (owner == this)
        return false;
    // The war club's own particles pass through its holder.
    if (IsWeaponActor(owner)) {
        Weapon* weapon = static_cast<Weapon*>(owner);
        if (weapon->GetOwner() == this && weapon->GetType() == 1)
            return false;
    }
    return GameActor::OnParticleCollision(particle, contact);
}

void Player::OnExitVolume(Actor* volume)
{
    // Only a volume with a fluid density above 0 counts as water; leaving any other kind does not
    // touch the flag.
    if (volume && volume->GetFluidDensity() > 0.0f)
        m_inWaterVolume = 0;
    GameActor::OnExitVolume(volume);
}

// Returns true whatever the base class answers, so every change of state is blended.
bool Player::GetModeAnimation(
    int32_t fromMode, int32_t toMode, int32_t* blend, float* time, int32_t* finish, int32_t* fourth)
{
    // The blend flag tells whether the type gave a blend (a transition of
    // its own or the type's default); without one the player blends anyway.
    GameActor::GetModeAnimation(fromMode, toMode, blend, time, finish, fourth);
    if (*blend == 0) {
        *blend = 1;
        *time = kDefaultBlendTime;
    }
    return true;
}

bool Player::ReadProperty(PropertyReader& reader)
{
    // The result has three meanings: negative is not a player property and goes on to the base
    // class, while 0 and above is the final answer, with 0 returned as false.
    const int32_t read = ReadPlayerProperty(reader, m_properties, m_sounds);
    if (read >= 0)
        return read != 0;
    return GameActor::ReadProperty(reader);
}

// ---- Queries ----

float Player::GetAimAtHeight()
{
    return m_eyeHeight * 0.6f;
}

Actor* Player::GetFrontMarker()
{
    return m_frontDirectionMarker.Get();
}

bool Player::IsOnGround()
{
    return (m_movementFlags & kOnGround) != 0;
}

bool Player::IsUnderwater()
{
    return IsModeFlagSet(kStateUnderwater);
}

bool Player::IsOnWaterSurface()
{
    return IsModeFlagSet(kStateOnWaterSurface);
}

bool Player::IsInWater()
{
    return IsModeFlagSet(kStateUnderwater | kStateOnWaterSurface);
}

PlayerViewCamera* Player::GetViewCamera() const
{
    return AsPlayerViewCamera(m_camera);
}

CameraView* Player::GetView()
{
    if (!m_camera) {
        // Before level start and after Destroy: the main camera's view.
        if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
            return &engine->GetCamera();
        static CameraView none;
        return &none;
    }
    // The camera's transform may be out of date when the view is asked for between updates, so it
    // is brought up to date first, with the parent's world transform refreshed before it.
    if (m_camera->transformDirty) {
        m_camera->UpdateTransform(
            m_camera->parent ? &m_camera->parent->UpdateWorldTransformIfDirty() : nullptr);
        m_camera->transformDirty = 0;
    }
    return &m_camera->view;
}

void Player::GetLookInput(float* x, float* y) const
{
    if (x)
        *x = m_processedInput[0];
    if (y)
        *y = m_processedInput[1];
}

void Player::AddViewAngles(float pitch, float yaw, float roll)
{
    // With an angle of 350 and a delta of 30, the sum of 380 wraps to 20, while -10 stays -10. The
    // reset to 0 also catches infinity, and keeps one bad delta from spoiling the angle for good.
    auto add = [](float& angle, float delta) {
        angle += delta;
        if (!std::isfinite(angle))
            angle = 0.0f;
        else if (angle >= 360.0f)
            angle = std::fmod(angle, 360.0f);
    };
    add(m_viewPitch, pitch);
    add(m_viewYawOffset, yaw);
    add(m_viewRoll, roll);
}

void Player::SetFieldOfView(float degrees)
{
    if (BlendedCamera* camera = KindCast<BlendedCamera>(m_camera))
        camera->StartFieldOfViewChange(degrees, 0.1f);
    // Recorded even when the camera is not a blended one. A request of -1 is stored as it is, so
    // GetFieldOfView then returns -1 and not the camera's actual angle.
    m_fieldOfView = degrees;
}

Vec3 Player::ComputeViewAngles(bool usePitch, bool useView, bool useKick)
{
    const Vec3 body = GetEulerAngles();
    Vec3 degrees {0.0f, 0.0f, 0.0f};
    if (usePitch)
        degrees.x = m_viewPitch + (useKick ? m_viewKick.x : 0.0f);
    if (useView) {
        degrees.y += m_viewYawOffset;
        degrees.z += m_viewRoll;
    }
    if (useKick) {
        degrees.y += m_viewKick.y;
        degrees.z += m_viewKick.z;
    }
    return Vec3 {degrees.x * kDegreesToRadians, body.y + degrees.y * kDegreesToRadians,
        body.z + degrees.z * kDegreesToRadians};
}

void Player::GetViewRotation(Vec3& v, bool usePitch, bool useView, bool useKick)
{
    v.RotateXYZ(ComputeViewAngles(usePitch, useView, useKick));
}

bool Player::IsWeaponActor(Actor* actor)
{
    return AsWeapon(actor) != nullptr;
}

int32_t Player::GetCinemaStateId()
{
    return kCinema;
}

bool Player::IsMultiplayer()
{
    return false;
}

bool Player::IsStandingStill()
{
    // The exact comparison with 0 works because Update sets the request to exactly 0 at the start
    // of each frame. The vertical part is left out on purpose of the test: it does not count as
    // walking.
    return m_velocityRequest.x == 0.0f && m_velocityRequest.z == 0.0f && !IsModeFlagSet(kStateMoving);
}

bool Player::IsUnderwaterState()
{
    const int32_t state = GetCurrentStateIdOrZero();
    return state == kUnderwaterIdle || state == kUnderwaterMove;
}

bool Player::IsWaterSurfaceState()
{
    const int32_t state = GetCurrentStateIdOrZero();
    return state == kWaterSurfaceIdle || state == kWaterSurfaceMove;
}

bool Player::IsSwimming()
{
    // Goes by state ids 17 to 20, unlike IsInWater, which reads the flags of the state row.
    // SwimBurst (21) therefore does not count as swimming here.
    return IsUnderwaterState() || IsWaterSurfaceState();
}

bool Player::IsClimbing()
{
    return IsModeFlagSet(kStateClimbing);
}

bool Player::IsHangClimbing()
{
    return GetCurrentStateIdOrZero() == kHangClimb;
}

int32_t Player::GetPlayerType()
{
    return m_properties.playerType;
}

float Player::GetBaseJumpVelocity()
{
    return m_baseJumpVelocity;
}

void Player::BeginView(PlayerViewCamera*) { }

void Player::EndView(PlayerViewCamera*) { }

void Player::OnWeaponChanged(int32_t, int32_t) { }

void Player::Reserved27() { }
void Player::Reserved28() { }
void Player::Reserved29() { }
void Player::Reserved30() { }
void Player::Reserved74() { }
void Player::Reserved75() { }
void Player::Reserved76() { }
void Player::Reserved77() { }

// ---- Commands and state changes ----

void Player::Shove()
{
    SetMode0(kShoved);
}

void Player::AssignPad(const int32_t* pad)
{
    m_padIndex = *pad;
    m_actionMap.SetPadIndex(*pad);
    // The owner id (pad + 1) names the player's controller; the engine's
    // owner link stays an actor.
    m_ownerId = *pad + 1;
    AssignController(*pad);
}

void Player::RefreshHud()
{
    if (m_hud && !IsMultiplayer())
        m_hud->SetDisplayFlags(m_hud->GetDisplayFlags());
}

void Player::AddAmmoForType(int32_t type, int32_t amount, Actor* pickup)
{
    // Ammunition for a weapon the player does not have is dropped without notice. A pickup that is
    // not a KavanPickup counts as type 0 and so adds to mode 0.
    if (m_inventory.FindEntry(type, 0) >= 0)
        m_inventory.AddAmmo(amount, type, AmmoModeOfPickupType(PickupTypeOf(pickup)));
}

int32_t Player::AmmoModeOfPickupType(int32_t pickupType)
{
    switch (pickupType) {
    case 4:
    case 16:
        return 1;
    case 11:
        return 2;
    default:
        return 0;
    }
}

void Player::ClearMoveInput()
{
    for (float& value : m_moveInput)
        value = 0.0f;
}

void FillWords(uint32_t* first, uint32_t* last, uint8_t byteValue)
{
    // Both pointers must belong to the same array. The end is exclusive, so an empty range writes
    // nothing.
    for (uint32_t* word = first; word < last; ++word)
        *word = byteValue;
}
