#pragma once
// "StartCinema": the cinema begins.
#include "Game/Events/Kinds/Screen/CinemaEvent.h"

class StartCinemaEvent : public CinemaEvent {
public:
    StartCinemaEvent() : CinemaEvent(true) {}
};
