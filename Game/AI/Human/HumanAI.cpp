#include "Game/AI/Human/HumanAI.h"

const ClassInfo HumanAI::s_classInfo = {&EnemyAI::s_classInfo};

// The soldiers' own behaviour comes with them; until then a soldier takes
// these calls as an EnemyAI would: without effect.
void HumanAI::SetFollowTarget(Actor*) {}
void HumanAI::SetWantsCover(uint8_t) {}
void HumanAI::StartJabber(uint8_t) {}
void HumanAI::StopJabber() {}
void HumanAI::RemoveBodyPart(int32_t) {}
void HumanAI::SetSwarmBoreParticle(int32_t, bool) {}
