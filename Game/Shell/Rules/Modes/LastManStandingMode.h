#pragma once
// Round-based deathmatch: each round opens with an announcement, then all
// players fight; a player who dies comes back as a compy and no longer
// counts, and the last player standing wins the round. The winner is shown
// to everybody, and three seconds later his continue button starts the next
// round. Rounds won are the score; the first to win as many rounds as the
// limit (3 without one) wins the match. The time limit only ends a round.
#include <cstdint>
#include <vector>

#include "App/Input/ActionMap.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Screen/MessageQueue.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class ScoreRecord;
class Widget;

class LastManStandingMode : public ClassicDeathmatchMode, public MessageQueue::Listener, public ActionTarget {
public:
    enum RoundState : int32_t { kRoundOver = 0, kIntro = 1, kFight = 2 };
    static constexpr const char* kTextTable = "$\\Data\\Text\\MultiLastManStanding.txm";
    static constexpr const char* kPromptIcon = "/Data/Textures/OnScreenGraphics/FrontEnd/Controls/OSG_bf_RTrig.tga";
    static constexpr int32_t kDefaultRounds = 3;
    static constexpr float kIntroSeconds = 6.0f;
    static constexpr float kPromptDelay = 3.0f;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr float kAnnouncementSeconds = 3.0f;
    static constexpr int32_t kWinnerState = 152;
    // The continue button: the right trigger (primary fire).
    static constexpr uint32_t kContinueButton = 0x40;

    LastManStandingMode();
    ~LastManStandingMode() override;

    void Update(float dt) override;
    const char* GetName() const override { return "ClassicDeathmatch"; }
    void Resume() override;
    void OnPlayerKilled(DMPlayer* victim, DMPlayer* killer) override;
    void FinishMatch() override {}
    void RestartMatch() override;
    void EndOfMatch() override;
    void OnPlayerJoined(DMPlayer*) override {}
    void OnCountdownExpired(Countdown& countdown) override;
    // The announcements show large in the middle of the screen.
    void OnMessageShown(Widget* widget) override;

    void StartRound();
    void BeginFight();
    void ShowRoundWinner(DMPlayer* winner);
    // The winner's continue button.
    void OnContinuePressed(float holdTime, float value);

    // The rounds a player has won (its record's first counter).
    static int32_t RoundsWon(DMPlayer* player);
    DMPlayer* GetRoundWinner() const;
    Widget* GetPrompt() const;
    MessageQueue& GetMessages() { return messages; }

    float introTime = kIntroSeconds;
    Countdown introCountdown;   // tag 0
    Countdown promptCountdown;  // tag 1
    float blinkTimer = 0.0f;
    int32_t roundState = kIntro;
    int32_t promptActive = 0;
    int32_t roundNumber = 0;
    ActorRef endCamera;      // the winner screen's camera
    ActorRef followCamera;   // its attractor on the winner's neck
    ActionMap actionMap;
    ActionRow continueRow;
    int32_t winnerPad = 0;
    ActorRef prompt;         // the widget group; its children below
    ActorRef promptParts[3]; // text 3, the icon, text 4: they blink
    ActorRef roundWinner;
    std::vector<ActorRef> removedPlayers;
    MessageQueue messages;

private:
    void RemoveEndCamera();
    void BuildPrompt(DMPlayer* winner);
    // The held weapon put away and hidden.
    static void StowWeapon(DMPlayer* player);
};
