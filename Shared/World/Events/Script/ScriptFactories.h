#pragma once
// The engine's three script factories by name: events, causes and link
// conditions. Game::CreateEvent, CreateCause and CreateLinkCondition call
// them (the game class may ask its own factories first or after).
#include "Shared/World/Events/Causes/CauseFactory.h"
#include "Shared/World/Events/Script/EventFactory.h"
#include "Shared/World/Events/Conditions/LinkConditionFactory.h"
