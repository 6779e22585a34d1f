#include "Game/Actors/Multiplayer/BagActor.h"

#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/BagHolder.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Engine/Core/Data/PropertyReader.h"

const ClassInfo BagActor::s_classInfo = {&GameActor::s_classInfo};

BagActor::BagActor(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile)
{
}

bool BagActor::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("PickupSound")) {
        String text;
        return reader.GetString(text) && pickupSound.Parse(text.CStr());
    }
    return GameActor::ReadProperty(reader);
}

void BagActor::Initialise()
{
    GameActor::Initialise();
    if (BagTagMode* mode = BagTagMode::GetRunning())
        mode->SetBag(this);
    freeTimer.Start();
}

void BagActor::Update(float dt)
{
    freeTimer.Advance(dt);
    GameActor::Update(dt);
}

DMPlayer* BagActor::GetHolder() const
{
    return AsDMPlayer(holder.Get());
}

bool BagActor::OnTouched(Actor* other, ContactRecord* contact)
{
    BagTagMode* mode = BagTagMode::GetRunning();
    // A steered device is no player: only multiplayer players take the bag.
    DMPlayer* player = AsDMPlayer(other);
    if (mode && player && !GetHolder() && !mode->GetCarrier()) {
        mode->OnBagPickedUp(player);
        holder.Set(player);
        if (BagHolder* record = AsBagHolder(player->GetScoreRecord()))
            record->StartTimers();
        if (MultiplayerHud* hud = AsMultiplayerHud(player->GetHud()))
            hud->ShowBagTag(true);
        freeTimer.Stop();
        PlaySound(pickupSound, 0);
        SetCollidable(false);
    }
    return GameActor::OnTouched(other, contact);
}

void BagActor::ResetBag()
{
    holder.Clear();
    freeTimer.Stop();
    freeTimer.elapsed = 0.0f;
    freeTimer.Start();
}

void BagActor::RespawnBag()
{
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    SpawnEffect(kRespawnEffect, 0, false, false, false, false, zero, zero, -1, nullptr);
    ResetBag();
    SetPosition(startPosition);
}
