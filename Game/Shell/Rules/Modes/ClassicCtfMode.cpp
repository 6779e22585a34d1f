/*
 * Runs team flag matches: a restart gives the players capture records and places the torches and
 * stands, after which touches, drops and kills drive the match through the event methods. Each
 * event ends in Score, which raises a counter and adds points where there is a record for them,
 * tests the limit and announces the step. Points feed the players' scores, while the limit looks
 * at captures alone. The kill handler weighs the teams and the state of the killer's own flag to
 * choose between a penalty, a bonus event and a plain point.
 */
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"

#include <new>
#include <vector>

#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/AI/Level/SpawnPoint.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/Rules/Modes/CtfScoreRecord.h"
#include "Game/Shell/Rules/Modes/CtfTeam.h"
#include "Game/Shell/Rules/Modes/Flag.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

ClassicCtfMode::ClassicCtfMode()
{
    // Comes before the bit is set but after the base constructor, whose options it replaces; the
    // team play bit also swaps in the TeamSpawnChooser.
    SetOptions(kCtfOptions);
    modeBit = kCaptureTheFlag;
}

ClassicCtfMode* ClassicCtfMode::GetRunning()
{
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    // Either bit is enough for the cast, so a mode that sets one of them has to derive from this
    // class.
    return mode && (mode->GetModeBit() & (kCaptureTheFlag | kSingleFlag)) ? static_cast<ClassicCtfMode*>(mode)
                                                                           : nullptr;
}

// A player without a team counts as yellow here, so the result can be used to pick a flag.
int32_t ClassicCtfMode::SideOf(DMPlayer* player)
{
    Team* team = player ? player->GetTeam() : nullptr;
    return team ? team->GetSide() : Team::kYellow;
}

Flag* ClassicCtfMode::GetFlag(int32_t side)
{
    return side != 0 ? flags[1] : flags[0];
}

void ClassicCtfMode::AssignTeam(DMPlayer* player)
{
    // A player who already has a team is left alone, which keeps a second call from adding him to
    // a member list again.
    if (!player || player->GetTeam())
        return;
    CtfTeam* yellow = CtfTeam::Get(Team::kYellow);
    CtfTeam* green = CtfTeam::Get(Team::kGreen);
    if (!yellow || !green)
        return;
    // Yellow needs strictly fewer members, so a tie goes to green: 2 against 2 joins green, 1
    // against 2 joins yellow.
    CtfTeam* joined = yellow->GetMemberCount() < green->GetMemberCount() ? yellow : green;
    player->SetTeam(joined);
    joined->AddMember(player);
}

// The flag icon of the player's HUD: on while it carries a flag.
void ClassicCtfMode::ShowFlagIcon(DMPlayer* player, bool on)
{
    if (MultiplayerHud* hud = player ? AsMultiplayerHud(player->GetHud()) : nullptr)
        hud->ShowFlag(on);
}

Vec3 ClassicCtfMode::GroundBelow(Level* level, const Vec3& point)
{
    // From a point at y 10, ground met at 9.2 gives 9.2; with nothing hit, or no level, the answer
    // is the ray's end at y 8.
    const Vec3 motion {0.0f, -2.0f, 0.0f};
    ContactRecord contact;
    if (level && level->CastRayEx(&contact, nullptr, 2, point, motion, 1.0f, 0xFFFFFFFFu))
        return contact.GetPosition();
    return point + motion;
}

void ClassicCtfMode::SpawnFlags()
{
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    if (!top)
        return;
    // The points are gathered first, so that the walk over the level's actors is finished before
    // torches and stands are added to it.
    std::vector<SpawnPoint*> points;
    top->ForEachActor([&](Actor* actor) {
        if (SpawnPoint* point = SpawnPoint::AsLivePoint(actor, SpawnPoint::kFlagKey))
            points.push_back(point);
    });
    for (SpawnPoint* point : points) {
        // Any team value but 0 becomes side 1, which keeps the index within flags[2]. With several
        // points for one side, each gets a torch, but flags[] keeps the last one.
        const int32_t side = point->teamName != 0 ? 1 : 0;
        Actor* torch = Level::CreateActorFromTypeFile(top, side ? "StoneTorch" : "FireTorch",
                                                      side ? kSide1Torch : kSide0Torch);
        Actor* stand = Level::CreateActorFromTypeFile(top, side ? "StoneTorchStand" : "FireTorchStand",
                                                      side ? kSide1Stand : kSide0Stand);
        if (Flag* flag = AsFlag(torch)) {
            // The side must be set before the torch is initialised, because Flag::Initialise looks
            // up its team by it.
            flag->side = side;
            flags[side] = flag;
        }
        if (stand)
            stand->SetPosition(GroundBelow(top, point->position));
        if (torch) {
            torch->SetPosition(point->position);
            Level::AddAndInitialiseActor(top, torch, nullptr);
        }
        if (stand)
            Level::AddAndInitialiseActor(top, stand, nullptr);
    }
}

void ClassicCtfMode::RestartMatch()
{
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    // The event methods count through AsCtfRecord, which gives null for other kinds of record, so
    // the players need these records before flags come into play.
    for (DMPlayer* player : PlayersOf(top))
        player->SetScoreRecord(new (std::nothrow) CtfScoreRecord);
    SpawnFlags();
    MultiplayerMode::RestartMatch();
}

bool ClassicCtfMode::IsTeamLimitReached(Team* team) const
{
    if (scoreLimit == 0)
        return false;
    // Captures are summed over the team's players: with a limit of 5, one player's 2 and another's
    // 3 reach it.
    int32_t captures = 0;
    for (DMPlayer* player : PlayersOf())
        if (player->GetTeam() == team)
            if (CtfScoreRecord* record = AsCtfRecord(player->GetScoreRecord()))
                captures += record->captures;
    return captures >= scoreLimit;
}

void ClassicCtfMode::Score(DMPlayer* player, int32_t* counter, int32_t points, int32_t own, int32_t team,
                           int32_t others)
{
    if (!player)
        return;
    // A null counter, as for taking or dropping a flag, gives no points, but the limit is still
    // tested and the message still sent. A counter that is set lies inside the player's own
    // record, so that record exists here.
    if (counter) {
        *counter += 1;
        player->GetScoreRecord()->AddScore(points);
    }
    if (IsTeamLimitReached(player->GetTeam()))
        FinishMatch();
    // Sent after the limit test, so the capture that finishes the match is announced too.
    BroadcastMessage(kTextTable, player, own, team, others);
}

void ClassicCtfMode::OnFlagCaptured(DMPlayer* player)
{
    CtfScoreRecord* record = player ? AsCtfRecord(player->GetScoreRecord()) : nullptr;
    ShowFlagIcon(player, false);
    Score(player, record ? &record->captures : nullptr, kCapturePoints, 4, 5, 6);
}

void ClassicCtfMode::OnFlagDefended(DMPlayer* player)
{
    CtfScoreRecord* record = player ? AsCtfRecord(player->GetScoreRecord()) : nullptr;
    Score(player, record ? &record->defends : nullptr, kDefendPoints, 13, 14, 15);
}

void ClassicCtfMode::OnFlagReturned(DMPlayer* player)
{
    CtfScoreRecord* record = player ? AsCtfRecord(player->GetScoreRecord()) : nullptr;
    Score(player, record ? &record->returns : nullptr, kReturnPoints, 10, 11, 12);
}

void ClassicCtfMode::OnFlagDropped(DMPlayer* player)
{
    ShowFlagIcon(player, false);
    Score(player, nullptr, 0, 0, 8, 9);
}

void ClassicCtfMode::OnFlagTaken(DMPlayer* player)
{
    ShowFlagIcon(player, true);
    Score(player, nullptr, 0, 1, 2, 3);
}

void ClassicCtfMode::OnCarrierKilled(DMPlayer* player)
{
    CtfScoreRecord* record = player ? AsCtfRecord(player->GetScoreRecord()) : nullptr;
    Score(player, record ? &record->carrierKills : nullptr, kCarrierKillPoints, 0, 17, 18);
}

void ClassicCtfMode::OnPlayerKilled(DMPlayer* victim, DMPlayer* killer)
{
    // A death without a killer costs the victim a point.
    if (!killer) {
        if (victim && victim->GetScoreRecord())
            victim->GetScoreRecord()->SubtractScore(1);
        MultiplayerMode::OnPlayerKilled(victim, killer);
        return;
    }
    if (!victim) {
        MultiplayerMode::OnPlayerKilled(victim, killer);
        return;
    }
    ScoreRecord* record = killer->GetScoreRecord();
    // Killing a team mate costs a point, and so does killing oneself, since killer and victim then
    // share the team.
    if (killer->GetTeam() == victim->GetTeam()) {
        if (record)
            record->SubtractScore(1);
    } else {
        // A kill near the killer's uncarried flag counts as a defence. The limit is a squared
        // distance, so an offset of (6, 0, 8) gives 36 + 64 = 100 and just qualifies. Failing
        // that, killing the player who carries that flag earns the carrier bonus. Either bonus
        // replaces the plain point.
        Flag* own = GetFlag(SideOf(killer));
        const Vec3 offset = own ? victim->position - own->position : Vec3 {};
        if (own && !own->IsCarried() && Dot(offset, offset) <= kDefendDistanceSquared)
            OnFlagDefended(killer);
        else if (own && own->GetCarrier() == victim)
            OnCarrierKilled(killer);
        else if (record)
            record->AddScore(1);
    }
    // Goes straight to the MultiplayerMode handler: the deathmatch one would set the scores to the
    // kill counts and wipe out the points given for flags.
    MultiplayerMode::OnPlayerKilled(victim, killer);
}

void ClassicCtfMode::OnSpecialKill(DMPlayer* player)
{
    if (!player)
        return;
    // The flag of the opposite side is the one this player can be carrying; it goes straight home
    // without lying dropped first.
    Flag* other = GetFlag(SideOf(player) != 0 ? 0 : 1);
    if (other && other->GetCarrier() == player)
        other->ReturnToSpawn();
}
