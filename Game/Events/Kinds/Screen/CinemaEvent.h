#pragma once
// "StartCinema" and "EndCinema": the game's cinema flag (held weapons lower,
// the player waits) set and cleared. Starting one makes the acting actor an
// actor of the cinema: always updated, near every camera; both set the music
// group's volume from the options (item 8 of "Options.hst", at 30 % during
// the cinema).
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"

class CinemaEvent : public Event {
public:
    static constexpr int32_t kVolumeItem = 8;
    static constexpr float kCinemaVolume = 0.3f;

    explicit CinemaEvent(bool start) : m_start(start) {}
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    bool IsStart() const { return m_start; }

private:
    bool m_start;
};
