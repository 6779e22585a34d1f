#pragma once
// "EndCinema": the cinema ends.
#include "Game/Events/Kinds/Screen/CinemaEvent.h"

class EndCinemaEvent : public CinemaEvent {
public:
    EndCinemaEvent() : CinemaEvent(false) {}
};
