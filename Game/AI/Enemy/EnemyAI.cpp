#include "Game/AI/Enemy/EnemyAI.h"

const ClassInfo EnemyAI::s_classInfo = {&GameActor::s_classInfo};
