#include "Game/AI/Enemy/EnemyAI.h"

const ClassInfo EnemyAI::s_classInfo = {&GameActor::s_classInfo};

void EnemyAI::BroadcastNoise(Actor*, const Vec3&, int32_t) {}
