// The multiplayer player's equipment: which pickups it takes and what each
// gives (weapons, jump boots, cloak, shield, empathy plate, death helmet,
// speed, health, power and regeneration boosts, the predator token), the
// levels the HUD shows, the helmet, regeneration and cloak countdowns, the
// boosted jumps, and the reset that strips it all at death.
#include "Game/Actors/Multiplayer/DMPlayer.h"

#include <cmath>

#include "App/Sound/ActorSoundList.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Shared/System/Effects/ChameleonEffect.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Engine/Core/Data/PropertyReader.h"

namespace {

// Charges per pickup of the boots; OnJumpPressed spends one on each jump that the current state
// allows.
constexpr int32_t kBootCharges = 3;
constexpr float kFullShield = 100.0f;
constexpr int32_t kPlateLevel = 300;
constexpr int32_t kPlateHudFrame = 5;
constexpr int32_t kCloakStart = 5;
constexpr float kHelmetDamageFactor = 3.0f;
constexpr float kHelmetTick = 15.0f;
constexpr int32_t kHelmetInactive = 1;
constexpr int32_t kHelmetActive = 2;
// CanTake compares the speed and damage factors with this before a pickup is taken. From 1.0, five
// steps of 0.2 bring a factor to about 2.0.
constexpr float kBoostLimit = 2.0f;
constexpr float kBoostStep = 0.2f;
constexpr float kHealthBoost = 20.0f;
constexpr float kRegenerationStep = 2.0f;
constexpr int32_t kRegenerationLimit = 5;
constexpr float kTurretStepBack = 2.0f;
constexpr float kChameleonStrength = 5.0f;
constexpr int32_t kPredatorToken = 53;
constexpr const char* kBootSmoke = "\\Data\\Particle\\ovel\\Multiplayer\\JUMP_BOOTS\\BOOT_SMOKE.eff";

// Pickup type -> weapon type.
struct WeaponPickup {
    int32_t pickup;
    int32_t weapon;
};
// No row may give weapon 0, because WeaponOfPickup returns 0 for a pickup it doesn't find.
constexpr WeaponPickup kWeaponPickups[] = {
    {3, 11}, {23, 1}, {25, 14}, {26, 13}, {27, 10}, {29, 7}, {30, 5},
    {31, 8}, {32, 6}, {33, 9}, {34, 4}, {35, 3},
};

// Callers use the result as a yes or no as well as a type: pickup 30 gives weapon 5, while pickup
// 44 has no row and gives 0, so it goes on to the equipment cases.
int32_t WeaponOfPickup(int32_t pickup)
{
    for (const WeaponPickup& row : kWeaponPickups)
        if (row.pickup == pickup)
            return row.weapon;
    return 0;
}

// The bow's pickup is accepted by the player's own rule but gives the bow
// as the other weapon pickups do (so a raptor gets none).
constexpr int32_t kBowPickup = 24;
constexpr int32_t kBow = 2;

// Used when the item is taken. CanTake asks WeaponOfPickup instead, which knows no row for 24, so
// the bow reaches its default case and Player::CanTake decides.
int32_t WeaponGivenByPickup(int32_t pickup)
{
    return pickup == kBowPickup ? kBow : WeaponOfPickup(pickup);
}

// The types the current predator is refused. 21 and 22 have no case of their own in CanTake or
// OnTookActor, so for other players the base class deals with them. The token, 53, lies outside
// the range on purpose of its own case in CanTake.
bool IsEquipment(int32_t pickup)
{
    return (pickup >= 44 && pickup <= 52) || pickup == 21 || pickup == 22;
}

// The result may be null, so callers test it before showing anything; the power-up itself takes
// effect with or without a HUD.
MultiplayerHud* HudOf(Player* player)
{
    return KindCast<MultiplayerHud>(static_cast<Actor*>(player->GetHud()));
}

// The match's player option spaces weapon pickups: with it weapon pickups
// stay where they lie, and each player waits before the next one. (Bit
// 0x100 of the option word is the team markers' switch.)
bool WeaponCooldownOn(const MultiplayerMode* match)
{
    return match && match->playerOption != 0;
}

} // namespace

// The position of a key is also the index into m_equipmentSounds, which PlayEquipmentSound reads
// with an EquipmentSound value. The order here must therefore match that enum, or the wrong sound
// plays.
const char* const DMPlayer::kEquipmentSoundKeys[kEquipmentSoundCount] = {
    "ShieldOnSound", "ShieldOffSound", "ShieldDamageSound", "ShieldActiveSound", "DeathHelmOnSound",
    "DeathHelmOffSound", "DeathHelmActiveSound", "CloakingBeltOnSound", "CloakingBeltOffSound", "TauntSound",
    "CelebrateSound", "RespawnSound", "RegenerateSound", "PoisonDamageSound", "PoisonRecoverSound",
    "PoisonDeathSound", "JumpBootsSound", "EnterRageSound", "RageLoopSound", "RageEndSound", "SpeedOnSound",
    "SpeedOffSound",
};

// True means that the key belongs to this reader, even when its value could not be read. A sound
// whose text fails to read keeps what it held before.
bool DMPlayer::ReadLifeProperty(PropertyReader& reader)
{
    for (int32_t i = 0; i < kEquipmentSoundCount; ++i) {
        if (reader.IsKey(kEquipmentSoundKeys[i])) {
            String text;
            if (reader.GetString(text))
                m_equipmentSounds[i].Parse(text.CStr());
            return true;
        }
    }
    // Pairs a key with the member it fills, so a further plain string property needs just one more
    // row.
    struct StringKey {
        const char* key;
        String DMPlayer::*field;
    };
    static const StringKey kStrings[] = {
        {"DeadPlayerActor", &DMPlayer::m_corpseActorType},
        {"GreenTeamMesh", &DMPlayer::m_greenTeamMesh},
        {"YellowTeamMesh", &DMPlayer::m_yellowTeamMesh},
    };
    for (const StringKey& row : kStrings) {
        if (reader.IsKey(row.key)) {
            reader.GetString(this->*row.field);
            return true;
        }
    }
    return false;
}

// Each equipment sound has a key of its own, so it can be stopped alone.
void DMPlayer::PlayEquipmentSound(EquipmentSound sound)
{
    PlaySound(m_equipmentSounds[sound], kEquipmentSoundKeyBase + sound);
}

void DMPlayer::StopEquipmentSound(EquipmentSound sound)
{
    // This must be the same key that PlayEquipmentSound used. It is narrowed to int8_t here, so
    // the base plus the highest sound index has to stay within 127.
    if (sounds)
        sounds->StopByKey(int8_t(kEquipmentSoundKeyBase + sound), -1.0f);
}

// The pickup cooldown is advanced here too, although OnPowerUpTimer has no case for it: CanTake
// just asks whether it is still running.
void DMPlayer::AdvanceLifeTimers(float dt)
{
    for (Countdown* countdown : {&m_helmetTimer, &m_regenerationTimer, &m_flinchTimer, &m_respawnWait,
             &m_cloakTimer, &m_poisonTimer, &m_rageTimer, &m_weaponPickupCooldown})
        countdown->Advance(dt);
}

// The cloak level doubles as the cloaked flag, so CloakLevelAt has to stay above 0 until the
// countdown ends; otherwise SetCloaked(false) would take the player for uncloaked and leave the
// effect entries in place. With the timer stopped, the level set elsewhere stands.
void DMPlayer::ShowCloakLevel()
{
    if (m_cloakTimer.IsRunning())
        m_powerUpLevels[kCloakLevel] = CloakLevelAt(m_cloakTimer.elapsed, m_cloakTimer.duration);
}

int32_t DMPlayer::GetPowerUpLevel(int32_t index) const
{
    return index >= 0 && index < kPowerUpCount ? m_powerUpLevels[index] : 0;
}

// Decides without changing anything. Weapons are answered before the predator test, so being the
// predator does not bar them, while the celebrate state refuses every item.
bool DMPlayer::CanTake(Actor* item)
{
    if (GetCurrentStateIdOrZero() == kCelebrateState)
        return false;
    KavanPickup* pickup = KindCast<KavanPickup>(item);
    if (!pickup)
        return Player::CanTake(item);
    MultiplayerMode* match = MultiplayerMode::GetRunning();
    PredatorMode* predatorMode = PredatorMode::GetRunning();
    const bool isPredator = predatorMode && predatorMode->GetPredator() == this;
    const int32_t type = pickup->GetPickupType();
    if (WeaponOfPickup(type)) {
        if (IsRaptor())
            return false;
        // The wait covers all weapons in the table, not just the one taken last.
        if (WeaponCooldownOn(match) && m_weaponPickupCooldown.IsRunning())
            return false;
        return true;
    }
    if (IsEquipment(type) && isPredator)
        return false;
    switch (type) {
    case 44:
        return m_powerUpLevels[kJumpBootsLevel] <= 0;
    case 45:
        return m_powerUpLevels[kCloakLevel] <= 0;
    case 46:
        return m_shieldEnergy < kFullShield;
    case 47:
        return !m_empathyPlate;
    case 48:
        return !m_deathHelmet;
    case 49:
        return m_speedFactor < kBoostLimit;
    case 50:
        // A test for equality, not a ceiling, so steps of 20 must land exactly on the limit. From
        // the 100 that Reset sets, a limit of 160 ends the boosts after three pickups, whereas 150
        // would be stepped over.
        return GetMaxHealth() != m_healthLimit;
    case 51:
        // The death helmet sets the factor to 3, which is above this limit, so power boosts are
        // refused for as long as that factor stands.
        return GetDamageFactor() < kBoostLimit;
    case 52:
        // Helmet and regeneration exclude each other: taking the helmet clears the regeneration,
        // and this test keeps a new one away while the helmet's timer runs.
        return m_powerUpLevels[kRegenerationLevel] < kRegenerationLimit && !m_helmetTimer.IsRunning();
    case kPredatorToken:
        return match && (match->GetModeBit() & MultiplayerMode::kPredator);
    default:
        return Player::CanTake(item);
    }
}

// Relies on CanTake having agreed. The limits are not tested again here, so a call without that
// check could carry a boost past its maximum.
void DMPlayer::OnTookActor(Actor* item)
{
    KavanPickup* pickup = KindCast<KavanPickup>(item);
    if (!pickup) {
        Player::OnTookActor(item);
        return;
    }
    MultiplayerHud* hud = HudOf(this);
    MultiplayerMode* match = MultiplayerMode::GetRunning();
    const int32_t type = pickup->GetPickupType();
    if (const int32_t weapon = WeaponGivenByPickup(type)) {
        GiveWeapon(weapon, pickup->GetAmmoAmount());
        // The bow can arrive during a running cooldown, since CanTake does not hold type 24 back
        // for it. The wait already under way is then not prolonged.
        if (WeaponCooldownOn(match) && !m_weaponPickupCooldown.IsRunning()) {
            m_weaponPickupCooldown.elapsed = 0.0f;
            m_weaponPickupCooldown.Start();
        }
        return;
    }
    switch (type) {
    case 44:
        m_powerUpLevels[kJumpBootsLevel] = kBootCharges;
        // Marks that the velocity is raised. It outlives the last charge, and OnJumpPressed uses
        // it to know that the normal velocity still has to be put back.
        m_jumpBoost = 1;
        // Doubled from the base value, not the current one, so taking new boots before the old
        // boost was undone cannot quadruple it.
        m_properties.jumpVelocity = 2.0f * m_baseJumpVelocity;
        if (hud)
            hud->ShowJumpBoots(kBootCharges);
        break;
    case 45:
        // This sets the starting level; once the countdown below runs, ShowCloakLevel derives the
        // level from the elapsed time.
        SetCloaked(true);
        m_cloakTimer.elapsed = 0.0f;
        m_cloakTimer.Start();
        break;
    case 46:
        m_shieldEnergy = kFullShield;
        m_powerUpLevels[kShieldLevel] = int32_t(kFullShield);
        if (hud)
            hud->ShowShieldBelt(int32_t(kFullShield));
        PlayEquipmentSound(kShieldOnSound);
        PlayEquipmentSound(kShieldActiveSound);
        break;
    case 47:
        m_empathyPlate = 1;
        m_powerUpLevels[kEmpathyPlateLevel] = kPlateLevel;
        if (hud)
            hud->ShowEmpathyPlate(kPlateHudFrame);
        break;
    case 48:
        m_helmetTimer.Start();
        m_deathHelmet = 1;
        // The factor is replaced, not raised: a player boosted to 1.6 goes to 3.0, not 4.6. The
        // earlier power boosts are lost in it, which is why their level is zeroed further down.
        SetDamageFactor(kHelmetDamageFactor);
        if (hud)
            hud->SetDeathHelmetState(kHelmetInactive);
        PlayEquipmentSound(kDeathHelmOnSound);
        PlayEquipmentSound(kDeathHelmActiveSound);
        // Cleared along with the level, so a regeneration pickup taken after the helmet starts
        // again from one step.
        m_regenerationPerTick = 0.0f;
        m_powerUpLevels[kRegenerationLevel] = 0;
        m_regenerationTimer.Stop();
        m_powerUpLevels[kPowerLevel] = 0;
        if (hud) {
            hud->ShowRegenerate(0);
            hud->ShowPowerBoost(0);
        }
        break;
    case 49:
        // Factor and level move together: the third pickup from a fresh life gives a factor of
        // about 1.6 and shows 3 on the HUD.
        m_speedFactor += kBoostStep;
        m_powerUpLevels[kSpeedLevel] += 1;
        if (hud)
            hud->ShowSpeedBoost(m_powerUpLevels[kSpeedLevel]);
        break;
    case 50:
        m_powerUpLevels[kHealthLevel] += 1;
        SetMaxHealth(GetMaxHealth() + kHealthBoost);
        if (hud)
            hud->ShowHealthBoost(m_powerUpLevels[kHealthLevel]);
        break;
    case 51:
        SetDamageFactor(GetDamageFactor() + kBoostStep);
        m_powerUpLevels[kPowerLevel] += 1;
        if (hud)
            hud->ShowPowerBoost(m_powerUpLevels[kPowerLevel]);
        break;
    case 52:
        // Pickups stack by raising what one tick heals, not by making the ticks come faster. The
        // level counts them for the limit in CanTake and for the HUD.
        m_regenerationPerTick += kRegenerationStep;
        m_powerUpLevels[kRegenerationLevel] += 1;
        m_regenerationTimer.Start();
        if (hud)
            hud->ShowRegenerate(m_powerUpLevels[kRegenerationLevel]);
        break;
    case kPredatorToken:
        // Without a running predator mode the token does nothing. The levels are zeroed before
        // SetPredator, so that any level set by that call is kept.
        if (PredatorMode* predator = PredatorMode::GetRunning()) {
            for (int32_t& value : m_powerUpLevels)
                value = 0;
            predator->SetPredator(this);
            // A countdown left running would let ShowCloakLevel overwrite the level and would
            // later end the cloak through SetCloaked(false).
            m_cloakTimer.Stop();
            m_cloakTimer.elapsed = 0.0f;
        }
        break;
    default:
        Player::OnTookActor(item);
        break;
    }
}

// The index comes back unchanged even when it is out of range, so the result does not tell whether
// the value was stored. A level of 0 or less also clears the flag or timer of the cases below; a
// positive one sets no flag.
int32_t DMPlayer::SetPowerUpLevel(int32_t index, int32_t value)
{
    if (index < 0 || index >= kPowerUpCount)
        return index;
    m_powerUpLevels[index] = value;
    if (value <= 0) {
        switch (index) {
        case kJumpBootsLevel:
            m_jumpBoost = 0;
            break;
        case kEmpathyPlateLevel:
            m_empathyPlate = 0;
            break;
        case kDeathHelmetLevel:
            m_deathHelmet = 0;
            break;
        case kRegenerationLevel:
            m_regenerationTimer.Stop();
            break;
        default:
            break;
        }
    }
    return index;
}

// May be called with no helmet on: the HUD, timer and loop are cleared regardless, but the off
// sound needs the flag. The flag is therefore cleared last, and a second call stays silent.
void DMPlayer::RemoveDeathHelmet()
{
    if (MultiplayerHud* hud = HudOf(this))
        hud->SetDeathHelmetState(0);
    m_helmetTimer.Stop();
    StopEquipmentSound(kDeathHelmActiveSound);
    if (m_deathHelmet)
        PlayEquipmentSound(kDeathHelmOffSound);
    m_deathHelmet = 0;
}

// The ids are forgotten even when the effect is gone, because they mean nothing to an effect
// created later and could hit a foreign entry there.
void DMPlayer::RemoveCloakEntries()
{
    ChameleonEffect* cloak = LiveChameleon();
    for (int32_t& id : m_cloakEntries) {
        if (id != -1 && cloak)
            cloak->RemoveEntry(id);
        id = -1;
    }
}

// The level tells whether the player is cloaked, so switching on twice adds no second set of
// entries and plays no second sound.
void DMPlayer::SetCloaked(bool on)
{
    const bool cloaked = m_powerUpLevels[kCloakLevel] > 0;
    if (on && !cloaked) {
        PlayEquipmentSound(kCloakingBeltOnSound);
        SetVisible(false);
        // The order matches the slots of m_cloakEntries. A missing weapon or model is skipped and
        // its slot is left as it was.
        Actor* parts[3] = {this, m_inventory.GetWeaponActor(), GetWeaponModel()};
        ChameleonEffect* cloak = LiveChameleon();
        for (int32_t i = 0; i < 3; ++i) {
            if (!parts[i] || !cloak)
                continue;
            m_cloakEntries[i] = cloak->AddActor(parts[i]);
            if (ChameleonEffect::Entry* entry = cloak->FindEntry(m_cloakEntries[i])) {
                entry->strength = kChameleonStrength;
                entry->phase = 0;
            }
        }
        // Set even when no live effect took the parts, so the player counts as cloaked either way.
        m_powerUpLevels[kCloakLevel] = kCloakStart;
        return;
    }
    if (on)
        return;
    // The body is not made visible here. Once the level is 0, the next EndView of an active match
    // shows a living player again, unless it is the flying type.
    if (cloaked) {
        RemoveCloakEntries();
        PlayEquipmentSound(kCloakingBeltOffSound);
        m_cloakTimer.Stop();
    }
    m_powerUpLevels[kCloakLevel] = 0;
}

// The tag chooses the action. Regeneration and the helmet start their countdown again for the next
// tick, while the cloak's runs once.
void DMPlayer::OnPowerUpTimer(Countdown& countdown)
{
    MultiplayerHud* hud = HudOf(this);
    switch (countdown.tag) {
    case kRegenerationTimer:
        if (GetHealth() < GetMaxHealth()) {
            const float healed = GetHealth() + m_regenerationPerTick;
            // Capped at the maximum: at 97 of 100 with 4 per tick the sum is 101, so 100 is set.
            SetHealth(healed < GetMaxHealth() ? healed : GetMaxHealth(), false, true);
            PlayEquipmentSound(kRegenerateSound);
        }
        // Restarted at full health as well, otherwise healing would not resume after later damage.
        m_regenerationTimer.elapsed = 0.0f;
        m_regenerationTimer.Start();
        break;
    case kHelmetTimer: {
        // The tick may kill its wearer, so the damage comes before the IsDead test, and a dead
        // player's countdown is not started again. The HUD shows kHelmetInactive from the pickup
        // to the first tick and kHelmetActive once a tick has been survived.
        TakeDamage(DamageInfo(kHelmetTick, 0), true);
        m_helmetTimer.elapsed = 0.0f;
        if (IsDead()) {
            if (hud)
                hud->SetDeathHelmetState(0);
        } else {
            m_helmetTimer.Start();
            if (hud)
                hud->SetDeathHelmetState(kHelmetActive);
        }
        break;
    }
    case kCloakTimer:
        SetCloaked(false);
        break;
    default:
        break;
    }
}

void DMPlayer::OnJumpPressed(float holdTime, float value)
{
    const int32_t state = GetCurrentStateIdOrZero();
    const ModeTableRow* row = FindModeById(state);
    // A press in mid-jump, in a state without the flag or in one with no table row costs no
    // charge.
    if (state != kJump && row && (row->flags & kStateJumpAllowed)) {
        // With 3 charges, the first three jumps leave 2, 1 and 0 and all keep the doubled
        // velocity. It cannot be restored on reaching 0, as the third jump still needs it. The
        // fourth press finds 0 and restores it before Player::OnJumpPressed runs, so that jump is
        // a normal one.
        if (m_powerUpLevels[kJumpBootsLevel] > 0) {
            m_powerUpLevels[kJumpBootsLevel] -= 1;
            if (MultiplayerHud* hud = HudOf(this))
                hud->ShowJumpBoots(m_powerUpLevels[kJumpBootsLevel]);
            PlayEquipmentSound(kJumpBootsSound);
            SpawnEffect(kBootSmoke, 0, true, false, false, true, Vec3 {0.0f, groundOffset * scale.y, 0.0f},
                Vec3 {0.0f, 0.0f, 0.0f}, -1, nullptr);
        } else if (m_jumpBoost) {
            m_jumpBoost = 0;
            m_properties.jumpVelocity = m_baseJumpVelocity;
        }
    }
    if (GetTurretInUse()) {
        Vec3 back = GetBackDirection();
        SetPosition(position + back * kTurretStepBack);
    }
    if (state != kIdleNoControl)
        Player::OnJumpPressed(holdTime, value);
}

// The order matters: flags and levels that tell what was worn are read for the off sounds and the
// cloak entries before they are cleared, and the level array is zeroed last. Equipment that was
// not worn makes no sound.
void DMPlayer::Reset()
{
    m_helmetTimer.Stop();
    m_regenerationTimer.Stop();
    m_poisonTimer.Stop();
    m_poisonAccumulator = 0.0f;
    // These three values are the starting points from which OnTookActor counts its boosts.
    SetDamageFactor(1.0f);
    SetMaxHealth(100.0f);
    m_speedFactor = 1.0f;
    m_properties.jumpVelocity = m_baseJumpVelocity;
    m_jumpBoost = 0;
    m_empathyPlate = 0;
    if (m_rage)
        EndRage();
    if (MultiplayerHud* hud = HudOf(this))
        hud->HideAllPowerUps();
    m_poisoner.Clear();
    SetGravity(kWalkingGravity);
    if (m_deathHelmet) {
        StopEquipmentSound(kDeathHelmActiveSound);
        PlayEquipmentSound(kDeathHelmOffSound);
        m_deathHelmet = 0;
    }
    if (m_powerUpLevels[kCloakLevel] > 0) {
        RemoveCloakEntries();
        PlayEquipmentSound(kCloakingBeltOffSound);
        m_cloakTimer.Stop();
    }
    m_powerUpLevels[kCloakLevel] = 0;
    RemoveStuckMeshes(false);
    // The display is tested too, since a flying player may have none yet.
    if (GetPlayerType() == kFlying && m_lockOnDisplay) {
        m_lockOnDisplay->m_missileCount = 20;
        m_lockOnDisplay->m_rapidFireTime = 0.0f;
    }
    m_viewPitch = 0.0f;
    m_viewYawOffset = 0.0f;
    m_viewRoll = 0.0f;
    for (float& look : m_lookInput)
        look = 0.0f;
    m_killStreak = 0;
    if (m_shieldEnergy > 0.0f) {
        StopEquipmentSound(kShieldActiveSound);
        m_shieldEnergy = 0.0f;
    }
    if (GetPlayerType() != kFlying)
        SetStandingSpheres(true);
    // Straight back to the own camera: the fire button's toggle would wait
    // for a state that takes commands.
    if (m_isRaptor && m_activeCamera.Get())
        ToggleRaptorCamera();
    m_movementFlags = 0;
    for (int32_t& value : m_powerUpLevels)
        value = 0;
}
