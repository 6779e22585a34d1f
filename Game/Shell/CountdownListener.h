#pragma once
// What an owner of countdowns inherits beside its main base to hear their
// expiry. One listener may serve several countdowns: each record carries
// the tag its owner gave it.
struct Countdown;

class CountdownListener {
public:
    virtual ~CountdownListener() = default;
    // Called once, as the last thing Countdown::Advance does, so the owner
    // may restart, re-arm or drop the countdown freely.
    virtual void OnCountdownExpired(Countdown& countdown) = 0;
    // The name the game's scripts and docs use for it.
    void OnTimer(Countdown& countdown) { OnCountdownExpired(countdown); }
};
