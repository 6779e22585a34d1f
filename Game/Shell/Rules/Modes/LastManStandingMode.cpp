/*
 * Runs a match as a loop of rounds driven by roundState. StartRound holds the players and plays
 * the intro, BeginFight releases them when introCountdown expires, and OnPlayerKilled ends the
 * round once a single player who is not a compy is alive. The winner's screen then stays until his
 * button calls StartRound again, unless he has reached scoreLimit and EndOfMatch takes over.
 * Update advances the intro and prompt countdowns itself and leaves the rest of the frame to
 * ClassicDeathmatchMode. Rounds won live in counters[0] of the score record.
 */
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"

#include <cstdio>
#include <new>
#include <string>

#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/CompyPlayer.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/MatchTimerWidget.h"
#include "Game/Shell/Screen/TextPopup.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Pickups/MPPickup.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

namespace {

Level* TopLevelOfGame()
{
    return g_game ? g_game->GetTopLevel() : nullptr;
}

// A player without health data counts as dead, and so does one at exactly zero.
bool IsAlive(DMPlayer* player)
{
    return player->health && player->health->health > 0.0f;
}

// StartRound asks this before adding a camera, so that one still in the level is not added twice.
bool HasCamera(Level* level, Camera* camera)
{
    for (int32_t i = 0; i < level->GetCameraCount(); ++i)
        if (level->GetCamera(i) == camera)
            return true;
    return false;
}

} // namespace

LastManStandingMode::LastManStandingMode()
{
    modeBit = kLastManStanding;
    // A recorded winner has at least one round, so a limit of zero would never be met in
    // OnPlayerKilled.
    if (scoreLimit == 0)
        scoreLimit = kDefaultRounds;
    introCountdown.tag = 0;
    introCountdown.listener = this;
    promptCountdown.tag = 1;
    promptCountdown.duration = kPromptDelay;
    promptCountdown.listener = this;
    messages.SetListener(this);
    // Prepared once; it stays idle until OnPlayerKilled gives it to the action map for the
    // winner's pad.
    continueRow.requiredMask = kContinueButton;
    continueRow.press = ActionPressHandler {static_cast<ActionPressFunction>(&LastManStandingMode::OnContinuePressed), 0};
}

LastManStandingMode::~LastManStandingMode()
{
    // The map was given the address of continueRow, which is destroyed before actionMap because
    // members go in reverse order of declaration. The map lets go of it first.
    actionMap.SetActionTable(nullptr, 0);
    messages.Clear();
}

// A null player or one without a record has zero rounds, so callers need not check.
int32_t LastManStandingMode::RoundsWon(DMPlayer* player)
{
    ScoreRecord* record = player ? player->GetScoreRecord() : nullptr;
    return record ? record->counters[0] : 0;
}

DMPlayer* LastManStandingMode::GetRoundWinner() const
{
    return AsDMPlayer(roundWinner.Get());
}

Widget* LastManStandingMode::GetPrompt() const
{
    return static_cast<Widget*>(prompt.Get());
}

void LastManStandingMode::StowWeapon(DMPlayer* player)
{
    WeaponInventory& inventory = player->GetInventory();
    inventory.SetWeaponVisible(0);
    if (Weapon* weapon = inventory.GetWeaponActor())
        weapon->SetVisible(false);
}

// ---- Rounds ----

void LastManStandingMode::RestartMatch()
{
    if (scoreLimit == 0)
        scoreLimit = kDefaultRounds;
    // Cleared before StartRound, which would otherwise still treat the last match's winner as the
    // current one.
    roundWinner.Clear();
    MultiplayerMode::RestartMatch();
    matchCountdown.Stop();
    matchCountdown.elapsed = 0.0f;
    StartRound();
}

// Takes the camera out of its level before destroying it, so that the level does not keep a camera
// that is going away. With both refs empty it does nothing.
void LastManStandingMode::RemoveEndCamera()
{
    if (Actor* camera = endCamera.Get()) {
        if (camera->GetLevel())
            camera->GetLevel()->RemoveCamera(static_cast<Camera*>(camera));
        camera->Destroy();
    }
    if (Actor* follow = followCamera.Get())
        follow->Destroy();
    endCamera.Clear();
    followCamera.Clear();
}

// Puts back what the winner's screen changed and enters the intro. It is called by RestartMatch,
// by the continue button and by an expired match clock, so it must work from a fight as well as
// from a finished round.
void LastManStandingMode::StartRound()
{
    RemoveEndCamera();
    for (DMPlayer* player : PlayersOf()) {
        if (Camera* camera = player->GetCamera()) {
            // ShowRoundWinner takes these cameras out of the level, but after a fight that ran out
            // of time they may still be in it.
            if (level && !HasCamera(level, camera))
                level->AddCamera(camera);
            camera->SetVisible(true);
        }
        // The last round's death camera (or a device's) would keep the view
        // on the corpse's place; the view goes back to its player, as a
        // respawn gives it back.
        if (PlayerViewCamera* view = player->GetViewCamera())
            view->RemoveAttractors();
        // The mode, the hidden view model and the hold are set after the reset; BeginFight undoes
        // all three when the intro ends.
        player->ResetRound();
        player->SetMode0(2);
        player->SetViewModelVisible(false);
        player->Hold(-1.0f);
        player->SetHandsVisible(true);
    }
    if (Widget* group = GetPrompt())
        group->Destroy();
    prompt.Clear();
    for (ActorRef& part : promptParts)
        part.Clear();
    if (Level* top = TopLevelOfGame())
        top->ForEachActor([](Actor* actor) {
            if (MPPickup* spawner = AsMPPickup(actor); spawner && !spawner->deletePending)
                spawner->Respawn();
        });
    // introTime is read again for each round, so a changed value takes effect at the next one.
    introCountdown.duration = introTime;
    introCountdown.elapsed = 0.0f;
    // The clock stands at zero through the intro, so the time limit covers the fight alone.
    matchCountdown.Stop();
    matchCountdown.elapsed = 0.0f;
    introCountdown.Start();
    // The winner is still known here. Clearing the ref afterwards also ends the stowing that
    // Update repeats each frame.
    if (DMPlayer* winner = GetRoundWinner())
        StowWeapon(winner);
    roundWinner.Clear();
    promptActive = 0;
    blinkTimer = 0.0f;
    // Without its table the continue button cannot start another round during the intro.
    actionMap.SetActionTable(nullptr, 0);
    // Counted up before the line is built, so a newly made mode announces its first round as 1.
    ++roundNumber;
    roundState = kIntro;
    String word;
    GetModeText(word, kTextTable, 1);
    char line[256];
    // A long translation is cut at 255 characters and still ends with a zero.
    std::snprintf(line, sizeof line, "%s %d", word.CStr(), roundNumber);
    messages.Add(level, line, kAnnouncementSeconds);
    GetModeText(word, kTextTable, 2);
    std::snprintf(line, sizeof line, "%s!", word.CStr());
    messages.Add(level, line, kAnnouncementSeconds);
}

void LastManStandingMode::BeginFight()
{
    for (DMPlayer* player : PlayersOf(TopLevelOfGame())) {
        if (Hud* hud = player->GetHud())
            hud->SetVisible(true);
        player->SetMode0(1);
        player->Release();
        player->SetViewModelVisible(true);
    }
    roundState = kFight;
    matchCountdown.elapsed = 0.0f;
    // A timeLimit of zero means none: the clock is not started here, and the fight goes on until
    // one player is left.
    if (timeLimit != 0)
        matchCountdown.Start();
    timerShown = 1;
    if (MatchTimerWidget* widget = GetTimerWidget())
        widget->SetVisible(true);
}

// Counts who still stands after each death. With three players the first death leaves two and the
// round goes on; the second leaves one, who wins it.
void LastManStandingMode::OnPlayerKilled(DMPlayer* victim, DMPlayer* killer)
{
    ClassicDeathmatchMode::OnPlayerKilled(victim, killer);
    Level* where = victim ? victim->GetLevel() : level;
    DMPlayer* last = nullptr;
    int32_t standing = 0;
    for (DMPlayer* player : PlayersOf(where)) {
        // Compies are alive too, so health alone would keep the count above one.
        if (IsAlive(player) && !player->IsCompy()) {
            ++standing;
            last = player;
        }
        // The score is rounds, not kills, so whatever the base wrote is replaced after each death.
        if (ScoreRecord* record = player->GetScoreRecord())
            record->SetScore(RoundsWon(player));
    }
    // The state check keeps a death during the winner's screen from giving him a second round.
    if (standing != 1 || roundState == kRoundOver)
        return;
    DMPlayer* winner = last;
    if (ScoreRecord* record = winner->GetScoreRecord()) {
        record->counters[0] += 1;
        record->SetScore(record->counters[0]);
    }
    roundWinner.Set(winner);
    winner->Reset();
    winner->GetInventory().Select(kWeaponWarClub, 0);
    StowWeapon(winner);
    if (GuidedDeviceObject* device = KindCast<GuidedDeviceObject>(winner->m_guidedDevice.Get()))
        device->Detonate();
    winner->SetMode0(kWinnerState);
    winner->Hold(-1.0f);
    roundState = kRoundOver;
    // The time limit ends fights only: the winner's screen is not cut short.
    matchCountdown.Stop();
    // The count rises by one per win, so it meets the limit exactly: with 3, the third win ends
    // the match here and no prompt is built.
    if (RoundsWon(winner) == scoreLimit) {
        EndOfMatch();
        return;
    }
    ClearAllTextPopups();
    winnerPad = winner->GetPadIndex();
    actionMap.SetPadIndex(winnerPad);
    actionMap.SetActionTable(&continueRow, 1);
    ShowRoundWinner(winner);
    // Until this expires promptActive stays 0, so the winner's presses are not evaluated for the
    // first three seconds.
    promptCountdown.elapsed = 0.0f;
    promptCountdown.Start();
    BuildPrompt(winner);
}

// Builds the hidden panel that OnCountdownExpired shows later. If the panel cannot be made the
// round still continues on the button, because promptActive does not depend on it.
void LastManStandingMode::BuildPrompt(DMPlayer* winner)
{
    Level* where = winner->GetLevel();
    auto* group = new (std::nothrow) Widget(Widget::kPresetPanel, "");
    if (!group || !where) {
        delete group;
        return;
    }
    String text3, text4;
    GetModeText(text3, kTextTable, 3);
    GetModeText(text4, kTextTable, 4);
    Widget* name = new (std::nothrow) Widget(Widget::kAfterPreviousY, winner->GetPlayerName());
    Widget* line = new (std::nothrow) Widget(Widget::kAfterPreviousY, text3.CStr());
    Widget* icon = new (std::nothrow) Widget(Widget::kAfterPreviousY, "");
    Widget* hint = new (std::nothrow) Widget(Widget::kAfterPreviousY, text4.CStr());
    if (name)
        name->fontScaleX = name->fontScaleY = 0.6f;
    if (icon) {
        icon->picturePath = kPromptIcon;
        icon->relativeWidth = icon->relativeHeight = 0.05f;
    }
    Widget* parts[4] = {name, line, icon, hint};
    for (Widget* part : parts)
        if (part) {
            part->horizontalAlignment = Widget::kAlignCentre;
            group->AddChild(part);
        }
    group->SetVisible(false);
    Level::AddAndInitialiseActor(where, group, nullptr);
    // The name is not kept among the parts, so it stays steady while the other three blink.
    prompt.Set(group);
    promptParts[0].Set(line);
    promptParts[1].Set(icon);
    promptParts[2].Set(hint);
}

// Replaces the players' own views with one shared shot of the winner. StartRound undoes this.
void LastManStandingMode::ShowRoundWinner(DMPlayer* winner)
{
    if (!winner)
        return;
    Level* where = winner->GetLevel();
    for (DMPlayer* player : PlayersOf(where)) {
        // A compy hands its view camera back to the player it came from, who becomes visible again
        // in its place.
        if (CompyPlayer* compy = AsCompyPlayer(player)) {
            PlayerViewCamera* view = compy->GetViewCamera();
            DMPlayer* origin = compy->GetOrigin();
            if (view) {
                view->RemoveAttractors();
                if (origin) {
                    view->SetPlayer(origin);
                    origin->m_camera = view;
                }
            }
            compy->m_camera = nullptr;
            if (origin)
                origin->SetVisible(true);
            compy->SetVisible(false);
            // Only queued, because this loop is still walking the players; Update destroys it on
            // its next run.
            removedPlayers.emplace_back(compy);
            continue;
        }
        // The winner keeps the mode that OnPlayerKilled gave him.
        if (player != winner)
            player->SetMode0(2);
        StowWeapon(player);
        if (Camera* camera = player->GetCamera()) {
            if (where)
                where->RemoveCamera(camera);
            camera->SetVisible(false);
        }
        player->SetCloaked(false);
        player->Hold(-1.0f);
        player->GetMessageQueue().Clear();
    }
    auto* holder = new (std::nothrow) BlendedCamera("RoundWinnerCamera");
    auto* follow = new (std::nothrow) FollowCamera();
    if (holder && follow && where) {
        const int32_t neck = winner->type ? winner->type->FindHotPoint("Neck") : -1;
        follow->SetCamera(holder);
        follow->Follow(winner, neck);
        holder->view.SetViewport(0, 0, g_game ? g_game->GetScreenWidth() : 0, g_game ? g_game->GetScreenHeight() : 0);
        // A winner at (10, 0, 5) is first seen from (10, 2, 9).
        holder->SetPosition(Vec3 {winner->position.x, winner->position.y + 2.0f, winner->position.z + 4.0f});
        Level::AddAndInitialiseActor(where, holder, nullptr);
        Level::AddAndInitialiseActor(where, follow, nullptr);
        where->AddCamera(holder);
        endCamera.Set(holder);
        followCamera.Set(follow);
        timerShown = 0;
        if (MatchTimerWidget* widget = GetTimerWidget())
            widget->SetVisible(false);
        String text;
        GetModeText(text, kTextTable, 6);
        const std::string shown = std::string(winner->GetPlayerName()) + " " + text.CStr();
        ShowCenteredTextPopup(where, holder->view, shown.c_str(), 0);
    } else {
        // Neither actor has been given to a level yet, so both are freed here. Deleting null is
        // harmless, which covers a single failed allocation.
        delete holder;
        delete follow;
    }
}

// Update evaluates the map only after a round is over and the prompt is due, so a press cannot
// skip the intro or cut a fight short.
void LastManStandingMode::OnContinuePressed(float, float)
{
    actionMap.SetActionTable(nullptr, 0);
    StartRound();
}

// ---- Countdowns, messages, the frame ----

void LastManStandingMode::OnCountdownExpired(Countdown& countdown)
{
    if (&countdown == &introCountdown) {
        BeginFight();
    } else if (&countdown == &promptCountdown) {
        if (Widget* group = GetPrompt())
            group->SetVisible(true);
        promptActive = 1;
    } else if (&countdown == &matchCountdown && timerActive) {
        // Time ran out with no winner: no counter is raised and the next round starts.
        StartRound();
    } else {
        ClassicDeathmatchMode::OnCountdownExpired(countdown);
    }
}

void LastManStandingMode::OnMessageShown(Widget* widget)
{
    if (!widget)
        return;
    widget->horizontalAlignment = widget->verticalAlignment = 4;
    widget->fontScaleX = widget->fontScaleY = 2.0f;
}

void LastManStandingMode::Resume()
{
    // The players are held outside a fight and BeginFight releases them, so only the pause flag is
    // cleared and the base's Resume is not run.
    if (roundState != kFight) {
        paused = 0;
        return;
    }
    ClassicDeathmatchMode::Resume();
}

void LastManStandingMode::Update(float dt)
{
    for (ActorRef& removed : removedPlayers)
        if (Actor* player = removed.Get())
            player->Destroy();
    removedPlayers.clear();
    // Only the countdown of the current state runs, and with timerActive off neither it nor the
    // blinking moves.
    if (timerActive) {
        if (roundState == kRoundOver) {
            promptCountdown.Advance(dt);
            blinkTimer += dt;
            // The loop carries the remainder over: a frame of 1.2 seconds toggles twice, which
            // cancels out, and leaves 0.2 for the next.
            while (blinkTimer >= kBlinkSeconds) {
                blinkTimer -= kBlinkSeconds;
                for (ActorRef& part : promptParts)
                    if (Actor* widget = part.Get())
                        widget->SetVisible(!widget->IsVisible());
            }
            if (promptActive)
                actionMap.Evaluate(dt, static_cast<ActionTarget*>(this));
        } else if (roundState == kIntro) {
            introCountdown.Advance(dt);
        }
    }
    // Repeated each frame so that a weapon shown again in between does not stay on the winner's
    // screen.
    if (DMPlayer* winner = GetRoundWinner()) {
        StowWeapon(winner);
        for (DMPlayer* player : PlayersOf())
            if (player != winner)
                player->SetViewModelVisible(false);
    }
    messages.Update(dt);
    ClassicDeathmatchMode::Update(dt);
}

// A won match skips ShowRoundWinner, so the compies are removed here, before the base ends the
// match.
void LastManStandingMode::EndOfMatch()
{
    for (DMPlayer* player : PlayersOf())
        if (player->IsCompy())
            player->Destroy();
    actionMap.SetActionTable(nullptr, 0);
    ClassicDeathmatchMode::EndOfMatch();
}
