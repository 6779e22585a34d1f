#include "Game/AI/Level/AIMarker.h"

const ClassInfo AIMarker::s_classInfo = {&Actor::s_classInfo};
