#pragma once
// The plain multiplayer match, and the base of every other mode: each kill
// scores, the first player (or team, in team play) at the score limit or the
// end of the time limit ends the match with a camera on the arena and the
// scoreboard. Team play puts joining players on the smaller of the two teams
// and spawns them at their team's points.
#include "Game/Shell/Rules/MultiplayerMode.h"

class ClassicDeathmatchMode : public MultiplayerMode {
public:
    ClassicDeathmatchMode();
    ~ClassicDeathmatchMode() override;

    const char* GetName() const override { return "ClassicDeathmatch"; }
    void OnPlayerKilled(DMPlayer* victim, DMPlayer* killer) override;
    void EndOfMatch() override;
    void AssignTeam(DMPlayer* player) override;
    // The options word replaced; team play brings the team spawn choice.
    virtual void SetOptions(uint32_t newOptions);
    virtual void Unused2() {}

    // The total that is held against the score limit for the killer: its
    // team's summed scores in team play, else its own.
    int32_t ScoreTotalFor(DMPlayer* killer) const;

    int32_t modeFont = 1;  // of the game's font table

protected:
    // The end camera of the last player, the scoreboard; subclasses with
    // their own end screens reuse the parts.
    void ShowEndCamera(DMPlayer* last);
    void ShowScoreboard();
};
