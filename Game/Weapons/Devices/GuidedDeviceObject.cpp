/*
 * Lets a player steer a thrown device and use it as a lure, bomb or gas source. Initialise binds
 * it to the player with the same thrower record, holds that body still and builds the overlay;
 * when the Transform animation ends, TakeControl switches the player's mode, view and HUD. Trigger
 * acts on the chosen mode, and Update watches for the things that end the run. Endings pass
 * through EndControl, which gives the player back, and Destroy, which restores weapon and controls
 * and releases the body. The owner link, the body link and the sprites are shared by all these
 * steps.
 */
#include "Game/Weapons/Devices/GuidedDeviceObject.h"

#include <new>
#include <string>

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/ThrowerRecord.h"
#include "Game/Weapons/Thrown/GuidedDevice.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageComponent.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

const ClassInfo GuidedDeviceObject::s_classInfo = {&DeviceAI::s_classInfo};

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr const char* kOverlayFolder = "Data/textures/onscreengraphics/weapons/RemoteSpider/";
// Kept in the order of the modes: Update sets the highlight by mode number, so another order here
// would mark the wrong icon.
constexpr const char* kIcons[4] = {"Lure.tga", "Bomb.tga", "Gas.tga", "Abort.tga"};
// The categories a contact damage must hurt to drive the device off.
constexpr int32_t kPlayersHurt = 0x8;
constexpr uint32_t kLandingMask = 0x2u;
constexpr int32_t kEndHudMask = 14;
constexpr int8_t kOverlayLayer = 112;
constexpr int32_t kDummyState = 3;

// The rows carry no step functions; the modes change through OnAnimationEnd and the SetMode calls
// instead. The row with a null name closes the table.
const ModeTableRow kStates[] = {
    {GuidedDeviceObject::kIdleState, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {GuidedDeviceObject::kWalk, "Walk", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {GuidedDeviceObject::kTransform, "Transform", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {GuidedDeviceObject::kJump, "Jump", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain& GuidedChain()
{
    static const ModeTableChain chain = {kStates, DeviceAI::StateChain()};
    return chain;
}

// The static's UV rectangles, one drawn each frame.
const float kStaticRects[8][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.5f, 0.0f},
    {0.5f, 1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f, 0.0f},
    {1.0f, 1.0f, 0.5f, 0.0f}};
// The whole texture, plain, mirrored sideways, upside down, and both; swapping two coordinates
// does the mirroring.
const float kDirtRects[4][4] = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 0.0f}};

// The caller owns the sprite. Those kept in m_sprites are deleted by RemoveOverlay or, failing
// that, by the destructor.
CScreenSprite* MakeSprite(const std::string& path, float x, float y, float sx, float sy)
{
    auto* sprite = new CScreenSprite(1);
    sprite->SetTexture(0, path.c_str());
    sprite->currentFrame = 0;
    sprite->hotPoint = CScreenSprite::kTopLeft;
    sprite->SetPositionAndScale(x, y, sx, sy);
    return sprite;
}

} // namespace

GuidedDeviceObject::GuidedDeviceObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile)
{
}

// After RemoveOverlay the pointers are already null and deleting them does nothing.
GuidedDeviceObject::~GuidedDeviceObject()
{
    for (CScreenSprite*& sprite : m_sprites) {
        delete sprite;
        sprite = nullptr;
    }
}

const ClassInfo* GuidedDeviceObject::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* GuidedDeviceObject::GetModeTable()
{
    return kStates;
}

const ModeTableChain* GuidedDeviceObject::GetModeTableChain()
{
    return &GuidedChain();
}

bool GuidedDeviceObject::ReadProperty(PropertyReader& reader)
{
    struct FloatKey {
        const char* name;
        float GuidedDeviceObject::*field;
    };
    static const FloatKey kFloats[] = {{"GDMoveSpd", &GuidedDeviceObject::m_walkSpeed},
        {"GDJmpSpd", &GuidedDeviceObject::m_jumpSpeed}, {"GDFOV", &GuidedDeviceObject::m_fieldOfView},
        {"GDPUp", &GuidedDeviceObject::m_pitchUp}, {"GDPDn", &GuidedDeviceObject::m_pitchDown},
        {"MinStaticDist", &GuidedDeviceObject::m_minStaticDist}, {"Cutoff", &GuidedDeviceObject::m_cutoff}};
    struct TextKey {
        const char* name;
        String GuidedDeviceObject::*field;
    };
    static const TextKey kTexts[] = {{"GDBombName", &GuidedDeviceObject::m_bombName},
        {"GDGasSmall", &GuidedDeviceObject::m_gasSmall}, {"GDGasMed", &GuidedDeviceObject::m_gasMedium},
        {"GDGasLarge", &GuidedDeviceObject::m_gasLarge}, {"GDGasStreamName", &GuidedDeviceObject::m_gasStreamName}};
    struct SoundKey {
        const char* name;
        SoundRef GuidedDeviceObject::*field;
    };
    static const SoundKey kSounds[] = {{"BombMode", &GuidedDeviceObject::m_bombMode},
        {"GasMode", &GuidedDeviceObject::m_gasMode}, {"LureMode", &GuidedDeviceObject::m_lureMode},
        {"AbortMode", &GuidedDeviceObject::m_abortMode}, {"LureSound", &GuidedDeviceObject::m_lureSound},
        {"StartGasSound", &GuidedDeviceObject::m_startGasSound}, {"LoopGasSound", &GuidedDeviceObject::m_loopGasSound},
        {"EndGasSound", &GuidedDeviceObject::m_endGasSound}, {"CollideSound", &GuidedDeviceObject::m_collideSound}};
    // Handled apart from the float table because the key is in degrees and the field in radians:
    // 90 is stored as about 1.571. A failed read leaves the field as it was.
    if (reader.IsKey("GDTrnSpd")) {
        float degrees = 0.0f;
        if (!reader.GetFloat(&degrees))
            return false;
        m_turnSpeed = degrees * kDegreesToRadians;
        return true;
    }
    for (const FloatKey& key : kFloats)
        if (reader.IsKey(key.name))
            return reader.GetFloat(&(this->*key.field)) != 0;
    for (const TextKey& key : kTexts)
        if (reader.IsKey(key.name))
            return reader.GetString(this->*key.field) != 0;
    // Unlike the keys above, a sound key counts as accepted even when its text cannot be read; the
    // sound then keeps its earlier value.
    for (const SoundKey& key : kSounds) {
        if (reader.IsKey(key.name)) {
            String text;
            if (reader.GetString(text))
                (this->*key.field).Parse(text.CStr());
            return true;
        }
    }
    return GameActor::ReadProperty(reader);
}

Player* GuidedDeviceObject::GetOwner() const
{
    return ToPlayer(m_ownerLink.Get());
}

bool GuidedDeviceObject::IsMultiplayerOwner() const
{
    Player* owner = GetOwner();
    return owner && owner->IsMultiplayer();
}

void GuidedDeviceObject::PlayAtDevice(const SoundRef& sound)
{
    PlaySound(sound, -1);
}

// ---- Set-up ----

bool GuidedDeviceObject::Bind()
{
    // The first living player actor of this level with the same thrower record becomes the body,
    // and the search stops there. The owner is set only if that player's weapon actor is the
    // guided device, so a body can be bound without an owner.
    Actor* thrower = ThrowerRecord(this);
    for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
        if (actor == this || actor->GetLevel() != level || !actor->alive || actor->deletePending
            || !(actor->category & Actor::kCategoryPlayer) || ThrowerRecord(actor) != thrower)
            continue;
        // Refused before either link is set, so Destroy finds no owner or body to restore.
        if (actor->GetCurrentStateId() == Player::kUsingTurret) {
            Destroy();
            return false;
        }
        m_body.Set(actor);
        actor->SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
        // Paired with the Release in Destroy, which every bound body depends on to move again.
        actor->Hold(-1.0f);
        if (Player* player = ToPlayer(actor)) {
            Weapon* weapon = player->GetInventory().GetWeaponActor();
            if (weapon && weapon->GetType() == kWeaponGuidedDevice) {
                m_ownerLink.Set(weapon->GetOwner());
                if (AsGuidedDevice(weapon) && weapon->GetOwner())
                    weapon->GetOwner()->SetGuidedDevice(this);
            }
        }
        break;
    }
    // Also reached with a body but no owner. That body is already held, and Destroy releases it
    // through m_body.
    if (!m_ownerLink.Get() || !m_body.Get()) {
        EndControl();
        Destroy();
        return false;
    }
    return true;
}

void GuidedDeviceObject::MakeOverlay()
{
    // The dirt sprite stands for the whole overlay: set means built, null means gone.
    // RemoveOverlay uses the same test.
    if (m_sprites[kDirt])
        return;
    const float sx = m_scaleX;
    const float sy = m_scaleY;
    const std::string folder = kOverlayFolder;
    const std::string remote = "data/textures/onscreengraphics/weapons/remotespider/";
    m_sprites[kDirt] = MakeSprite(folder + "OSG_dl_spiderdirt.tga", 0.0f, 0.0f, 2.0f * sx, 2.0f * sy);
    m_sprites[kScanLines] = MakeSprite(folder + "scanlines.tga", 0.0f, 0.0f, 80.0f * sx, 60.0f * sy);
    m_sprites[kGreenLine] = MakeSprite(remote + "GreenLine.tga", 0.0f, 0.0f, sx, sy);
    m_sprites[kGasBack] = MakeSprite(remote + "gasmeterbak.tga", 0.74f, 0.71f, sx, 0.8f * sy);
    // The width of a full meter, kept because Update scales the fluid from it.
    m_gasMeterWidth = 1.21f * sx;
    m_sprites[kGasFluid] = MakeSprite(remote + "gasmeterFluid.bmp", 0.7525f, 0.7275f, m_gasMeterWidth, 1.2f * sy);
    m_sprites[kStatic] = MakeSprite(folder + "static.tga", 0.0f, 0.0f, 2.5f * sx, 5.0f * sy);
    m_sprites[kHighlight] = MakeSprite(folder + "WeaponSelect.tga", 0.72f, 0.4f, sx, sy);
    // Four rows 0.2 apart: for i = 2 the frame is at 0.6 and its icon a little lower at 0.63.
    for (int32_t i = 0; i < 4; ++i) {
        m_sprites[kFrame0 + i] = MakeSprite(folder + "OSG_dl_selectWEA.tga", 0.72f, 0.2f * float(i) + 0.2f, sx, sy);
        m_sprites[kIcon0 + i] = MakeSprite(folder + kIcons[i], 0.74f, 0.2f * float(i) + 0.23f, 0.55f * sx, 0.55f * sy);
    }
    const float* dirt = kDirtRects[RandomInt(0, 3)];
    m_sprites[kDirt]->SetUVRect(dirt[0], dirt[1], dirt[2], dirt[3]);
    m_sprites[kDirt]->SetAlpha(0.25f);
    m_sprites[kDirt]->visible = 0;
    m_sprites[kStatic]->SetUVRect(0.0f, 0.0f, 0.5f, 1.0f);
    m_sprites[kScanLines]->SetUVRect(0.0f, 0.0f, 32.0f, 32.0f);
    m_sprites[kGreenLine]->SetAlpha(0.25f);
    // Stays hidden until UpdateStatic first runs, which takes a distance beyond m_minStaticDist.
    m_sprites[kStatic]->visible = 0;
}

void GuidedDeviceObject::Initialise()
{
    DeviceAI::Initialise();
    SetModeByName0("Transform");
    m_started = 0;
    m_body.Clear();
    m_gasOn = 0;
    m_gasTimer = 0.0f;
    m_gas = kStartGas;
    // The value -1 means that no end is under way; Update compares with exactly this number.
    m_endTimer = -1.0f;
    // Cleared before Bind, which fills the link only on a match and then tests it for null.
    m_ownerLink.Clear();
    // On failure Bind has already destroyed the device, so no overlay or dummy may be made for it.
    if (!Bind())
        return;
    Player* owner = GetOwner();
    m_scaleX = 1.0f;
    m_scaleY = 1.0f;
    if (CameraView* view = owner->GetView()) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        view->GetViewport(&left, &top, &right, &bottom);
        // Fits the overlay to the owner's part of the screen: a viewport half as wide as the
        // reference gives 0.5. MakeOverlay reads both scales, so they must be ready before it is
        // called.
        m_scaleX = float(right - left) / kReferenceWidth;
        m_scaleY = float(bottom - top) / kReferenceHeight;
    }
    m_referenceWidth = kReferenceWidth;
    m_referenceHeight = kReferenceHeight;
    MakeOverlay();
    m_weaponHidden = 1;
    if (!owner->IsMultiplayer() && level) {
        Actor* body = m_body.Get();
        Actor* dummy = level->SpawnActor(nullptr, "DummyQuelor", kDummyFile,
            body->position + Vec3 {0.0f, 0.75f, 0.0f}, nullptr);
        if (dummy) {
            dummy->SetVisible(false);
            m_dummy.Set(dummy);
        }
    }
    // Without a type the index is -1, and GetViewPoint then uses the device's position.
    m_cameraHotPoint = type ? type->FindHotPoint("Camera") : -1;
    m_mode = kGuidedLure;
    PlayAtDevice(m_loopGasSound);
}

// ---- Control ----

void GuidedDeviceObject::TakeControl()
{
    // Set before the owner test, so the device leaves Transform even when there is nobody to hand
    // control to.
    SetMode0(kIdleState);
    Player* owner = GetOwner();
    if (!owner)
        return;
    owner->SetMode0(Player::kUsingGuidedDevice);
    PlayerViewCamera* camera = owner->GetViewCamera();
    if (camera)
        owner->SetFieldOfView(m_fieldOfView);
    if (Hud* hud = owner->GetHud()) {
        hud->AddSprite(m_sprites[kDirt]);
        // In multiplayer the mode icons, the highlight and the gas meter are left off; the dirt,
        // green line, scan lines and static are added either way.
        if (!owner->IsMultiplayer()) {
            for (int32_t i : {int32_t(kHighlight), int32_t(kGasBack), int32_t(kGasFluid)})
                hud->AddSprite(m_sprites[i]);
            for (int32_t i = 0; i < 4; ++i) {
                hud->AddSprite(m_sprites[kFrame0 + i]);
                hud->AddSprite(m_sprites[kIcon0 + i]);
            }
        }
        for (int32_t i : {int32_t(kGreenLine), int32_t(kScanLines), int32_t(kStatic)})
            hud->AddSprite(m_sprites[i]);
        hud->drawLayer = kOverlayLayer;
    }
    // Destroy rebuilds the control bindings from this layout.
    m_savedLayout = owner->m_settings.layout;
    if (camera && level) {
        Actor* flash = level->CreateScreenFlash(0.0f, 0.25f, 0.0f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, camera->position,
            camera);
        // Kept with the owner so that RemoveOverlay can drop it when control ends.
        owner->m_screenFlash.Set(flash);
    }
}

// Moves the device from mode to mode. Transform ends by handing over control, Idle and Walk have
// their animation applied again so that they go on, and Jump returns to Idle.
void GuidedDeviceObject::OnAnimationEnd()
{
    switch (GetCurrentStateId()) {
    case kTransform:
        TakeControl();
        break;
    case kIdleState:
    case kWalk:
        ApplyModeAnimation();
        break;
    case kJump:
        SetMode0(kIdleState);
        break;
    default:
        break;
    }
}

void GuidedDeviceObject::EndControl()
{
    Player* owner = GetOwner();
    if (owner && !owner->IsMultiplayer()) {
        if (PlayerViewCamera* camera = owner->GetViewCamera()) {
            camera->RemoveAttractors();
            // In single player the camera now follows the device, so its end can be watched until
            // Destroy removes the attractors. If the allocation fails, this view is skipped and
            // the rest of the hand-back still runs.
            if (auto* follow = new (std::nothrow) FollowCamera()) {
                follow->SetCamera(camera);
                follow->Follow(this, -1);
                camera->SetOverrideAttractor(follow);
                if (level)
                    Level::AddAndInitialiseActor(level, follow, nullptr);
            }
        }
    }
    if (owner) {
        owner->SetMode0(Player::kRun);
        // Moves the player off the guided device to another weapon; the callers that need the
        // change at once follow up with CompleteSwitch.
        owner->GetInventory().SelectNextPrevious(true);
        if (Hud* hud = owner->GetHud())
            hud->SetDisplayMask(kEndHudMask);
    }
    m_weaponHidden = 1;
    RemoveOverlay();
    // In multiplayer the device goes at once, so a caller that carries on after EndControl must
    // expect deletePending to be set. In single player it remains until the caller or the end
    // timer destroys it.
    if (owner && owner->IsMultiplayer())
        Destroy();
}

void GuidedDeviceObject::RemoveOverlay()
{
    Player* owner = GetOwner();
    // Both EndControl and Destroy call this; the second call finds the dirt sprite null and
    // changes nothing.
    if (!owner || !m_sprites[kDirt])
        return;
    owner->m_screenFlash.Clear();
    owner->SetFieldOfView(90.0f);
    Hud* hud = owner->GetHud();
    for (CScreenSprite*& sprite : m_sprites) {
        // Taken off the HUD before being deleted, or the HUD would be left with a dangling
        // pointer.
        if (hud)
            hud->RemoveSprite(sprite);
        delete sprite;
        sprite = nullptr;
    }
    owner->GetInventory().m_guidedDeviceOut = 0;
    // Trigger spawns the bomb and gas effects after this has hidden the device, so the flag is
    // raised before the hiding.
    behaviourFlags |= kBehaviourEffectsWhileHidden;
    SetVisible(false);
    // Not done in single player, where EndControl has just given this camera its follow view.
    if (owner->IsMultiplayer())
        if (PlayerViewCamera* camera = owner->GetViewCamera())
            camera->RemoveAttractors();
}

void GuidedDeviceObject::Destroy()
{
    // A repeated call skips the restoring below, so weapon, bindings and body are given back only
    // once.
    if (deletePending) {
        GameActor::Destroy();
        return;
    }
    RemoveOverlay();
    m_weaponHidden = 0;
    if (Player* owner = GetOwner()) {
        Weapon* weapon = owner->GetInventory().GetWeaponActor();
        // The weapon in hand is made usable and visible again, except when it is still the guided
        // device in single player.
        if (weapon && (!AsGuidedDevice(weapon) || owner->IsMultiplayer())) {
            weapon->SetReady(1);
            weapon->SetVisible(true);
        }
        if (PlayerViewCamera* camera = owner->GetViewCamera())
            camera->RemoveAttractors();
        if (owner->IsControllerActive()) {
            owner->m_settings.CreateControlBindings(m_savedLayout);
            owner->ClearMoveInput();
        }
        if (!owner->IsMultiplayer())
            if (Actor* dummy = m_dummy.Get())
                dummy->Destroy();
    }
    // Outside the owner block, because Bind can hold a body and then find no owner.
    if (Actor* body = m_body.Get())
        body->Release();
    GameActor::Destroy();
}

// ---- Modes ----

void GuidedDeviceObject::Trigger()
{
    // Only the lure leaves the player in control and can be used again; bomb, gas and any other
    // mode end the run.
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    switch (m_mode) {
    case kGuidedLure:
        EnemyAI::BroadcastNoise(level, position.x, position.y, position.z, kLureLoudness, nullptr);
        break;
    case kGuidedBomb: {
        // In single player this delays Destroy by kEndSeconds, counted down in Update; in
        // multiplayer EndControl on the next line destroys the device straight away.
        m_endTimer = kEndSeconds;
        EndControl();
        SpawnEffect(m_bombName.CStr(), 1, false, false, false, false, zero, zero, -1, Instigator());
        Actor* body = m_body.Get();
        // With the body dead or gone the dummy is removed now; otherwise it stays until Destroy.
        if (!body || !body->alive || body->IsDead())
            if (Actor* dummy = m_dummy.Get())
                dummy->Destroy();
        break;
    }
    case kGuidedGas: {
        EndControl();
        m_endTimer = kEndSeconds;
        // The gas left picks the cloud: 80 gives the medium one, exactly 50 the small one, and 0
        // none. Without a cloud the owner is not harmed either, but the end sound still plays.
        const char* cloud = m_gas > 50.0f ? m_gasMedium.CStr() : m_gas > 0.0f ? m_gasSmall.CStr() : nullptr;
        if (cloud) {
            SpawnEffect(cloud, 3, false, false, false, false, zero, zero, -1, Instigator());
            Player* owner = GetOwner();
            if (owner && (owner->position - position).Length() < kGasHarmDistance) {
                DamageInfo gas(1.0f, kGasHarmKind);
                owner->TakeDamage(gas, true);
            }
        }
        PlayAtDevice(m_endGasSound);
        break;
    }
    default:
        EndControl();
        Destroy();
        break;
    }
}

void GuidedDeviceObject::TriggerUnlessGas()
{
    // Gas is left to ToggleGas, which needs one call to open it and another to finish.
    if (m_mode != kGuidedGas)
        Trigger();
}

void GuidedDeviceObject::ToggleGas()
{
    // The first call starts the stream, with the first puff after kFirstPuffSeconds; a second call
    // ends the run through Trigger.
    if (m_mode == kGuidedGas) {
        if (!m_gasOn) {
            m_gasTimer = kFirstPuffSeconds;
            m_gasOn = 1;
            PlayAtDevice(m_startGasSound);
        } else {
            Trigger();
        }
    }
    if (m_mode == kGuidedLure) {
        PlayAtDevice(m_lureSound);
        EnemyAI::BroadcastNoise(level, position.x, position.y, position.z, kLureReleaseLoudness, nullptr);
    }
}

void GuidedDeviceObject::CycleMode()
{
    // The mode is locked while gas flows, because Update calls Trigger when the gas runs out and
    // would otherwise set off whatever mode was chosen since.
    if (m_gasOn)
        return;
    // Indexed by the mode being left, so each entry announces the one after it: leaving mode 0
    // plays the bomb sound as the mode becomes 1, and leaving mode 3 plays the lure sound as it
    // wraps to 0.
    static const SoundRef GuidedDeviceObject::*const kAnnouncements[4] = {&GuidedDeviceObject::m_bombMode,
        &GuidedDeviceObject::m_gasMode, &GuidedDeviceObject::m_abortMode, &GuidedDeviceObject::m_lureMode};
    const int32_t from = m_mode;
    m_mode = (m_mode + 1) % 4;
    PlayAtDevice(this->*kAnnouncements[from]);
}

void GuidedDeviceObject::Detonate()
{
    // Forces the bomb whatever mode was chosen, even while gas is flowing.
    m_mode = kGuidedBomb;
    Trigger();
}

void GuidedDeviceObject::OnDied()
{
    m_mode = kGuidedBomb;
    // Runs before the base class handles the death, so control has already been given back by
    // then.
    Trigger();
    DeviceAI::OnDied();
}

// ---- The frame ----

void GuidedDeviceObject::Draw()
{
    KavanGame* game = KavanGame::Get();
    // A starting cinema ends the run from the draw step. The deletePending test keeps this from
    // being repeated on later draws.
    if (game && game->cinemaRunning && !deletePending) {
        Player* owner = GetOwner();
        EndControl();
        if (owner)
            owner->GetInventory().CompleteSwitch();
        Destroy();
    }
    DeviceAI::Draw();
}

void GuidedDeviceObject::UpdateStatic(float distance)
{
    CScreenSprite* noise = m_sprites[kStatic];
    const bool multiplayer = IsMultiplayerOwner();
    if (noise) {
        // Picks the left or right half of the texture in one of four mirrorings, so the noise
        // changes from call to call.
        const float* rect = kStaticRects[RandomInt(0, 7)];
        noise->SetUVRect(rect[0], rect[1], rect[2], rect[3]);
        // A cutoff at or inside the static's start gives full strength.
        float strength = 1.0f;
        if (multiplayer)
            strength = kMultiplayerStatic;
        else if (m_cutoff > m_minStaticDist)
            strength = (distance - m_minStaticDist) / (m_cutoff - m_minStaticDist);
        // Makes the static flicker, more often on as the signal fades. With a start of 10 and a
        // cutoff of 30, a distance of 20 gives strength 0.5, a limit of 64, and static for draws 0
        // to 64, about half the time. At strength 0 it is about a quarter, at 1 about three
        // quarters.
        const int32_t r = RandomInt(0, 127);
        noise->SetAlpha(strength * 64.0f + 32.0f >= float(r) ? strength : 0.0f);
        noise->visible = 1;
    }
    // Past the cutoff the device is lost, in single player only; CompleteSwitch finishes the
    // weapon change that EndControl began.
    if (!multiplayer && distance > m_cutoff) {
        Player* owner = GetOwner();
        EndControl();
        if (owner)
            owner->GetInventory().CompleteSwitch();
        Destroy();
    }
}

void GuidedDeviceObject::Update(float dt)
{
    GameActor::Update(dt);
    if (!alive || deletePending)
        return;
    Player* owner = GetOwner();
    Weapon* weapon = owner ? owner->GetInventory().GetWeaponActor() : nullptr;
    // Past this test the owner is known to be non-null as well, and the code below relies on that.
    if (!weapon)
        return;
    if (level) {
        Actor* found[32];
        ActorQueryResult near(found, 32);
        level->CollectActorsInSphere(near, position, nullptr, this);
        for (size_t i = 0; i < near.Count(); ++i) {
            const DamageComponent* hurts = found[i]->extras ? found[i]->extras->damage : nullptr;
            // Tests one bit: an ad_ty of 0xA contains 0x8 and aborts the run, while 0x2 does not.
            // The return is needed because the abort destroys the device.
            if (hurts && (hurts->ad_ty & kPlayersHurt)) {
                m_mode = kGuidedAbort;
                Trigger();
                return;
            }
        }
    }
    // Applied again on each update, so the weapon in hand stays hidden and unready for as long as
    // m_weaponHidden is set.
    weapon->SetVisible(!m_weaponHidden);
    weapon->SetReady(m_weaponHidden ? 0 : 1);
    // Once an end is under way only the countdown runs, and steering overlay, gas and distance are
    // skipped.
    if (m_endTimer != -1.0f) {
        m_endTimer -= dt;
        if (m_endTimer < 0.0f)
            Destroy();
        return;
    }
    stateFlags |= kStateVelocityMoves;
    // Moves by a fixed step per update, not by dt: the way from -0.3 to 1.0 takes about 650
    // updates.
    m_greenLine += 0.002f;
    if (m_greenLine >= 1.0f)
        m_greenLine = -0.3f;
    if (CScreenSprite* line = m_sprites[kGreenLine])
        line->SetPositionAndScale(0.0f, m_greenLine, 100.0f * m_referenceWidth, 0.75f * m_referenceHeight);
    Actor* body = m_body.Get();
    // Done once, on the first update that gets this far: device and dummy take over the body's
    // rotation.
    if (!m_started) {
        Vec3 turned {0.0f, 0.0f, 0.0f};
        if (body)
            body->GetRotationEuler(turned);
        if (!owner->IsMultiplayer())
            if (Actor* dummy = m_dummy.Get()) {
                dummy->SetVisible(true);
                dummy->SetRotationEuler(turned);
                // Without gravity the dummy does not fall from where it was spawned, 0.75 above
                // the body's position.
                dummy->SetGravity(0.0f);
                dummy->SetBoundingRadius(0.0f, false);
                dummy->SetMode0(kDummyState);
            }
        SetRotationEuler(turned);
        m_started = 1;
    }
    // The health component is tested before GetHealth is asked. An owner who is dead or leaving
    // aborts the run.
    if (!owner->alive || owner->deletePending || !owner->health || owner->GetHealth() <= 0.0f) {
        m_mode = kGuidedAbort;
        Trigger();
        return;
    }
    // The downward ray is cast on each update until it hits; m_landed then stops it, so the
    // landing sound plays once.
    if (!m_landed && level) {
        ContactRecord contact;
        if (level->CastRay(&contact, owner, kLandingMask, position, Vec3 {0.0f, -1.0f, 0.0f}, 0.0f)) {
            PlayAtDevice(m_collideSound);
            m_landed = 1;
        }
    }
    // Mode 2 gives 0.6, the height MakeOverlay gave the frame with index 2.
    if (CScreenSprite* highlight = m_sprites[kHighlight])
        highlight->SetPosition(0.72f, 0.2f * float(m_mode + 1));
    // The amount works as a percentage: 50 left draws the fluid at half its full width.
    if (CScreenSprite* fluid = m_sprites[kGasFluid])
        fluid->SetScale(m_gasMeterWidth * m_gas * 0.01f, fluid->scaleY);
    if (m_gasOn) {
        m_gasTimer -= dt;
        if (m_gasTimer < 0.0f) {
            // Each puff uses one unit. When none is left, Trigger ends the run, and by then there
            // is no gas for a closing cloud.
            if (m_gas > 0.0f) {
                const Vec3 zero {0.0f, 0.0f, 0.0f};
                SpawnEffect(m_gasStreamName.CStr(), 3, false, false, false, false, zero, zero, -1, Instigator());
                // The running loop is stopped before it is started again, so that copies do not
                // pile up with each puff.
                if (sounds)
                    sounds->StopByRef(m_loopGasSound, 0.0f);
                PlayAtDevice(m_loopGasSound);
            } else {
                Trigger();
            }
            m_gasTimer = kPuffSeconds;
            m_gas -= 1.0f;
            // In multiplayer the Trigger above has already destroyed the device; in single player
            // the end timer takes over from the next update.
            if (deletePending)
                return;
        }
    }
    if (!body)
        return;
    const float distance = (position - body->position).Length();
    // Up to this distance neither the static nor the cutoff test runs.
    if (distance <= m_minStaticDist)
        return;
    UpdateStatic(distance);
}

// ---- The view ----

Vec3 GuidedDeviceObject::GetViewPoint()
{
    Matrix point;
    // The matrix keeps its translation in row 3. The device's position serves when there is no
    // such hot point or its matrix cannot be had.
    if (m_cameraHotPoint >= 0 && GetHotPointMatrix(m_cameraHotPoint, point))
        return Vec3 {point.m[3][0], point.m[3][1], point.m[3][2]};
    return position;
}

Vec3 GuidedDeviceObject::GetViewTarget(const Vec3& vector, bool usePitch, bool addYawAndRoll)
{
    Vec3 own;
    GetRotationEuler(own);
    // Pitch comes from the steering alone, never from the device's own rotation, while yaw and
    // roll start from that rotation. An own yaw of 0.5 with an offset of 0.2 gives 0.7 if
    // addYawAndRoll is set, else 0.5.
    const Vec3 angles {usePitch ? m_steerPitch : 0.0f, own.y + (addYawAndRoll ? m_yawOffset : 0.0f),
        own.z + (addYawAndRoll ? m_rollOffset : 0.0f)};
    Vec3 turned = vector;
    turned.RotateXYZ(angles);
    return turned;
}

Vec3 GuidedDeviceObject::GetViewTarget(GuidedDeviceObject* device, const Vec3& offset)
{
    // The other overload only turns a vector; adding the view point makes it a position in the
    // level. The device must not be null.
    return device->GetViewPoint() + device->GetViewTarget(offset, true, true);
}
