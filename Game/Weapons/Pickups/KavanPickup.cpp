#include "Game/Weapons/Pickups/KavanPickup.h"

const ClassInfo KavanPickup::s_classInfo = {&Actor::s_classInfo};
