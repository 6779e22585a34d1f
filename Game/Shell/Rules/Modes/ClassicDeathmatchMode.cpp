/*
 * Scores a match by kills and stages its end. A kill copies the kill counts into the scores and
 * holds the killer's total, or his team's, against the limit, which may finish the match. The end
 * sequence takes the players' cameras out of the level, freezes the players' controls and view
 * models, then puts one camera back and adds the scoreboard. The team play option steers the team
 * choice, the spawn chooser, the total and the kind of scoreboard.
 */
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"

#include <new>

#include "Engine/Core/Containers/Vector.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Rules/Team.h"
#include "Game/Shell/Rules/TeamSpawnChooser.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

ClassicDeathmatchMode::ClassicDeathmatchMode()
{
    modeBit = kDeathmatch;
    options = 4;
}

ClassicDeathmatchMode::~ClassicDeathmatchMode() = default;

int32_t ClassicDeathmatchMode::ScoreTotalFor(DMPlayer* killer) const
{
    if (!killer)
        return 0;
    ScoreRecord* own = killer->GetScoreRecord();
    if (!IsTeamPlay())
        return own ? own->GetScore() : 0;
    // The killer's own score is part of the sum: 7 of his and 5 of a team mate give 12.
    int32_t total = 0;
    for (DMPlayer* player : PlayersOf())
        if (player->GetTeam() == killer->GetTeam())
            if (ScoreRecord* record = player->GetScoreRecord())
                total += record->GetScore();
    return total;
}

void ClassicDeathmatchMode::OnPlayerKilled(DMPlayer* victim, DMPlayer* killer)
{
    // The score is overwritten with the kill count, so points added by other means do not last in
    // this mode. The count itself is not raised here.
    if (victim)
        if (ScoreRecord* record = victim->GetScoreRecord())
            record->SetScore(record->kills);
    if (!killer)
        return;
    if (ScoreRecord* record = killer->GetScoreRecord())
        record->SetScore(record->kills);
    // Without a limit nothing ends the match, and no balance moves either.
    if (scoreLimit == 0)
        return;
    // Tested after the killer's score is brought up to date, so this kill can be the one that
    // reaches the limit.
    if (ScoreTotalFor(killer) >= scoreLimit)
        FinishMatch();
    MultiplayerMode::OnPlayerKilled(victim, killer);
}

void ClassicDeathmatchMode::AssignTeam(DMPlayer* player)
{
    if (!player || !IsTeamPlay())
        return;
    Team* yellow = Team::Get(Team::kYellow);
    Team* green = Team::Get(Team::kGreen);
    if (!yellow || !green)
        return;
    // Green needs strictly fewer members, so a tie goes to yellow, the reverse of the
    // capture-the-flag choice.
    Team* joined = green->GetMemberCount() < yellow->GetMemberCount() ? green : yellow;
    player->SetTeam(joined);
    joined->AddMember(player);
}

void ClassicDeathmatchMode::SetOptions(uint32_t newOptions)
{
    options = newOptions;
    if (!(options & kTeamPlay))
        return;
    // The old chooser is deleted once its replacement exists; if the allocation fails, the mode
    // keeps the one it had.
    if (SpawnChooser* chooser = new (std::nothrow) TeamSpawnChooser) {
        delete spawnChooser;
        spawnChooser = chooser;
    }
}

void ClassicDeathmatchMode::ShowEndCamera(DMPlayer* last)
{
    PlayerViewCamera* camera = last ? last->GetViewCamera() : nullptr;
    if (!camera || !level)
        return;
    // The view is widened to the whole screen, whatever part of it the player had.
    camera->view.SetViewport(0, 0, g_game ? g_game->GetScreenWidth() : 0, g_game ? g_game->GetScreenHeight() : 0);
    // A follow camera takes the view over from the player's attractors and
    // circles the marker (the origin without one) until the rules end.
    camera->RemoveAttractors();
    if (FollowCamera* follow = new (std::nothrow) FollowCamera()) {
        follow->SetCamera(camera);
        camera->SetOverrideAttractor(follow);
        follow->Follow(level->FindActorByName(kEndCameraMarker), -1);
        Level::AddAndInitialiseActor(level, follow, nullptr);
    }
    level->AddCamera(camera);
}

void ClassicDeathmatchMode::ShowScoreboard()
{
    // The entries are collected before the board is made, since either kind of board is built from
    // them.
    const Vector<ScoreboardEntry> entries = ScoreboardScreen::EntriesOfLevel(level);
    ScoreboardScreen* board = IsTeamPlay() ? new (std::nothrow) TeamScoreboardScreen(entries)
                                           : new (std::nothrow) ScoreboardScreen(entries);
    if (KavanGame* game = KavanGame::Get())
        game->SetPauseAllowed(0);
    // Without a level nothing can take the board, so it is deleted here; deleting a null board
    // does nothing.
    if (board && level)
        Level::AddAndInitialiseActor(level, board, nullptr);
    else
        delete board;
}

void ClassicDeathmatchMode::EndOfMatch()
{
    // Ends up as the last player visited, whose camera shows the arena. It stays null without
    // players, and then the end camera is skipped but the scoreboard still comes.
    DMPlayer* last = nullptr;
    for (DMPlayer* player : PlayersOf()) {
        // The players' cameras leave the level first, so that the end camera is not drawn beside
        // their views.
        if (level)
            if (Camera* camera = player->GetCamera())
                level->RemoveCamera(camera);
        player->SetMode0(2);
        player->SetGravity(0.0f);
        player->SetViewModelVisible(false);
        last = player;
    }
    ShowEndCamera(last);
    ShowScoreboard();
    MultiplayerMode::EndOfMatch();
}
