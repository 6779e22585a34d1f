/*
 * Keeps a carrier's two clocks in step and turns the total into the score that can end a bag-tag
 * match.
 */
#include "Game/Shell/Rules/Modes/BagHolder.h"

#include "Game/Shell/Rules/MultiplayerMode.h"

BagHolder::BagHolder()
{
    total.tag = 1;
    current.tag = 0;
}

void BagHolder::StartTimers()
{
    total.Start();
    current.Start();
}

void BagHolder::StopTimers()
{
    total.Stop();
    current.Stop();
    // The total keeps its value, so the next carry adds to it.
    current.elapsed = 0.0f;
}

void BagHolder::Update(float dt)
{
    total.Advance(dt);
    current.Advance(dt);
    // The cast drops the fraction: 59.9 seconds carried score 59.
    SetScore(int32_t(total.elapsed));
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    if (mode && (mode->GetModeBit() & MultiplayerMode::kBagTag) && mode->timerActive && mode->scoreLimit != 0
        && GetScore() >= mode->scoreLimit)
        mode->FinishMatch();
}
