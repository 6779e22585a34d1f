#include "Game/Weapons/Enemy/EnemyAccessory.h"

const ClassInfo EnemyAccessory::s_classInfo = {&Actor::s_classInfo};

void EnemyAccessory::AttachTo(Actor*, int32_t) {}

void EnemyAccessory::FollowOwner() {}
