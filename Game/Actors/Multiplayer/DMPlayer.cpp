#include "Game/Actors/Multiplayer/DMPlayer.h"

#include "Shared/World/Core/Components/DamageInfo.h"

const ClassInfo DMPlayer::s_classInfo = {&Player::s_classInfo};

DMPlayer* FindMPPlayerInLevel(Level*)
{
    return nullptr;
}

DMPlayer* FindNextMPPlayerInLevel(DMPlayer*, Level*)
{
    return nullptr;
}

void DMPlayer::TelefragAt(const Vec3& point)
{
    static const float kReach = 2.0f;
    static const float kDamage = 1000.0f;
    static const int32_t kTelefragDamage = 8;
    for (DMPlayer* other = FindMPPlayerInLevel(level); other; other = FindNextMPPlayerInLevel(other, level)) {
        if (other == this || other->DistanceSquaredTo(point) > kReach * kReach)
            continue;
        other->TakeDamage(DamageInfo(kDamage, kTelefragDamage), true);
    }
}
