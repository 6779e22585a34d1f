#include "Game/Actors/Multiplayer/CompyPlayer.h"

const ClassInfo CompyPlayer::s_classInfo = {&DMPlayer::s_classInfo};
