/*
 * Runs the bag-tag match around two references, the carrier and the bag. While both resolve, each
 * update moves the bag onto the carrier and feeds the time step to the carrier's record, which may
 * finish the match from inside that call. A dead carrier or a special kill goes through
 * ReleaseCarrier, while the end of a match clears the references itself.
 */
#include "Game/Shell/Rules/Modes/BagTagMode.h"

#include <new>

#include "Game/Actors/Multiplayer/BagActor.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/BagHolder.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

BagHolder* HolderOf(DMPlayer* player)
{
    return player ? AsBagHolder(player->GetScoreRecord()) : nullptr;
}

} // namespace

BagTagMode::BagTagMode()
{
    modeBit = kBagTag;
}

BagTagMode::~BagTagMode()
{
    carrier.Clear();
    bag.Clear();
}

BagTagMode* BagTagMode::GetRunning()
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    return mode && (mode->GetModeBit() & kBagTag) ? static_cast<BagTagMode*>(mode) : nullptr;
}

DMPlayer* BagTagMode::GetCarrier() const
{
    return AsDMPlayer(carrier.Get());
}

BagActor* BagTagMode::GetBag() const
{
    return AsBagActor(bag.Get());
}

void BagTagMode::SetBag(BagActor* newBag)
{
    bag.Set(newBag);
}

void BagTagMode::OnBagPickedUp(DMPlayer* player)
{
    if (player) {
        String text;
        GetModeText(text, kTextTable, 1);
        player->GetMessageQueue().Add(level, text.CStr(), kMessageSeconds);
    }
    // A null player skips the message but still reaches this line, which leaves the bag without a
    // carrier.
    carrier.Set(player);
}

void BagTagMode::ReleaseCarrier()
{
    // The carrier is fetched before the reference is cleared below, because its clocks and HUD
    // icon still have to be switched off.
    DMPlayer* holder = GetCarrier();
    if (BagHolder* record = HolderOf(holder))
        record->StopTimers();
    if (holder)
        if (MultiplayerHud* hud = AsMultiplayerHud(holder->GetHud()))
            hud->ShowBagTag(false);
    carrier.Clear();
    if (BagActor* held = GetBag())
        held->SetCollidable(true);
}

void BagTagMode::Update(float dt)
{
    ClassicDeathmatchMode::Update(dt);
    DMPlayer* holder = GetCarrier();
    BagActor* held = GetBag();
    if (!holder || !held)
        return;
    // The bag sits at the type's carry point when it has one, with the position taken from the
    // matrix's fourth row. Otherwise it floats kCarryHeight above the player's position: at y 10
    // it hangs at 12.5.
    const int32_t hotPoint = holder->type ? holder->type->FindHotPoint(kCarryPoint) : -1;
    if (hotPoint >= 0) {
        Matrix at;
        holder->GetHotPointMatrix(hotPoint, at);
        held->SetPosition(Vec3 {at.m[3][0], at.m[3][1], at.m[3][2]});
    } else {
        held->SetPosition(Vec3 {holder->position.x, holder->position.y + kCarryHeight, holder->position.z});
    }
    Vec3 angles;
    holder->GetRotationEuler(angles);
    held->SetRotationEuler(angles);
    if (!holder->health || holder->health->health <= 0.0f) {
        held->ResetBag();
        ReleaseCarrier();
        return;
    }
    // Stays last: reaching the limit in here calls FinishMatch, which clears both references while
    // holder and held are still in use as locals.
    if (BagHolder* record = HolderOf(holder))
        record->Update(dt);
}

void BagTagMode::RestartMatch()
{
    // Fresh holders start the carrying times from zero and give HolderOf a record of the kind it
    // accepts.
    for (DMPlayer* player : PlayersOf(g_game ? g_game->GetTopLevel() : nullptr))
        player->SetScoreRecord(new (std::nothrow) BagHolder);
    // A limit of 5 minutes becomes 300 seconds; without the flag, a second restart would make it
    // 18000.
    if (!limitInSeconds) {
        scoreLimit *= 60;
        limitInSeconds = true;
    }
    MultiplayerMode::RestartMatch();
}

void BagTagMode::OnSpecialKill(DMPlayer* player)
{
    if (!player || player != GetCarrier())
        return;
    if (BagActor* held = GetBag())
        held->RespawnBag();
    ReleaseCarrier();
}

void BagTagMode::FinishMatch()
{
    // Stopping the clocks zeroes the current carry but keeps the totals and scores for the
    // scoreboard.
    for (DMPlayer* player : PlayersOf())
        if (BagHolder* record = HolderOf(player))
            record->StopTimers();
    carrier.Clear();
    bag.Clear();
    // The bag is forgotten, so the end keeps it: the deathmatch end screen.
    EndOfMatch();
}

void BagTagMode::EndOfMatch()
{
    // The bag is destroyed when the end comes with the reference still set; after FinishMatch the
    // lookup gives null and the actor stays.
    if (BagActor* held = GetBag())
        held->Destroy();
    bag.Clear();
    ClassicDeathmatchMode::EndOfMatch();
}
