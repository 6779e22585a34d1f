// The multiplayer player hurt, killed and brought back: who a hit counts
// for and how much it does (balance, shield, zones, empathy plate, the
// match's hit options), kill credit and rage, poison ticks, death into a
// corpse or an explosion with the death panel, and respawning with the
// match's arsenal. Telefrags and the snap to the ground are here too.
#include "Game/Actors/Multiplayer/DMPlayer.h"

#include <cmath>
#include <new>
#include <strings.h>

#include "App/Input/PadState.h"
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/SpawnChooser.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Devices/SpikedMineObject.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Game/Weapons/Missiles/EmpathyBlast.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// Damage kinds.
constexpr int32_t kTelefragKind = 8;
constexpr int32_t kPoisonKind = 9;
// The match's hit options.
constexpr uint32_t kFriendlyFire = 0x1;
// Tested against the match's advancedFlags, as kFriendlyFire and kOneHitKills are. kRageOption has
// the same value but is tested against the separate options word, so the two do not clash.
constexpr uint32_t kHeadShotsOnly = 0x2;
constexpr uint32_t kOneHitKills = 0x4;
constexpr uint32_t kRageOption = 0x2;
// A bit of the match's arsenalMask, beside the weapon bits of kArsenal, and not one of the hit
// options.
constexpr uint32_t kInfiniteAmmo = 0x2000;
// Category bits of sources that count as head shots anywhere.
constexpr uint32_t kHeadShotSources = 0x80 | 0x20;
constexpr uint32_t kVolumeCategory = 0x80;
constexpr uint32_t kPlayerCategory = 0x8;

// The score record's counter of hits dealt.
constexpr int32_t kHitCounter = 1;
constexpr float kBalanceScale = 0.05f;
// Limit for health minus the last hit's amount, at or below which a death may become an explosion;
// see Die.
constexpr float kExplodeAt = -100.0f;
constexpr float kPoisonTickDamage = 5.0f;
// Each poison tick adds 3 to the accumulator and the poisoning ends at 30, so a full course is ten
// ticks of 5 damage, 50 in all before balance, shield and plate change it.
constexpr float kPoisonStep = 3.0f;
constexpr float kPoisonEnd = 30.0f;
constexpr int32_t kRageStreak = 5;
constexpr float kMessageSeconds = 2.0f;
constexpr float kTelefragReach = 2.0f;
constexpr float kTelefragDamage = 1000.0f;
constexpr float kSnapDepth = 10.0f;
// Height left between the ground and the player's lowest point after a snap.
constexpr float kSnapClearance = 0.2f;
constexpr uint32_t kGroundMask = 6;
constexpr float kPanelMargin = 0.075f;
constexpr float kBlinkSeconds = 0.5f;
constexpr const char* kDeathTexts = "$\\Data\\Text\\MultiDeathMessages.txm";
constexpr const char* kTriggerPicture = "/Data/Textures/OnScreenGraphics/FrontEnd/Controls/OSG_bf_RTrig.tga";
constexpr const char* kRespawnEffect = "/Data/Particle/PROPS/MISC/TELEPORT/TELEPORT01.eff";
constexpr const char* kFlyingRespawnEffect = "/Data/Particle/ovel/weapons/GravityDisruptor/sm_push_post01.eff";

struct PartZone {
    const char* name;
    int32_t zone;
};
// The upper and lower halves of a limb share one zone, so a hit on either counts for the whole
// limb. Part names that match no row give kNoZone.
constexpr PartZone kPartZones[] = {
    {"HEAD", 0},
    {"Chest", 1},
    {"UpperLeftArm", 2},
    {"LowerLeftArm", 2},
    {"UpperRightArm", 3},
    {"LowerRightArm", 3},
    {"UpperLeftLeg", 4},
    {"LowerLeftLeg", 4},
    {"UpperRightLeg", 5},
    {"LowerRightLeg", 5},
};

// The arsenal by mask bit: weapon type and ammunition.
struct ArsenalRow {
    uint32_t bit;
    int32_t type;
    int32_t ammo;
};
constexpr ArsenalRow kArsenal[] = {
    {0x2, 2, 10}, {0x4, 14, 10}, {0x8, 4, 1}, {0x10, 5, 10}, {0x20, 6, 10}, {0x40, 7, 50},
    {0x80, 8, 5}, {0x100, 10, 25}, {0x200, 11, 1}, {0x400, 12, 20}, {0x800, 13, 1}, {0x1000, 9, 20},
};

// The running mode while its match runs; null otherwise (also under rules
// that are no multiplayer mode).
MultiplayerMode* RunningMatch()
{
    // timerActive is what separates a match in play from one that is merely set up. Respawning and
    // corpse making ask MultiplayerMode::GetRunning directly, because they must also work while
    // the timer is not active.
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    return mode && mode->timerActive ? mode : nullptr;
}

bool KeyIs(Actor* actor, const char* key)
{
    // A null actor or an actor without a type key matches nothing. The comparison ignores case.
    const char* own = actor ? actor->GetTypeKey() : nullptr;
    return own && strcasecmp(own, key) == 0;
}

bool SameTeam(DMPlayer* a, DMPlayer* b)
{
    // Two players without a team compare equal here, since both teams are null. Callers therefore
    // also ask IsTeamPlay before they treat the pair as teammates.
    return a && b && a->GetTeam() == b->GetTeam();
}

// Callers test the result for null, so a player without a multiplayer HUD goes through the same
// code and just shows nothing.
MultiplayerHud* HudOf(Player* player)
{
    return KindCast<MultiplayerHud>(static_cast<Actor*>(player->GetHud()));
}

} // namespace

int32_t DMPlayer::ZoneOfPart(const char* partName)
{
    if (!partName)
        return kNoZone;
    for (const PartZone& row : kPartZones)
        if (strcasecmp(row.name, partName) == 0)
            return row.zone;
    return kNoZone;
}

// Works through a hit in a fixed order: find the attacker, scale by balance, take off the shield,
// apply the match's options, zone and empathy plate, then hand the rest to Player::TakeDamage and
// deal with death or flinching. Several steps return early, so a step moved up or down changes
// which hits it sees.
void DMPlayer::TakeDamage(const DamageInfo& damage, bool notify)
{
    // A player who is dying, dead, respawning or without control takes no damage. This also keeps
    // one death from being scored twice when several hits arrive together.
    const int32_t state = GetCurrentStateIdOrZero();
    if (state == kDeadState || state == kDeathState || state == kRespawnState || state == kExplodeState
        || state == kIdleNoControl)
        return;
    MultiplayerMode* match = RunningMatch();
    if (!match)
        return;
    // The extra pointer is cast without a check, so whoever fills a DamageInfo for this player
    // must put a Particle there or leave it null. A particle's own source actor takes precedence
    // over damage.source.
    Particle* particle = static_cast<Particle*>(damage.extra);
    Actor* source = particle && particle->m_sourceActor ? particle->m_sourceActor : damage.source;
    // Damage without a source skips balance, shield, plate and match options. If it kills, the
    // victim loses one kill, since there is nobody to credit.
    if (!source) {
        Player::TakeDamage(damage, notify);
        if (IsDead()) {
            if (ScoreRecord* record = GetScoreRecord())
                record->kills -= 1;
            Die(nullptr, kNoZone, damage);
        }
        return;
    }
    // An enemy weapon whose owner is in the player category does no harm to multiplayer players;
    // one held by anything else goes on as a normal hit.
    if (KeyIs(source, "EnemyWeapon")) {
        EnemyWeapon* model = KindCast<EnemyWeapon>(source);
        Actor* owner = model ? model->GetOwner() : nullptr;
        if (owner && (owner->GetCategory() & kPlayerCategory))
            return;
    }
    // The caller's DamageInfo is const, so amounts are changed in this copy. Die later receives
    // the copy and thus sees the final amount.
    DamageInfo hit = damage;
    // Stays null when no player is behind the hit. Balance, hit count, one-hit kills and rage then
    // do not apply, and a death is scored against the victim.
    DMPlayer* attacker = nullptr;
    bool empathyHit = false;
    if (KeyIs(source, "DMPlayer") || AsDMPlayer(source)) {
        attacker = AsDMPlayer(source);
    } else if (KeyIs(source, "SpikedMineObject")) {
        if (SpikedMineObject* mine = AsSpikedMineObject(source))
            attacker = AsDMPlayer(mine->GetOwner());
    } else if (IsWeaponActor(source)) {
        attacker = AsDMPlayer(static_cast<Weapon*>(source)->GetOwner());
    } else if (EmpathyBlast* blast = AsEmpathyBlast(source)) {
        attacker = AsDMPlayer(blast->GetSource());
        // A blast brings its own damage, fixed when the victim's plate created it, and this
        // replaces the amount in the DamageInfo.
        hit.amount = blast->damage;
        empathyHit = true;
    }
    float amount = hit.amount;
    if (attacker) {
        amount *= attacker->GetDamageFactor();
        // Each point of difference in balance is worth 5 percent. With the victim at 10 and the
        // attacker at 4 the factor is 6 * 0.05 + 1 = 1.3, so a hit of 20 becomes 26. With the two
        // values swapped it is divided instead and does about 15.4. Equal balance gives a factor
        // of 1.
        const float factor = std::fabs(attacker->GetBalance() - GetBalance()) * kBalanceScale + 1.0f;
        if (GetBalance() >= attacker->GetBalance())
            amount *= factor;
        else
            amount /= factor;
        if (ScoreRecord* record = attacker->GetScoreRecord())
            record->counters[kHitCounter] += 1;
    }
    if (m_shieldEnergy > 0.0f) {
        // The shield absorbs what it can and passes on the rest. With 30 energy, a hit of 50
        // leaves rest = 20 and the energy at -20, which is set to 0, and 20 goes on to the player.
        // A hit of 10 leaves 20 energy and passes on 0.
        const float rest = amount - m_shieldEnergy;
        m_shieldEnergy -= amount;
        if (m_shieldEnergy < 0.0f) {
            m_shieldEnergy = 0.0f;
            PlayEquipmentSound(kShieldOffSound);
            StopEquipmentSound(kShieldActiveSound);
        }
        amount = rest < 0.0f ? 0.0f : rest;
        PlayEquipmentSound(kShieldDamageSound);
    }
    float shown = m_shieldEnergy;
    // The level shown is a whole number, so 0.4 of remaining energy would be cut to 0. Raising it
    // to 1 keeps the belt on the HUD for as long as it still absorbs anything.
    if (shown > 0.0f && shown < 1.0f)
        shown = 1.0f;
    m_powerUpLevels[kShieldLevel] = int32_t(shown);
    if (MultiplayerHud* hud = HudOf(this))
        hud->ShowShieldBelt(m_powerUpLevels[kShieldLevel]);
    // The first poisoner is kept while the handle still resolves. The later ticks use it as their
    // source, so a death by poison is credited to that player.
    if (hit.kind == kPoisonKind && !m_poisoner.Get())
        m_poisoner.Set(attacker);
    // Without friendly fire a teammate's hit stops here. The implosion flag is cleared as well,
    // otherwise a later death from another cause would still be treated as an implosion in Die.
    if (attacker && attacker != this && match->IsTeamPlay() && SameTeam(attacker, this)
        && !(match->advancedFlags & kFriendlyFire)) {
        m_implode = 0;
        return;
    }
    // Despite its name, this field carries the contact of the hit. It must be a ContactRecord or
    // null; without one the zone stays kNoZone and the hit cannot count as a head shot.
    ContactRecord* contact = static_cast<ContactRecord*>(hit.unused);
    int32_t zone = kNoZone;
    if (contact) {
        CollisionPrimitive* part = contact->GetOtherPrimitive();
        zone = part ? ZoneOfPart(part->m_part.name.CStr()) : kNoZone;
    }
    if (zone == kHeadZone)
        amount *= 2.0f;
    // Looks at hit.source and not at the resolved source, because it is the launcher itself that
    // knows which mode is loaded.
    RocketLauncher* launcher = AsRocketLauncher(hit.source);
    const bool swarmHit = launcher && launcher->m_loadedMode == RocketLauncher::kSwarm;
    if ((match->advancedFlags & kHeadShotsOnly) && zone != kHeadZone) {
        // These hits have no meaningful head zone and would otherwise never hurt under this
        // option. Poison is let through only without a particle, which is how the ticks from
        // OnLifeTimer arrive; a poison projectile still has to hit the head or come from an exempt
        // source.
        const bool exempt = (source->GetCategory() & kHeadShotSources) || hit.kind == kTelefragKind || swarmHit
            || (hit.kind == kPoisonKind && !particle);
        if (!exempt)
            return;
    }
    // Blasts are kept out of this branch. Two players with plates would otherwise throw the same
    // damage back and forth.
    if (m_empathyPlate && !empathyHit && source->IsAlive() && source != this) {
        // Half the hit is taken and the same half is sent back. A hit of 30 does 15, lowers a
        // plate of 40 to 25 and makes a blast of 15. The minimum of 1 ensures that int32_t(amount)
        // is not 0, so each reflected hit wears the plate down.
        amount *= 0.5f;
        if (amount < 1.0f)
            amount = 1.0f;
        m_powerUpLevels[kEmpathyPlateLevel] -= int32_t(amount);
        if (m_powerUpLevels[kEmpathyPlateLevel] <= 0) {
            m_powerUpLevels[kEmpathyPlateLevel] = 0;
            m_empathyPlate = 0;
        }
        if (MultiplayerHud* hud = HudOf(this))
            hud->ShowEmpathyPlate(m_powerUpLevels[kEmpathyPlateLevel]);
        if (level) {
            Actor* made = Level::CreateActorFromTypeFile(level, "EmpathyBlast", EmpathyBlast::kTypeFile);
            if (EmpathyBlast* blast = AsEmpathyBlast(made)) {
                const int32_t neck = source->GetType() ? source->GetType()->FindHotPoint("Neck") : -1;
                // The blast gets its target and damage before it enters the level. The neck index
                // is -1 when the source has no type.
                blast->Aim(this, source, neck, amount);
                Level::AddAndInitialiseActor(level, blast, nullptr);
            } else if (made) {
                // The type file yielded an actor of another class, which is of no use here and is
                // destroyed.
                made->Destroy();
            }
        }
    }
    hit.amount = amount;
    Player::TakeDamage(hit, notify);
    // The poisoned flag only starts the timer; from then on OnLifeTimer keeps the poisoning going.
    // A player already being poisoned does not have the running timer set back.
    if (IsPoisoned() && !m_poisonTimer.IsRunning()) {
        if (MultiplayerHud* hud = HudOf(this))
            hud->ShowPoisoning(true);
        m_poisonTimer.elapsed = 0.0f;
        m_poisonTimer.Start();
    }
    // Applies after the normal damage, so it kills even if the shield took the whole hit. It needs
    // an attacker; falls and other damage without a player behind it keep their normal effect.
    if ((match->advancedFlags & kOneHitKills) && attacker && !IsDead())
        SetHealth(0.0f, false, true);
    if (IsDead() && GetCurrentStateIdOrZero() != kDeadState) {
        if (attacker && attacker != this && attacker->IsAlive() && !attacker->IsDead()) {
            String text;
            MultiplayerMode::GetModeText(text, kDeathTexts, 4);
            String line = text;
            line.Append(" ");
            line.Append(GetPlayerName());
            attacker->GetMessageQueue().Add(level, line.CStr(), kMessageSeconds);
        }
        if (!attacker || attacker == this) {
            // A predator who dies without another player to blame gives up the role: the pickup
            // returns to the match and nobody is predator until it is taken again.
            if (PredatorMode* predator = PredatorMode::GetRunning()) {
                if (predator->GetPredator() == this) {
                    predator->RespawnPredatorPickup();
                    predator->SetPredator(nullptr);
                }
            }
            if (ScoreRecord* record = GetScoreRecord())
                record->kills -= 1;
        }
        if (attacker) {
            if (SameTeam(attacker, this) && match->IsTeamPlay()) {
                if (ScoreRecord* record = attacker->GetScoreRecord())
                    record->kills -= 1;
            } else if (attacker != this) {
                if (ScoreRecord* record = attacker->GetScoreRecord())
                    record->kills += 1;
            }
            // Kills made during rage do not count towards the next streak. This also keeps the
            // damage factor from being doubled twice, which the single halving in EndRage could
            // not undo.
            if ((match->options & kRageOption) && !attacker->m_rage) {
                attacker->m_killStreak += 1;
                if (attacker->m_killStreak == kRageStreak) {
                    attacker->m_rageTimer.elapsed = 0.0f;
                    attacker->m_rageTimer.Start();
                    attacker->SetDamageFactor(attacker->GetDamageFactor() * 2.0f);
                    attacker->m_rage = 1;
                    attacker->PlayEquipmentSound(kEnterRageSound);
                    attacker->PlayEquipmentSound(kRageLoopSound);
                    if (MultiplayerHud* hud = HudOf(attacker))
                        hud->ShowRage(true);
                }
            }
        }
        Die(attacker, zone, hit);
        return;
    }
    if (!IsDead()) {
        PlayerViewCamera* camera = GetViewCamera();
        if (camera && hit.kind != kPoisonKind && !m_deathCameraSuppressed)
            camera->StartShake(RandomInt(1, 4), 0.25f, 5.0f);
        // Flying players get the camera shake but have no flinch or damaged state.
        if (GetPlayerType() == kFlying)
            return;
        const ModeTableRow* row = FindModeById(GetCurrentStateIdOrZero());
        const uint32_t flags = row ? row->flags : 0;
        // A particle hit outside an idle state flinches. Other hits use the damaged state, except
        // in water, during the leap to shore or while a guided device is in use, where changing
        // state would break off what the player is doing.
        if (particle && !(flags & kStateIdle) && !IsCompy() && !IsRaptor()) {
            StartFlinch(particle);
        } else if (!(flags & (kStateUnderwater | kStateOnWaterSurface)) && GetCurrentStateIdOrZero() != kLeapToShore
                   && GetCurrentStateIdOrZero() != kUsingGuidedDevice) {
            SetMode0(kDamagedState);
        }
        SetPoisoned(false);
    }
}

void DMPlayer::OnLifeTimer(Countdown& countdown)
{
    switch (countdown.tag) {
    case kPoisonTimer: {
        DamageInfo tick(kPoisonTickDamage, kPoisonKind);
        // The poisoner may be gone by now. The source is then null and the tick takes the path for
        // damage without a source.
        tick.source = m_poisoner.Get();
        TakeDamage(tick, true);
        m_poisonTimer.elapsed = 0.0f;
        // The tick itself may have killed the player; a timer restarted then would run on into the
        // death.
        if (!IsDead())
            m_poisonTimer.Start();
        m_poisonAccumulator += kPoisonStep;
        // Reached on the tenth tick, as 10 * 3 = 30. The accumulator goes back to 0 so that the
        // next poisoning runs its full length.
        if (m_poisonAccumulator >= kPoisonEnd) {
            m_poisonTimer.Stop();
            if (MultiplayerHud* hud = HudOf(this))
                hud->ShowPoisoning(false);
            PlayEquipmentSound(kPoisonRecoverSound);
            m_poisonAccumulator = 0.0f;
        } else {
            PlayEquipmentSound(kPoisonDamageSound);
        }
        break;
    }
    case kRageTimer:
        if (m_rage)
            EndRage();
        break;
    case kHelmetTimer:
    case kRegenerationTimer:
    case kCloakTimer:
        OnPowerUpTimer(countdown);
        break;
    case kFlinchTimer:
        // A raptor keeps flinching enabled when the timer runs out; for other players it is
        // switched off.
        if (!IsRaptor())
            m_flinchEnabled = false;
        m_flinchTimer.elapsed = 0.0f;
        break;
    default:
        break;
    }
}

void DMPlayer::EndRage()
{
    // Undoes the doubling from TakeDamage. Call this only while m_rage is set, as the timer does,
    // or the factor drops below its normal value.
    SetDamageFactor(GetDamageFactor() * 0.5f);
    m_killStreak = 0;
    m_rage = 0;
    StopEquipmentSound(kRageLoopSound);
    PlayEquipmentSound(kRageEndSound);
    if (MultiplayerHud* hud = HudOf(this))
        hud->ShowRage(false);
}

// Turns the living player into a hidden, held one: picks explosion or corpse, hides body and
// weapon, points the camera at the corpse and starts the wait for respawning. RespawnAt reverses
// these steps, so a change to one usually needs its counterpart in the other.
void DMPlayer::Die(DMPlayer* killer, int32_t zone, const DamageInfo& damage)
{
    // May be null, in which case the player still dies fully and only the notices to the match are
    // left out.
    MultiplayerMode* match = RunningMatch();
    RocketLauncher* launcher = AsRocketLauncher(damage.source);
    const bool swarmHit = launcher && launcher->m_loadedMode == RocketLauncher::kSwarm;
    KavanGame* game = KavanGame::Get();
    const bool option4 = game && game->IsOption4On();
    // The health is read after the damage was applied.
    const bool explode = GetHealth() - damage.amount <= kExplodeAt && !swarmHit && !m_implode && option4;
    if (explode) {
        SetMode0(kExplodeState);
        // Done here because the explosion bypasses DeathEnter, which drops the accessories in an
        // ordinary death.
        DropAccessories();
    } else {
        SetMode0(kDeathState);
    }
    m_deadFlag = 1;
    const bool flying = GetPlayerType() == kFlying;
    DeadPlayer* corpse = nullptr;
    // After an explosion or for a flying player there is no corpse, so corpse stays null and the
    // camera below follows the player instead.
    if (!explode && !flying) {
        corpse = AsDeadPlayer(CreateCorpse());
        if (corpse) {
            corpse->Reset();
            corpse->TurnOn();
            corpse->SetPosition(position);
            corpse->SetRotationEuler(GetEulerAngles());
            // A hit to the chest leaves the body whole. Any other zone is handed on, including
            // kNoZone when no part was identified.
            if (zone != kChestZone)
                corpse->RemoveBodyPart(zone);
            int32_t corpseState = DeadPlayer::kDie;
            // The first cause that fits decides: poison, implosion, drowning, then swarm. Poison
            // takes its branch even with option 4 off, and the corpse then dies the plain way.
            if (IsPoisoned()) {
                if (option4) {
                    corpseState = DeadPlayer::kPoisonDeath;
                    PlayEquipmentSound(kPoisonDeathSound);
                }
                SetPoisoned(false);
                m_poisonTimer.Stop();
            } else if (m_implode) {
                // Not every corpse type has this animation; without it the corpse falls back to
                // kDie.
                if (corpse->FindModeAnimation(DeadPlayer::kImplodingDeath)) {
                    corpseState = DeadPlayer::kImplodingDeath;
                    corpse->m_implosionCentre = m_implodePoint;
                }
            } else if (IsInWater()) {
                corpseState = DeadPlayer::kDrowningDeath;
            } else if (swarmHit && option4) {
                corpseState = DeadPlayer::kSwarmBoreDeath;
            }
            corpse->SetMode0(corpseState);
        }
    }
    Reset();
    SetVisible(false);
    SetCollidable(false);
    if (flying) {
        SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
        SetBodyHidden(true);
        if (m_lockOnDisplay)
            m_lockOnDisplay->HideMiniLocks();
        SetReticlesVisible(false);
    }
    if (Weapon* weapon = m_inventory.GetWeaponActor()) {
        weapon->SetVisible(false);
        weapon->SetReady(false);
    }
    SetWeaponModelShown(false);
    if (!IsRaptor())
        m_inventory.Select(1, 0);
    if (PlayerViewCamera* camera = GetViewCamera()) {
        FollowCamera* follow = new (std::nothrow) FollowCamera();
        // The old attractors go first, so that nothing competes with the follow camera set as
        // override below. RespawnAt removes attractors again to give the view back to the player.
        camera->RemoveAttractors();
        if (follow) {
            if (corpse) {
                const int32_t mouth = corpse->GetType() ? corpse->GetType()->FindHotPoint("Mouth") : -1;
                follow->Follow(corpse, mouth);
                corpse->SetCameraLink(follow);
            } else {
                follow->Follow(this, -1);
            }
            follow->SetCamera(camera);
            camera->SetOverrideAttractor(follow);
            if (level)
                Level::AddAndInitialiseActor(level, follow, nullptr);
        }
    }
    m_respawnWait.elapsed = 0.0f;
    m_respawnWait.Start();
    if (MultiplayerHud* hud = HudOf(this))
        hud->SetDeathHelmetState(0);
    if (killer && RandomInt(0, 3) == 0)
        killer->PlayEquipmentSound(kTauntSound);
    if (PlayerViewCamera* camera = GetViewCamera())
        ClearTextPopups(camera->GetViewPosition());
    GetMessageQueue().Clear();
    Hold(-1.0f);
    if (match) {
        match->OnPlayerKilled(this, killer);
        // A telefrag whose source is a volume of the level, and not a player, is reported to the
        // match as a special kill as well.
        if (damage.kind == kTelefragKind && damage.source && (damage.source->GetCategory() & kVolumeCategory))
            match->OnSpecialKill(this);
    }
    StartRumble(m_padIndex, 0, 0.0f, 0.0f);
    SetPoisoned(false);
}

// Gives back a corpse ready for use, or null. A corpse that is switched off is used again; one
// still on is told to delete itself when it has finished and a new one takes its place, so an
// earlier body is not pulled away while it is still seen.
Actor* DMPlayer::CreateCorpse()
{
    DeadPlayer* current = AsDeadPlayer(m_corpse.Get());
    if (current && current->on) {
        current->m_deleteWhenFinished = 1;
        m_corpse.Clear();
        current = nullptr;
    }
    if (current)
        return current;
    if (!level)
        return nullptr;
    Actor* made = Level::CreateActorFromTypeFile(level, "DeadPlayer", m_corpseActorType.CStr());
    DeadPlayer* corpse = AsDeadPlayer(made);
    if (!corpse) {
        // Handed to the level, which deletes it with its queue (a type of the
        // wrong class may be a player that would stay in the players' list).
        if (made) {
            level->AddActor(made, nullptr);
            made->Destroy();
        }
        LogPrintf("Multiplayer: '%s' makes no corpse from '%s'.\n", GetPlayerName(), m_corpseActorType.CStr());
        return nullptr;
    }
    m_corpse.Set(corpse);
    MultiplayerMode* match = MultiplayerMode::GetRunning();
    if (GetTeam() && match && match->IsTeamPlay()) {
        // The team's mesh replaces the default before the corpse is initialised. An empty mesh
        // name leaves the one from the type file.
        const String& mesh = GetTeam()->GetSide() == Team::kGreen ? m_greenTeamMesh : m_yellowTeamMesh;
        if (!mesh.IsEmpty())
            corpse->LoadMesh(mesh.CStr(), false);
    }
    if (!(corpse->behaviourFlags & kBehaviourInitialised)) {
        level->AddActor(corpse, nullptr);
        corpse->Initialise();
    }
    return corpse;
}

void DMPlayer::DeathEnter()
{
    SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    DropAccessories();
}

void DMPlayer::DeathUpdate(float)
{
    SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    // The death state lasts until its first update and then passes on to the dead state.
    SetMode0(kDeadState);
}

void DMPlayer::ShowDeathMessage()
{
    // Gravity is off so that the small upward velocity below lets the hidden player drift up
    // slowly. DeadExit turns gravity on again.
    stateFlags &= ~kStateGravity;
    if (PlayerViewCamera* camera = GetViewCamera())
    {
        camera->AddLookAtTarget(position, 1.0f, 3);
        camera->AddPositionTarget(position + Vec3 {0.0f, 4.0f, 0.0f}, 1.0f, 3);
    }
    SetVelocity(Vec3 {0.0f, 0.5f, 0.0f});
    // The texts are loaded once and kept for later deaths. They are entries 1 to 3 of the file;
    // entry 4 is the attacker's message in TakeDamage.
    if (m_deathTexts[0].IsEmpty() || m_deathTexts[1].IsEmpty() || m_deathTexts[2].IsEmpty()) {
        for (int32_t i = 0; i < 3; ++i)
            MultiplayerMode::GetModeText(m_deathTexts[i], kDeathTexts, i + 1);
    }
    BuildDeathPanel();
    m_blinkTimer = 0.0f;
}

void DMPlayer::BuildDeathPanel()
{
    if (Actor* old = m_deathPanel.Get())
        old->Destroy();
    m_deathPanel.Clear();
    if (!level)
        return;
    const float screenWidth = float(ScreenDraw::ScreenWidth());
    const float screenHeight = float(ScreenDraw::ScreenHeight());
    float left = 0.0f, top = 0.0f, right = screenWidth, bottom = screenHeight;
    // The panel belongs inside this player's own viewport, which in split screen is only part of
    // the screen. Without a camera the whole screen is used.
    if (Camera* camera = GetCamera()) {
        int32_t l = 0, t = 0, r = 0, b = 0;
        camera->GetView()->GetViewport(&l, &t, &r, &b);
        left = float(l);
        top = float(t);
        right = float(r);
        bottom = float(b);
    }
    // The margins are a share of the whole screen, not of the viewport. On a 640 wide screen with
    // a full-width viewport the panel runs from 48 to 592, a relative width of 544 / 640 = 0.85.
    left += kPanelMargin * screenWidth;
    right -= kPanelMargin * screenWidth;
    top += kPanelMargin * screenHeight;
    bottom -= kPanelMargin * screenHeight;
    Widget* panel = new (std::nothrow) Widget(0, "");
    if (!panel)
        return;
    panel->flags |= Widget::kExplicitX | Widget::kExplicitY;
    panel->positionX = left;
    panel->positionY = top;
    panel->relativeWidth = screenWidth > 0.0f ? (right - left) / screenWidth : 0.0f;
    panel->relativeHeight = screenHeight > 0.0f ? (bottom - top) / screenHeight : 0.0f;
    Widget* first = new (std::nothrow) Widget(Widget::kAfterPreviousY, m_deathTexts[0].CStr());
    Widget* second = new (std::nothrow) Widget(Widget::kAfterPreviousY, m_deathTexts[1].CStr());
    Widget* trigger = new (std::nothrow) Widget(Widget::kAfterPreviousY, "");
    Widget* third = new (std::nothrow) Widget(Widget::kAfterPreviousY, m_deathTexts[2].CStr());
    if (first)
        first->fontScaleX = first->fontScaleY = 0.65f;
    if (second)
        second->fontScaleX = second->fontScaleY = 0.5f;
    if (trigger) {
        trigger->picturePath = kTriggerPicture;
        // As wide as the texts' rows, so that the centred picture sits under
        // "Press" and not at the panel's left edge; about its texture's height.
        trigger->relativeHeight = 0.1f;
    }
    if (third)
        third->fontScaleX = third->fontScaleY = 0.5f;
    Level::AddAndInitialiseActor(level, panel, nullptr);
    // The order of this list is the order of the rows, each being placed after the previous one;
    // the trigger picture comes between the second and third text.
    for (Widget* part : {first, second, trigger, third}) {
        if (part) {
            part->horizontalAlignment = Widget::kAlignCentre;
            panel->AddChild(part);
        }
    }
    panel->SetVisible(m_deathPanelVisible != 0);
    m_deathPanel.Set(panel);
    // These three are kept because DeadUpdate blinks them. The first text stays lit and needs no
    // handle.
    m_deathTrigger.Set(trigger);
    m_deathText2.Set(second);
    m_deathText3.Set(third);
}

void DMPlayer::DeadUpdate(float dt)
{
    m_blinkTimer += dt;
    Actor* panel = m_deathPanel.Get();
    if (!panel)
        return;
    if (!m_deathPanelVisible) {
        panel->SetVisible(false);
        return;
    }
    panel->SetVisible(true);
    if (m_blinkTimer >= kBlinkSeconds) {
        Actor* trigger = m_deathTrigger.Get();
        // All three follow the trigger's visibility and so stay in step. Without a trigger picture
        // there is no state to flip, and the texts simply stay shown.
        const bool shown = trigger ? !trigger->IsVisible() : true;
        for (Actor* part : {trigger, m_deathText2.Get(), m_deathText3.Get()})
            if (part)
                part->SetVisible(shown);
        m_blinkTimer = 0.0f;
    }
}

void DMPlayer::DeadExit()
{
    stateFlags |= kStateGravity;
    if (Actor* panel = m_deathPanel.Get())
        panel->Destroy();
    m_deathPanel.Clear();
    m_deathTrigger.Clear();
    m_deathText2.Clear();
    m_deathText3.Clear();
    m_blinkTimer = 0.0f;
}

void DMPlayer::Respawn(Level* where)
{
    MultiplayerMode* match = MultiplayerMode::GetRunning();
    SpawnChooser* chooser = match ? match->GetSpawnChooser() : nullptr;
    // The current place is the fallback: if there is no chooser, or it finds nothing, the player
    // comes back where it died.
    Vec3 point = position;
    Vec3 facing = GetEulerAngles();
    if (!chooser || !chooser->ChooseSpawnPoint(this, &point, &facing))
        LogPrintf("Multiplayer: no spawn point for '%s'; it respawns where it is.\n", GetPlayerName());
    // Puts the player's lowest point 1 unit above the spawn point, so that the ray in SnapToGround
    // starts above the floor. With a groundOffset of -0.9 and scale 1 the origin is raised by 1.9.
    point.y += 1.0f - groundOffset * scale.y;
    if (PlayerViewCamera* camera = GetViewCamera())
        camera->StartShake(0, 0.0f, 0.0f);
    RespawnAt(point, facing, where);
}

void DMPlayer::RespawnAt(const Vec3& at, const Vec3& rotation, Level* where)
{
    SetPosition(at);
    SetRotationEuler(rotation);
    // A player not yet initialised joins the level here. This must come before the state changes
    // and the arsenal below, which need an initialised player.
    if (where && !(behaviourFlags & kBehaviourInitialised)) {
        where->AddActor(this, nullptr);
        Initialise();
    }
    const bool flying = GetPlayerType() == kFlying;
    if (flying) {
        SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
        SetMode0(kPteranadonSetup);
        SetBodyHidden(false);
        m_stunTimer = m_properties.ptWostn;
        SetReticlesVisible(true);
    } else {
        SetMode0(0);
        SetMode0(kRespawnState);
        m_stunTimer = 0.0f;
    }
    SetVisible(true);
    SetWeaponModelShown(true);
    SetHealth(GetMaxHealth(), false, false);
    SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    m_implode = 0;
    // Must come before the weapon actor is fetched below, because it selects weapon 1 and so
    // decides which actor that is.
    GiveArsenal();
    if (!flying && !IsCompy() && !IsRaptor()) {
        if (Weapon* weapon = m_inventory.GetWeaponActor()) {
            weapon->SetVisible(true);
            weapon->GoEnter();
        }
    }
    SetCollidable(true);
    m_deadFlag = 0;
    m_respawnWait.Stop();
    if (PlayerViewCamera* camera = GetViewCamera())
        camera->RemoveAttractors();
    SpawnEffect(flying ? kFlyingRespawnEffect : kRespawnEffect, 0, false, false, false, false,
        Vec3 {0.0f, 0.0f, 0.0f}, Vec3 {0.0f, 0.0f, 0.0f}, -1, nullptr);
    if (Actor* flash = m_screenFlash.Get())
        static_cast<ScreenFlash*>(flash)->StartFadeOut(0.0f);
    m_screenFlash.Clear();
    Release();
    // Comes last, once the position is set and the player is in a level; SnapToGround does nothing
    // without one.
    SnapToGround();
}

void DMPlayer::RespawnStateEnter()
{
    if (HasWeaponModel()) {
        SetWeaponModelShown(false);
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->SetReady(false);
    }
    // Forgets a weapon change that was under way at death, so that it is not resumed with an
    // inventory that has since been emptied.
    m_inventory.m_stowedIndex = -1;
    m_inventory.m_switchMode = 0;
    ReattachAccessories();
}

void DMPlayer::RespawnStateExit()
{
    Weapon* weapon = m_inventory.GetWeaponActor();
    // A raptor fights without weapons, so its weapon actor stays hidden and is not made ready.
    if (IsRaptor()) {
        if (weapon)
            weapon->SetVisible(false);
        return;
    }
    SetWeaponModelShown(true);
    if (weapon)
        weapon->SetReady(true);
}

void DMPlayer::ClearAllAmmo()
{
    for (int32_t type = 1; type <= 14; ++type) {
        const int32_t index = m_inventory.FindEntry(type, 0);
        WeaponEntry* entry = m_inventory.GetEntry(index);
        if (!entry)
            continue;
        // Clearing this matters as much as the ammunition: GiveWeapon adds to an enabled entry but
        // sets the amount on a disabled one. Left enabled, weapons would also survive into the
        // next life.
        entry->enabled = 0;
        for (int32_t mode = 0; mode < 3; ++mode)
            entry->ammo[mode] = 0;
    }
}

void DMPlayer::GiveArsenal()
{
    // Runs before the compy and raptor check, so these two end up with no ammunition at all.
    ClearAllAmmo();
    if (IsCompy() || IsRaptor())
        return;
    GiveWeapon(1, 1);
    m_inventory.Select(1, 0);
    m_inventory.CompleteSwitch();
    m_speedFactor = 1.1f;
    MultiplayerMode* match = MultiplayerMode::GetRunning();
    const uint32_t mask = match ? match->arsenalMask : 0;
    // Weapon 1 is given in any case; the mask adds the rest. A mask of 0x6 gives types 2 and 14
    // with 10 rounds each, and without a match the mask is 0.
    for (const ArsenalRow& row : kArsenal)
        if (mask & row.bit)
            GiveWeapon(row.type, row.ammo);
    if (mask & kInfiniteAmmo)
        m_settings.infiniteAmmo = 1;
}

// Returns 1 when the weapon was given or topped up, 0 when the player cannot carry it or the
// inventory made no entry.
int32_t DMPlayer::GiveWeapon(int32_t type, int32_t ammo)
{
    if (GetPlayerType() == kFlying || IsRaptor())
        return 0;
    WeaponEntry* entry = m_inventory.GetEntry(m_inventory.FindEntry(type, 0));
    if (entry && entry->enabled) {
        m_inventory.AddAmmo(ammo, type, 0);
        return 1;
    }
    // The inventory keeps an entry only for the types it was given.
    if (!entry)
        m_inventory.AddEntry(type, 0);
    for (int32_t mode : {2, 1, 0})
        m_inventory.EnableMode(type, mode);
    // Looked up afresh, because the entry may have been created just above and the earlier pointer
    // was null or may be out of date.
    entry = m_inventory.GetEntry(m_inventory.FindEntry(type, 0));
    if (!entry)
        return 0;
    entry->enabled = 1;
    m_inventory.SetAmmo(ammo, type, 0);
    return 1;
}

void DMPlayer::SetWeaponModelShown(bool shown)
{
    if (Actor* model = GetWeaponModel())
        model->SetVisible(shown);
}

void DMPlayer::DropWeaponModel()
{
    RemoveWeaponModel();
}

// Call it with the point where this player arrives. Everyone else within 2 units takes 1000 damage
// with this player as source, so the kills are credited here. The hits go through TakeDamage like
// any other: teammates are spared in team play without friendly fire, and the head-shot option
// lets them through.
void DMPlayer::TelefragAt(const Vec3& point)
{
    for (DMPlayer* other = FindMPPlayerInLevel(level); other; other = FindNextMPPlayerInLevel(other, level)) {
        if (other == this || other->DistanceSquaredTo(point) > kTelefragReach * kTelefragReach)
            continue;
        DamageInfo hit(kTelefragDamage, kTelefragKind);
        hit.source = this;
        other->TakeDamage(hit, true);
    }
    SnapToGround();
}

void DMPlayer::SnapToGround()
{
    if (!level)
        return;
    ContactRecord contact;
    // Looks 10 units straight down. If nothing is found, as over a deep drop, the player stays
    // where it is.
    if (!level->CastRay(&contact, this, kGroundMask, position, Vec3 {0.0f, -kSnapDepth, 0.0f}, 1.0f))
        return;
    Vec3 at = contact.GetPoint();
    // groundOffset is the scaled distance from origin to lowest point. With ground at 5, an offset
    // of -0.9 and scale 1, the origin is set to 5 + 0.2 + 0.9 = 6.1.
    at.y += kSnapClearance - groundOffset * scale.y;
    SetPosition(at);
}
