#pragma once
// "EnemyAIPickUpWeapon": accepted so that data using it loads; like the base
// event it does nothing when fired.
#include "Shared/World/Events/Script/Event.h"

class EnemyAIPickUpWeaponEvent : public Event { };
