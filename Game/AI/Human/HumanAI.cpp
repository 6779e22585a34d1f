#include "Game/AI/Human/HumanAI.h"

const ClassInfo HumanAI::s_classInfo = {&EnemyAI::s_classInfo};
