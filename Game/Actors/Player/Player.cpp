#include "Game/Actors/Player/Player.h"

const ClassInfo Player::s_classInfo = {&GameActor::s_classInfo};
