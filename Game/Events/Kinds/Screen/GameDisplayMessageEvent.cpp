/*
 * Both ways of firing lengthen the stored text itself before the base class shows it, so the note
 * stays in it.
 */
#include "Game/Events/Kinds/Screen/GameDisplayMessageEvent.h"

void GameDisplayMessageEvent::Execute(Actor* instigator, Actor* actor, Actor* target)
{
    m_kind.text.Append(kNote);
    DisplayMessageEvent::Execute(instigator, actor, target);
}

void GameDisplayMessageEvent::ExecuteAtPoint(Particle* context)
{
    m_kind.text.Append(kNote);
    DisplayMessageEvent::ExecuteAtPoint(context);
}
