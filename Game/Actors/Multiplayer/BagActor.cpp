/*
 * Runs the bag of bag tag from pick-up to drop to return. A touch by a multiplayer player hands
 * the bag to the running mode, stores the holder, stops the return countdown and turns collision
 * off; ResetBag clears the holder and starts the countdown, whose expiry leads through
 * OnCountdownExpired to RespawnBag. The mode's carrier, not the holder field, decides whether the
 * bag can be taken and which view leaves it out.
 */
#include "Game/Actors/Multiplayer/BagActor.h"

#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/BagHolder.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo BagActor::s_classInfo = {&GameActor::s_classInfo};

namespace {

const ModeTableRow kStates[] = {
    {BagActor::kIdle1, "Idle1", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {BagActor::kIdle2, "Idle2", nullptr, nullptr, nullptr, 100, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain kStateChain = {kStates, nullptr};

} // namespace

BagActor::BagActor(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile)
{
    // The bag is its own listener, so an expiry during the Advance in Update comes back to
    // OnCountdownExpired. The countdown is not started here; ResetBag does that at a drop.
    returnTimer.listener = this;
    returnTimer.duration = kReturnSeconds;
    returnTimer.tag = 0;
}

const ModeTableRow* BagActor::GetModeTable()
{
    return kStates;
}

const ModeTableChain* BagActor::GetModeTableChain()
{
    return &kStateChain;
}

bool BagActor::ReadProperty(PropertyReader& reader)
{
    struct Key {
        const char* name;
        SoundRef* sound;
    };
    const Key keys[] = {{"PickupSound", &pickupSound}, {"DroppedSound", &droppedSound}, {"RespawnSound", &respawnSound}};
    for (const Key& key : keys) {
        if (!reader.IsKey(key.name))
            continue;
        String text;
        if (reader.GetString(text) && key.sound->Parse(text.CStr()))
            return true;
        // A sound text that does not parse is offered to the actor's keys.
        break;
    }
    return GameActor::ReadProperty(reader);
}

void BagActor::Initialise()
{
    GameActor::Initialise();
    if (BagTagMode* mode = BagTagMode::GetRunning())
        mode->SetBag(this);
    else
        Destroy();
    SetMode0(kIdle1);
}

void BagActor::Update(float dt)
{
    returnTimer.Advance(dt);
    GameActor::Update(dt);
    if (PhysicsBody* body = GetPhysicsBody()) {
        // Only the fall survives: a velocity of (3, -2, 1) becomes (0, -2, 0) and (0, 4, 0)
        // becomes zero. This follows the actor's own update, so speed gained there is cut as well.
        body->velocity.x = 0.0f;
        body->velocity.z = 0.0f;
        if (body->velocity.y > 0.0f)
            body->velocity.y = 0.0f;
    }
}

void BagActor::Draw()
{
    // The holder does not see the bag it carries.
    BagTagMode* mode = BagTagMode::GetRunning();
    DMPlayer* carrier = mode ? mode->GetCarrier() : nullptr;
    // Skips the bag just in the view whose camera is the carrier's; other views still draw it, and
    // so does this one when there is no carrier.
    if (carrier && level && carrier->GetViewCamera() && level->currentCamera == carrier->GetViewCamera())
        return;
    GameActor::Draw();
}

DMPlayer* BagActor::GetHolder() const
{
    return AsDMPlayer(holder.Get());
}

bool BagActor::OnTouched(Actor* other, ContactRecord* contact)
{
    BagTagMode* mode = BagTagMode::GetRunning();
    if (other && (other->category & kCategoryPlayer) && mode) {
        // A guided device that has the player bit is turned away before the base class sees the
        // touch. Every other touch goes on to GameActor::OnTouched, whether the bag was taken or
        // not.
        if (KindCast<GuidedDeviceObject>(other))
            return false;
        // Only a multiplayer player takes the bag (the player bit alone is
        // set by a plain player too, and by data).
        DMPlayer* player = AsDMPlayer(other);
        if (player && !mode->GetCarrier()) {
            mode->OnBagPickedUp(player);
            holder.Set(player);
            if (BagHolder* record = AsBagHolder(player->GetScoreRecord()))
                record->StartTimers();
            if (MultiplayerHud* hud = AsMultiplayerHud(player->GetHud()))
                hud->ShowBagTag(true);
            returnTimer.Stop();
            PlayAtBag(pickupSound);
            SetCollidable(false);
        }
    }
    return GameActor::OnTouched(other, contact);
}

void BagActor::PlayAtBag(const SoundRef& sound)
{
    if (PlaySound(sound, 0) && sounds)
        sounds->StartByRef(sound);
}

void BagActor::SpawnTeleportEffect()
{
    ParticleServices* service = GetWorldServices().particles;
    if (!service || !level)
        return;
    EffectSpawnRequest request;
    request.matrix.SetIdentity();
    request.matrix.AddTranslation(position);
    request.position = position;
    request.worldSpace = true;
    service->SpawnEffect(level, kRespawnEffect, request);
}

void BagActor::ResetBag()
{
    holder.Clear();
    PlayAtBag(droppedSound);
    // Zeroed before the start, so each drop counts the full 30 seconds and GetFreeTime begins at
    // 0.
    returnTimer.elapsed = 0.0f;
    returnTimer.Start();
}

void BagActor::RespawnBag()
{
    holder.Clear();
    // The effect is placed at the position held at the call, so this one marks where the bag lay
    // and the one after SetPosition marks its start.
    SpawnTeleportEffect();
    PlayAtBag(respawnSound);
    SetPosition(startPosition);
    SpawnTeleportEffect();
    PlayAtBag(respawnSound);
}

void BagActor::OnCountdownExpired(Countdown&)
{
    RespawnBag();
}
