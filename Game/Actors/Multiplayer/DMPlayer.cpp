/*
 * Adapts the single player to multiplayer matches. Initialise swaps in the multiplayer HUD and
 * adds a microphone, team markers and, for ordinary players, a weapon model others can see. Input
 * handlers raise flags from which Update picks the body state before it runs the player's own
 * frame, then prunes effects and advances timers. Fire pressed while dead leads to a respawn or,
 * in last man standing, to BecomeCompy, which lends the view camera to a new CompyPlayer. One view
 * mark bit per player ties particles to the players that track them.
 */
#include "Game/Actors/Multiplayer/DMPlayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Managers/ManagerFilter.h"
#include "Game/Actors/Cameras/FreeFollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/CompyPlayer.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Engine/Core/Data/FontTable.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
#include "Game/Shell/Rules/Modes/SingleFlagCtfMode.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Services/SwooshRef.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/SpawnChooser.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Session/PlayerProfile.h"
#include "Shared/World/Core/Components/DamageInfo.h"

const ClassInfo DMPlayer::s_classInfo = {&Player::s_classInfo};

namespace {

// By weapon type 1-14; the bows share the crossbow.
const char* const kWeaponModelFiles[14] = {
    "y:\\Data\\Actors\\EnemyWeapons\\Warclub\\Warclub.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\AllyCrossbow\\AllyCrossbow.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\AllyCrossbow\\AllyCrossbow.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\SpikedMine\\SpikedMine.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\AllySniperRifle\\AllySniperRifle.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\AllyShotgun\\AllyShotgun.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\EnemyMinigun\\EnemyMinigun.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\EnemyLauncher\\EnemyLauncher.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\AllyTechPulse\\AllyTechPulse.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\EnemyFlameThrower\\EnemyFlameThrower.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\GuidedDevice\\GuidedDevice.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\GravityGun\\GravityGun.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\DarkMatterCube\\DarkMatterCube.atr",
    "y:\\Data\\Actors\\EnemyWeapons\\AllyCrossbow\\AllyCrossbow.atr",
};

// Gives -1 for a null actor or one without a type, so callers may pass a weapon model that is
// gone.
int32_t HotPointIndex(Actor* actor, const char* name)
{
    ActorType* type = actor ? actor->GetType() : nullptr;
    return type ? type->FindHotPoint(name) : -1;
}

// The war club, the spiked mine, the guided device and the cube are held
// at the finger tip; everything else at the weapon point.
const char* HandPointFor(int32_t weaponType)
{
    return weaponType == 1 || weaponType == 4 || weaponType == 11 || weaponType == 13 ? "RightFingerTip"
                                                                                      : "WeaponPoint";
}

} // namespace

ChameleonEffect* DMPlayer::s_chameleon = nullptr;

namespace {
// A pad number no pad answers: the paused player's.
constexpr int kNoPad = -1;
// The particle view marks the living players hold.
uint32_t g_usedViewMarks = 0;
} // namespace
std::unique_ptr<ManagerFilter> DMPlayer::s_filters[3];

DMPlayer::DMPlayer(const char* name, const char* typeKey, const char* meshFile) : Player(name, typeKey, meshFile)
{
    m_alertTimer.tag = kAlertTimerId;
    m_alertTimer.duration = kAlertSeconds;
    m_alertTimer.listener = &m_alertListener;
    m_scoreRecord = new ScoreRecord;
    m_messages.SetListener(&m_messageStyle);
    // A starting capacity, not a limit: both lists grow past 32 if more shots are in flight.
    m_trackedEffects.reserve(32);
    m_trackedTrails.reserve(32);
    // Takes the lowest free bit: with the first two in use, the third pass claims PF_VIEW_MARK_0
    // << 2 and the loop ends. If all are taken the player goes without a mark, and the code that
    // sets or clears marks skips it. The destructor returns the bit.
    for (int32_t i = 0; i < kParticleViewMarkCount && !m_viewMark; ++i) {
        const uint32_t mark = PF_VIEW_MARK_0 << i;
        if (!(g_usedViewMarks & mark)) {
            m_viewMark = mark;
            g_usedViewMarks |= mark;
        }
    }
}

void DMPlayer::MessageStyle::OnMessageShown(Widget* widget)
{
    if (MultiplayerMode* mode = MultiplayerMode::GetRunning())
        widget->font = mode->messageFont;
}

const char* DMPlayer::WeaponModelFile(int32_t weaponType)
{
    // Weapon types start at 1 and the table at 0, so type 11 reads entry 10, the guided device.
    // Types 0 and 15 give null, on which CreateWeaponModel makes nothing.
    return weaponType >= 1 && weaponType <= 14 ? kWeaponModelFiles[weaponType - 1] : nullptr;
}

float DistanceSquared(const Vec3& a, const Vec3& b)
{
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return x * x + y * y + z * z;
}

bool DMPlayer::IsMatchRunning()
{
    // Also false when no multiplayer mode runs at all, so a true result tells the caller that
    // GetRunning is not null.
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    return mode && mode->timerActive != 0;
}

bool DMPlayer::ReadProperty(PropertyReader& reader)
{
    // Done for each property read, before the key is looked at, so the player bit is set whichever
    // branch takes the key. Life keys come first, and keys not known here go to Player.
    category |= kCategoryPlayer;
    if (ReadLifeProperty(reader))
        return true;
    if (reader.IsKey("IsRaptor")) {
        int32_t raptor = 0;
        if (!reader.GetBool(&raptor))
            return false;
        m_isRaptor = raptor != 0;
        return true;
    }
    if (reader.IsKey("Snapshot")) {
        String text;
        if (!reader.GetString(text))
            return false;
        m_snapshot = text;
        return true;
    }
    return Player::ReadProperty(reader);
}

// ---- Level start ----

void DMPlayer::Initialise()
{
    // Written before Player::Initialise, so the base start already finds 2.5. Raptors and compies
    // keep the height from their data.
    if (!m_isRaptor && !IsCompy())
        Properties().eyeHeight = 2.5f;
    Player::Initialise();
    // The multiplayer HUD replaces the plain one the player start made; it
    // needs the view camera, which that start creates.
    if (level) {
        if (MultiplayerHud* hud = new (std::nothrow) MultiplayerHud(this, m_camera)) {
            Level::AddAndInitialiseActor(level, hud, nullptr);
            // The old HUD is destroyed only once the new one exists; if the allocation fails, the
            // player keeps the plain HUD.
            if (m_hud && m_hud != hud)
                m_hud->Destroy();
            m_hud = hud;
        }
    }
    if (m_isRaptor) {
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->SetVisible(false);
    }
    stateFlags |= 0x10000;
    SetVisible(true);
    if (level && !m_microphone.Get()) {
        if (Microphone* microphone = new (std::nothrow) Microphone("virtMic", "Microphone", nullptr)) {
            microphone->disabled = 1;
            level->AddListener(microphone);
            Level::AddAndInitialiseActor(level, microphone, nullptr);
            m_microphone.Set(microphone);
        }
    }
    // The model seen before the first weapon change. OnWeaponChanged replaces it once the match
    // runs; raptors and compies get none.
    if (!m_isRaptor && !IsCompy())
        CreateWeaponModel(1, "WeaponPoint");
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    if (m_team && mode && mode->IsTeamPlay()) {
        // Side 0 wears the yellow mesh and any other side the green one. An empty mesh name leaves
        // the model loaded so far.
        const String& mesh = m_team->GetSide() != 0 ? m_greenTeamMesh : m_yellowTeamMesh;
        if (!mesh.IsEmpty())
            LoadMesh(mesh.CStr(), false);
    }
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    // Update writes the markers' place above the player each frame, so zero vectors will do here.
    // Compies get the markers too, but return before RegisterViewEffects.
    for (int32_t i = 0; i < 2; ++i)
        m_teamMarkers[i].Set(SpawnEffect(kTeamMarkerFiles[i], 0, false, false, false, false, zero, zero, -1, nullptr));
    if (IsCompy())
        return;
    RegisterViewEffects();
}

void DMPlayer::CreateWeaponModel(int32_t weaponType, const char* handPoint)
{
    const char* file = WeaponModelFile(weaponType);
    if (!file || !level)
        return;
    // Overwrites m_weaponModel without destroying an earlier model, so call RemoveWeaponModel
    // first, as OnWeaponChanged does; otherwise the old model stays in the level with no reference
    // to it here.
    Actor* made = level->SpawnActor(this, "EnemyWeapon", file, position, nullptr);
    EnemyWeapon* model = AsEnemyWeapon(made);
    if (made && !model) {
        LogPrintf("DMPlayer: '%s' is no EnemyWeapon; '%s' shows no weapon model\n", file, GetName());
        made->Destroy();
        return;
    }
    if (!model)
        return;
    m_weaponModel.Set(model);
    model->AttachTo(this, HotPointIndex(this, handPoint), HotPointIndex(this, "HolsterPoint"));
}

void DMPlayer::RemoveWeaponModel()
{
    if (Actor* model = m_weaponModel.Get())
        model->Destroy();
    m_weaponModel.Clear();
}

void DMPlayer::OnWeaponChanged(int32_t oldType, int32_t newType)
{
    Player::OnWeaponChanged(oldType, newType);
    // Outside a running match the base class still handles the change, but the visible model stays
    // as it was.
    if (!IsMatchRunning())
        return;
    RemoveWeaponModel();
    CreateWeaponModel(newType, HandPointFor(newType));
}

// ---- The frame ----

void DMPlayer::Update(float dt)
{
    if (PlayerViewCamera* camera = GetViewCamera())
        camera->RefreshTransform();
    // The alert belongs to the body state's choice, made before it; a flying
    // player and a match that does not run choose no body state.
    KavanGame* game = KavanGame::Get();
    // Runs on every fifth game update, such as 10, 15 and 20, to spare the ray casts. It must wait
    // while the alert timer runs, because RunAlertTest begins by clearing m_alert and would wipe
    // out the alert a shot has just raised.
    if (game && game->GetUpdateCounter() % 5 == 0 && !m_alertTimer.IsRunning() && GetPlayerType() != kFlying
        && IsMatchRunning())
        RunAlertTest();
    BodyInputs inputs;
    inputs.firePressed = m_firePressed != 0;
    inputs.fireHeld = m_fireHeld != 0;
    inputs.fired = m_firedThisFrame != 0;
    inputs.alert = m_alert != 0;
    const int32_t body = ChooseAnimationState(inputs);
    // The mode is set only when the choice differs, so a lasting state is not entered anew each
    // frame.
    if (body != GetCurrentStateIdOrZero())
        SetMode0(body);
    const Vec3 markerAt = position + Vec3 {0.0f, kTeamMarkerHeight, 0.0f};
    for (ParticleRef& marker : m_teamMarkers) {
        if (Particle* particle = marker.Get()) {
            // The matrix keeps its own copy of the place in row 3, so both are written to keep
            // them in step.
            particle->m_position = markerAt;
            particle->m_transform.m[3][0] = markerAt.x;
            particle->m_transform.m[3][1] = markerAt.y;
            particle->m_transform.m[3][2] = markerAt.z;
        }
    }
    // Cleared after the state choice has read it and before the player's frame, so a shot fired
    // during Player::Update still counts in the next choice.
    m_firedThisFrame = 0;
    Player::Update(dt);
    // The player's frame shows its HUD again; a paused one keeps it hidden.
    if (m_paused && m_hud)
        m_hud->SetVisible(false);
    PlaceMicrophone();
    ShowCloakLevel();
    // Dead shots and finished trails leave the lists; the others keep their order.
    m_trackedEffects.erase(std::remove_if(m_trackedEffects.begin(), m_trackedEffects.end(),
                                          [this](const ParticleRef& ref) {
                                              Particle* particle = ref.Get();
                                              if (particle && particle->IsAlive())
                                                  return false;
                                              // A finished particle that can still be reached
                                              // gives back this player's mark before its entry
                                              // goes.
                                              if (particle && m_viewMark)
                                                  particle->SetViewMarks(m_viewMark, false);
                                              return true;
                                          }),
                           m_trackedEffects.end());
    // Trails have a list of their own, so one can stay tracked after the particle that drew it has
    // left the other list.
    m_trackedTrails.erase(std::remove_if(m_trackedTrails.begin(), m_trackedTrails.end(),
                                         [](const std::unique_ptr<SwooshRef>& ref) {
                                             Swoosh* trail = ref->Get();
                                             return !trail || trail->m_dead;
                                         }),
                          m_trackedTrails.end());
    AdvanceLifeTimers(dt);
    m_alertTimer.Advance(dt);
    // Checked after the player's frame, so the explode state turns into the dead state before this
    // update ends.
    if (GetCurrentStateIdOrZero() == kStateExplode)
        SetMode0(kStateDead);
    // The raptor's free camera is made on the first update that finds none. Unlike the compy's in
    // RespawnAt, no AddCamera call follows here, so the player's usual view stays until secondary
    // fire switches it.
    if (m_isRaptor && !m_freeCamera.Get() && level) {
        if (FreeFollowCamera* free = new (std::nothrow) FreeFollowCamera()) {
            if (CameraView* view = GetView())
                free->view = *view;
            Level::AddAndInitialiseActor(level, free, nullptr);
            free->SetTarget(this, true);
            m_freeCamera.Set(free);
        }
    }
    PlaceMessageQueue();
    m_messages.Update(dt);
}

// As the player places the level's listener: at the eye (the steered
// device's place while it steers one), turned with the view.
void DMPlayer::PlaceMicrophone()
{
    Actor* microphone = m_microphone.Get();
    if (!microphone || !m_camera)
        return;
    const Vec3 angles = ComputeViewAngles(true, true, true);
    microphone->SetRotationAndUpdate(angles.x, angles.y, angles.z);
    Actor* device = m_guidedDevice.Get();
    // Both tests are needed: if the device is gone while the state still names it, the microphone
    // goes to the head. With m_eyeHeight at 2.5 that is 2.3 above the player's position.
    if (GetCurrentStateIdOrZero() == kUsingGuidedDevice && device)
        microphone->SetPosition(device->position);
    else
        microphone->SetPosition(position + Vec3 {0.0f, m_eyeHeight - 0.2f, 0.0f});
    microphone->SetVelocity(GetVelocity());
}

void DMPlayer::PlaceMessageQueue()
{
    PlayerViewCamera* camera = GetViewCamera();
    KavanGame* game = KavanGame::Get();
    if (!camera || !game)
        return;
    const int32_t slot = camera->GetViewPosition();
    // View position 0 and unknown ones leave the queue where it is.
    if (slot < 1 || slot > 6)
        return;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    camera->GetView()->GetViewport(&left, &top, &right, &bottom);
    const float width = float(game->GetScreenWidth());
    const float height = float(game->GetScreenHeight());
    const bool fromBottom = slot == 2 || slot == 5 || slot == 6;
    if (width <= 0.0f || height <= 0.0f)
        return;
    // The queue takes fractions of the screen.
    const float x = float(left) + 0.1f * width;
    // The margins are shares of the whole screen, not of the view. On a 640 by 480 screen, slot 2
    // with left 0 and bottom 480 gives (64, 408), so (0.1, 0.85); slot 4 with left 320 and top 0
    // gives (384, 72), so (0.6, 0.15).
    const float y = fromBottom ? float(bottom) - 0.15f * height : float(top) + 0.15f * height;
    m_messages.SetScreenPosition(x / width, y / height);
}

void DMPlayer::Draw()
{
    // Neither the player nor its weapon model is handled here unless the match runs.
    if (!IsMatchRunning())
        return;
    Player::Draw();
    if (EnemyWeapon* model = AsEnemyWeapon(m_weaponModel.Get()))
        model->FollowOwner();
}

// ---- Effects of the shots ----

void DMPlayer::TrackEffect(Particle* particle)
{
    if (!particle)
        return;
    // The mark set here is taken off again by Update when the particle dies, or by the destructor
    // if the player goes first. A null particle is ignored, so a failed spawn can be passed
    // straight in.
    m_trackedEffects.emplace_back(particle);
    if (m_viewMark)
        particle->SetViewMarks(m_viewMark, true);
    if (particle->m_swoosh) {
        // Held by pointer so that the SwooshRef keeps its address when the vector grows or closes
        // a gap.
        auto trail = std::make_unique<SwooshRef>();
        trail->Set(particle->m_swoosh);
        m_trackedTrails.push_back(std::move(trail));
    }
}

Actor* DMPlayer::SpawnAtShootPoint(const char* effectFile)
{
    Actor* model = m_weaponModel.Get();
    const int32_t point = HotPointIndex(model, "ShootPoint");
    ParticleServices* service = GetWorldServices().particles;
    // Without a model, shoot point, level or particle service nothing is spawned and no alert is
    // raised. The model, which may be null, is returned all the same, so a non-null result does
    // not mean an effect was made.
    if (point < 0 || !level || !service)
        return model;
    HotPoint* hot = model->GetType()->GetHotPoint(point);
    Vec3 at;
    model->LocalToWorldPoint(at, hot ? hot->position : Vec3 {0.0f, 0.0f, 0.0f});
    // Along the view: pitch turned over, yaw turned about.
    const Vec3 view = ComputeViewAngles(true, true, false);
    EffectSpawnRequest request;
    // The effect faces opposite to the view angles' own axis: a view pitch of 0.2 and yaw of 0
    // gives the rotation (-0.2, 3.14, 0). Roll is left out.
    request.matrix.SetRotationXYZ(Vec3 {-view.x, view.y + 3.14159265f, 0.0f});
    request.matrix.AddTranslation(at);
    request.position = at;
    request.worldSpace = true;
    TrackEffect(service->SpawnEffect(level, effectFile, request));
    // The alert is held for the timer's full length, counted from the latest shot.
    // m_firedThisFrame lasts until the next Update has chosen the body state.
    m_alert = 1;
    m_firedThisFrame = 1;
    m_alertTimer.elapsed = 0.0f;
    m_alertTimer.Start();
    return model;
}

int32_t DMPlayer::CloakLevelAt(float elapsed, float duration)
{
    if (duration <= 0.0f)
        return 1;
    // Falls from 5 to 1 in rounded steps. For a duration of 20, elapsed 0 gives 5, 10 gives
    // floor(3.5) = 3 and 20 gives floor(1.5) = 1. The result is not clamped, so elapsed has to lie
    // between 0 and duration for a level from 1 to 5.
    return int32_t(std::floor(5.0f - 4.0f * elapsed / duration + 0.5f));
}

bool DMPlayer::BecomeCompy(Level* where)
{
    // A compy cannot become another compy. A false result leaves this player dead with its view
    // untouched, since the camera is handed over only after the new actor has proved to be a
    // CompyPlayer.
    if (!where || IsCompy())
        return false;
    Actor* made = Level::CreateActorFromTypeFile(where, GetPlayerName(), CompyPlayer::kTypeFile);
    CompyPlayer* compy = AsCompyPlayer(made);
    if (!compy) {
        // Handed to the level, which deletes it with its queue.
        if (made) {
            where->AddActor(made, nullptr);
            made->Destroy();
        }
        LogPrintf("Multiplayer: '%s' makes no CompyPlayer; '%s' stays dead.\n", CompyPlayer::kTypeFile,
                  GetPlayerName());
        return false;
    }
    compy->SetPosition(position);
    where->AddActor(compy, nullptr);
    compy->Initialise();
    // The setup step runs only if adding and initialising the compy has not already done it.
    if (!(compy->behaviourFlags & kBehaviourSetUp))
        compy->Setup();
    compy->SetOrigin(this);
    compy->AssignPad(&m_padIndex);
    // The compy plays in this player's view: its own camera goes.
    Camera* ownCamera = compy->m_camera;
    PlayerViewCamera* view = GetViewCamera();
    compy->m_camera = m_camera;
    // The compy made a view camera of its own in Initialise. Its pointer already names the shared
    // camera by now, so the old one can go; the comparison keeps the shared camera from being
    // destroyed.
    if (ownCamera && ownCamera != m_camera) {
        where->RemoveCamera(ownCamera);
        ownCamera->Destroy();
    }
    if (view)
        view->SetPlayer(compy);
    if (Hud* hud = compy->GetHud())
        hud->SetViewFilter(m_camera);
    compy->PlaceNotice();
    compy->SetMode0(kIdle);
    compy->Respawn(where);
    // Set again after the respawn, so the view ends up with the compy whatever the respawn did to
    // it.
    if (view)
        view->SetPlayer(compy);
    compy->SetCollidable(true);
    // Health comes after the respawn for the same reason: 25 has to stand as the final value.
    compy->SetMaxHealth(CompyPlayer::kMaxHealth);
    compy->SetHealth(CompyPlayer::kMaxHealth, false, false);
    compy->SetPlayerName(GetPlayerName());
    if (m_hud)
        m_hud->SetHidden(1);
    // With the dead flag cleared and the wait stopped, a later fire press on this player no longer
    // reaches the respawn branch; the compy plays on for it.
    m_deadFlag = 0;
    compy->SetMode0(0);
    compy->SetMode0(kIdle);
    m_respawnWait.Stop();
    SetMode0(kStateCompy);
    return true;
}

// ---- Commands ----

void DMPlayer::OnFirePressed(float holdTime, float value)
{
    // While a guided device is steered, the press does not count toward the body's firing
    // animation, though it still raises the alert.
    if (GetCurrentStateIdOrZero() != kUsingGuidedDevice)
        m_firePressed = 1;
    m_alert = 1;
    m_alertTimer.elapsed = 0.0f;
    m_alertTimer.Start();
    if (!IsMatchRunning())
        return;
    if (m_deadFlag) {
        // A dead player's press counts only when respawning by fire is allowed and strictly more
        // than kRespawnByFireWait has passed; earlier presses are dropped.
        if (!m_respawnByFire || m_respawnWait.elapsed <= kRespawnByFireWait)
            return;
        // Not null here, since IsMatchRunning has just found a running mode.
        MultiplayerMode* mode = MultiplayerMode::GetRunning();
        if (mode->GetModeBit() == MultiplayerMode::kLastManStanding && !IsCompy()) {
            // Once the round is decided the knocked-out wait for the next:
            // a compy made now would miss the winner's show, which takes
            // the compies away, and play on into the next round.
            auto* rounds = dynamic_cast<LastManStandingMode*>(mode);
            if (rounds && rounds->roundState == LastManStandingMode::kRoundOver)
                return;
            // On success this player is parked without control. The return below holds for a
            // failure too, so a knocked-out player never respawns as itself through this branch.
            if (BecomeCompy(level)) {
                SetMode0(kIdleNoControl);
                Hold(-1.0f);
            }
            return;
        }
        Respawn(level);
        return;
    }
    // A raptor bites instead of firing its weapon. The bite effect is tracked like a shot, so it
    // carries this player's view mark.
    if (m_isRaptor) {
        const Vec3 zero {0.0f, 0.0f, 0.0f};
        TrackEffect(SpawnEffect(kRaptorBiteEffect, 1, true, false, false, false, zero, zero, -1, nullptr));
        return;
    }
    if (!IsCompy())
        Player::OnFirePressed(holdTime, value);
}

void DMPlayer::OnFireHeld(float holdTime, float value)
{
    if (IsCompy() || m_isRaptor)
        return;
    // A press turns into a hold, so the state choice sees one or the other and not both.
    m_firePressed = 0;
    m_fireHeld = 1;
    Player::OnFireHeld(holdTime, value);
}

void DMPlayer::OnFireReleased(float holdTime)
{
    // Cleared for everyone, because OnFirePressed sets m_firePressed for raptors and compies as
    // well; only the base handler is kept from them.
    m_firePressed = 0;
    m_fireHeld = 0;
    if (!IsCompy() && !m_isRaptor)
        Player::OnFireReleased(holdTime);
}

void DMPlayer::OnCrouchPressed(float holdTime, float value)
{
    if (!m_isRaptor)
        Player::OnCrouchPressed(holdTime, value);
}

void DMPlayer::OnZoomPressed(float holdTime, float value)
{
    Player::OnZoomPressed(holdTime, value);
}

void DMPlayer::OnSecondaryFirePressed(float holdTime, float value)
{
    // The raptor's camera switch comes on top of the base handler, which still runs. Without
    // control the view stays as it is.
    if (m_isRaptor && GetCurrentStateIdOrZero() != kIdleNoControl)
        ToggleRaptorCamera();
    Player::OnSecondaryFirePressed(holdTime, value);
}

void DMPlayer::OnFlightGunHeld(float holdTime, float value)
{
    if (IsMatchRunning())
        Player::OnFlightGunHeld(holdTime, value);
}

void DMPlayer::OnFlightMissileHeld(float holdTime, float value)
{
    if (IsMatchRunning())
        Player::OnFlightMissileHeld(holdTime, value);
}

void DMPlayer::OnNextWeapon(float holdTime, float value)
{
    // Weapon changes are shut out before the match, during the celebration and for raptors and
    // compies, which use no weapons.
    if (IsMatchRunning() && !IsCompy() && !m_isRaptor && GetCurrentStateIdOrZero() != kMultiplayerCelebrateState)
        Player::OnNextWeapon(holdTime, value);
}

void DMPlayer::OnPreviousWeapon(float holdTime, float value)
{
    if (IsMatchRunning() && !IsCompy() && !m_isRaptor && GetCurrentStateIdOrZero() != kMultiplayerCelebrateState)
        Player::OnPreviousWeapon(holdTime, value);
}

void DMPlayer::OnClimbDownPressed(float holdTime, float value)
{
    // While the end-climb state runs, climb-down input is ignored so that it cannot disturb the
    // finish of the climb.
    if (GetCurrentStateIdOrZero() != kStateEndClimb)
        Player::OnClimbDownPressed(holdTime, value);
}

void DMPlayer::OnClimbDownHeld(float holdTime, float value)
{
    if (GetCurrentStateIdOrZero() != kStateEndClimb)
        Player::OnClimbDownHeld(holdTime, value);
}

bool DMPlayer::IsStandingStill()
{
    // The listed states never count as standing still, whatever the base class would say; all
    // others are left to it.
    switch (GetCurrentStateIdOrZero()) {
    case 77:
    case 54:
    case 150:
    case 57:
    case 58:
    case 51:
        return false;
    default:
        return Player::IsStandingStill();
    }
}

// ---- Contacts ----

int32_t DMPlayer::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    // The top sphere only meets what lies above its centre.
    if (contact && m_bodySpheres[2].index >= 0 && contact->m_ownPrimitive == m_bodySpheres[2].index) {
        if (CollisionPrimitive* primitive = contact->GetOwnPrimitive()) {
            Vec3 centre;
            LocalToWorldPoint(centre, primitive->m_part.position);
            // A contact level with the centre is ignored too: for a centre at height 3, a point at
            // 3.0 is skipped and one at 3.1 goes on to the player. The sweep keeps its current
            // verdict, or 1 when no state is given.
            if (!(contact->GetPoint().y > centre.y))
                return state ? state->keepGoing : 1;
        }
    }
    const int32_t result = Player::OnCollision(other, contact, state);
    if (!other || !KindCast<TurretObject>(other))
        return result;
    // A raptor never mans a turret.
    if (m_isRaptor) {
        // The base collision may already have linked the turret, so the link and the turret state
        // are undone here.
        if (m_turret.Get() == other) {
            m_turret.Clear();
            if (GetCurrentStateIdOrZero() == kUsingTurret)
                SetMode0(kIdle);
        }
        return result;
    }
    // Any part of the body that walks into a turret links to it, not only
    // the middle sphere the single player uses.
    if (TouchTurret(other)) {
        // A link to the turret ends the sweep: the state and the returned 0 must say the same.
        if (state)
            state->keepGoing = 0;
        return 0;
    }
    return result;
}

bool DMPlayer::OnParticleCollision(Particle* particle, ContactRecord* contact)
{
    if (particle) {
        // Particles of the player's own type 1 weapon, the war club, pass through it, so a swing
        // cannot hit its wielder.
        Weapon* weapon = KindCast<Weapon>(particle->GetOwnerActor());
        if (weapon && weapon->GetOwner() == this && weapon->GetType() == 1)
            return false;
    }
    // A flying player takes no further particle hits until its stun has run down.
    if (GetPlayerType() == kFlying && m_stunTimer > 0.001f)
        return false;
    return Player::OnParticleCollision(particle, contact);
}

void DMPlayer::OnEnterVolume(Actor* volume)
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    // The mode bit vouches for the class, which makes the static_cast valid. Every volume is
    // reported and the mode sorts out which are bases.
    if (mode && mode->GetModeBit() == MultiplayerMode::kSingleFlag)
        static_cast<SingleFlagCtfMode*>(mode)->OnFlagReachedBase(this, volume);
    Player::OnEnterVolume(volume);
}

void DMPlayer::ShowCompyCamLabel()
{
    KavanGame* game = KavanGame::Get();
    FontTable* fonts = game ? game->GetFontTable() : nullptr;
    const Font* font = fonts ? static_cast<const Font*>(fonts->GetFont(1)) : nullptr;
    CameraView* view = m_camera ? m_camera->GetView() : nullptr;
    if (font && view)
        font->QueueTextInView(view, 40.0f, 40.0f, "CompyCam", 1.0f, 1.0f, 0, 0, 0, 0);
}

// ---- The alert ----

void DMPlayer::RunAlertTest()
{
    // Looks for a living player in the same level who could see this one: near enough, with this
    // player's eye inside its view and a clear ray between the two. The first one found settles
    // it; if none is, the alert stays cleared.
    m_alert = 0;
    const Vec3 eye = position + Vec3 {0.0f, kEyeRise, 0.0f};
    for (DMPlayer* other = FindMPPlayerInLevel(level); other; other = FindNextMPPlayerInLevel(other, level)) {
        if (other == this || !other->health || other->GetHealth() <= 0.0f)
            continue;
        // Compares squares to avoid a root: a range of 30 would be tested as 900.
        if (::DistanceSquared(other->position, eye) > kAlertRange * kAlertRange)
            continue;
        CameraView* view = other->GetView();
        if (!view || !view->IsPointVisible(0, eye))
            continue;
        const Vec3 from = other->position + Vec3 {0.0f, kEyeRise, 0.0f};
        ContactRecord hit;
        // A hit means something blocks the sight, so this observer does not count.
        if (level && level->CastRay(&hit, other, 2, from, eye - from, 0.15f))
            continue;
        m_alert = 1;
        return;
    }
}

// ---- Destruction ----

void DMPlayer::Destroy()
{
    // What this class added is taken down before Player::Destroy. A compy does not come through
    // here, as its own Destroy goes straight to GameActor.
    UnregisterViewEffects();
    if (LiveChameleon())
        SetCloaked(false);
    m_powerUpLevels[kCloakLevel] = 0;
    if (Actor* panel = m_deathPanel.Get())
        panel->Destroy();
    m_deathPanel.Clear();
    RemoveWeaponModel();
    m_messages.Clear();
    Player::Destroy();
}

DMPlayer::~DMPlayer()
{
    if (m_viewMark) {
        // Marks come off the remaining particles before the bit is freed; otherwise the next
        // player to claim it would inherit this player's effects.
        for (ParticleRef& ref : m_trackedEffects)
            if (Particle* particle = ref.Get())
                particle->SetViewMarks(m_viewMark, false);
        Particle::ShowViewMarks(m_viewMark);
        g_usedViewMarks &= ~m_viewMark;
    }
    // The team lists its members by pointer, so the player must leave the list before it is gone.
    if (m_team)
        m_team->RemoveMember(this);
    delete m_scoreRecord;
}

void DMPlayer::SetTeam(Team* team)
{
    // Takes the player off the old team's list only; it is not entered in the new team's list
    // here.
    if (m_team && m_team != team)
        m_team->RemoveMember(this);
    m_team = team;
}

void DMPlayer::SetScoreRecord(ScoreRecord* record)
{
    // The player owns its record and deletes the old one. Without this test, passing in the
    // current record would delete it and keep a dangling pointer. Null is allowed, and GetKills
    // then answers 0.
    if (record == m_scoreRecord)
        return;
    delete m_scoreRecord;
    m_scoreRecord = record;
}

int32_t DMPlayer::GetKills() const
{
    return m_scoreRecord ? m_scoreRecord->kills : 0;
}

void DMPlayer::ResetMultiplayerState()
{
    SetMaxHealth(100.0f);
    ScaleMaxSpeed(1.0f);
    m_speedFactor = 1.0f;
    m_damageFactor = 1.0f;
}

// ---- What the modes switch ----

void DMPlayer::SetPaused(bool paused)
{
    m_paused = paused;
    // An unplugged pad reads every button released: what was held lets go.
    m_actionMap.SetPadIndex(paused ? kNoPad : m_padIndex);
    // Movement already stored would carry on after the pad is cut off, so it is cleared as well.
    if (paused)
        ClearMoveInput();
    if (m_hud)
        m_hud->SetVisible(!paused);
}

void DMPlayer::SetViewModelVisible(bool visible)
{
    m_viewModelVisible = visible;
    m_inventory.SetWeaponVisible(visible ? 1 : 0);
}

void DMPlayer::ResetRound()
{
    // Reset goes first so that the steps after it have the last word: full health, no speed, a
    // fresh arsenal and a visible, solid body. The player ends without control until someone
    // changes its state.
    Reset();
    SetHealth(GetMaxHealth(), false, false);
    SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    m_deadFlag = 0;
    m_implode = 0;
    m_respawnWait.Stop();
    // Started again from 0, so time waited in the last round does not count toward the next
    // respawn.
    m_respawnWait.elapsed = 0.0f;
    GiveArsenal();
    SetMode0(kIdleNoControl);
    SetVisible(true);
    SetCollidable(true);
    SetWeaponModelShown(true);
}

void DMPlayer::ScaleMaxSpeed(float factor)
{
    // The unscaled speed is stored on the first call, a negative value meaning not yet stored.
    // Factors therefore do not pile up: from a default of 8, factor 1.5 gives 12 and a later 1.0
    // gives 8 again.
    if (m_defaultMaxRunSpeed < 0.0f)
        m_defaultMaxRunSpeed = Properties().maxRunSpeed;
    Properties().maxRunSpeed = m_defaultMaxRunSpeed * factor;
}

PlayerProfile* DMPlayer::CreatePlayerProfile()
{
    // The caller receives the new profile, or null when the allocation fails.
    PlayerProfile* profile = new (std::nothrow) PlayerProfile(GetPadIndex(), m_actorFile.CStr(), GetPlayerName(), m_team);
    if (profile) {
        profile->SetAttribute(PlayerProfile::kNameKey, GetPlayerName());
        profile->corpseType = m_corpseActorType;
        profile->shotsFired = m_shotsFired;
    }
    return profile;
}

void DMPlayer::PlaceAtSpawnPoint()
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    SpawnChooser* chooser = mode ? mode->GetSpawnChooser() : nullptr;
    Vec3 point;
    Vec3 facing;
    // Without a chooser or a free point the player is left untouched. A chosen point is raised by
    // 1 - groundOffset * scale.y before use, so an offset of -0.5 at scale 2 lifts it by 2.
    if (!chooser || !chooser->ChooseSpawnPoint(this, &point, &facing)) {
        LogPrintf("Multiplayer: no spawn point for '%s'; it stays where it is.\n", GetPlayerName());
        return;
    }
    // The match's first placement is a respawn there: the arsenal, the
    // respawn state and its effect, as after every death.
    point.y += 1.0f - groundOffset * scale.y;
    if (PlayerViewCamera* camera = GetViewCamera())
        camera->StartShake(0, 0.0f, 0.0f);
    RespawnAt(point, facing, level);
}

// The players' list holds every player; the multiplayer ones are picked out.
DMPlayer* FindMPPlayerInLevel(Level* level)
{
    // A null level accepts players of any level. Together with FindNextMPPlayerInLevel this walks
    // the multiplayer players in list order.
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        DMPlayer* found = AsDMPlayer(player);
        if (found && (!level || found->GetLevel() == level))
            return found;
    }
    return nullptr;
}

void TrackEffectForOtherPlayers(Particle* effect, Level* level, const Actor* except)
{
    // Each player adds its own mark to the same particle, so several marks can be set on it at
    // once. A null except includes everyone.
    for (DMPlayer* other = FindMPPlayerInLevel(level); other; other = FindNextMPPlayerInLevel(other, level))
        if (other != except)
            other->TrackEffect(effect);
}

DMPlayer* FindNextMPPlayerInLevel(DMPlayer* after, Level* level)
{
    // The walk reads the link from the given player, so it must still be in the list; fetch the
    // next one before removing it. A null player ends the walk.
    for (Player* player = after ? after->GetNextPlayer() : nullptr; player; player = player->GetNextPlayer()) {
        DMPlayer* found = AsDMPlayer(player);
        if (found && (!level || found->GetLevel() == level))
            return found;
    }
    return nullptr;
}
