#include "Game/Actors/Player/DeadPlayer.h"

const ClassInfo DeadPlayer::s_classInfo = {&GamePlainActor::s_classInfo};

DeadPlayer::DeadPlayer(const char* name, const char* typeKey, const char* meshFile)
    : GamePlainActor(name, typeKey, meshFile)
{
}

DeadPlayer::~DeadPlayer() = default;

void DeadPlayer::RemoveBodyPart(int32_t) {}
