#include "Game/Actors/Multiplayer/DMPlayer.h"

const ClassInfo DMPlayer::s_classInfo = {&Player::s_classInfo};

DMPlayer* FindMPPlayerInLevel(Level*)
{
    return nullptr;
}

DMPlayer* FindNextMPPlayerInLevel(DMPlayer*, Level*)
{
    return nullptr;
}
