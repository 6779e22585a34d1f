/*
 * Carries an effect's attachment from one holder to the next and turns the attached actor into a
 * placement. The actor is held only through the weak link, so Assign links to the other handle's
 * actor anew, and GetAttachTransform asks for the actor again on each call, since it may be gone.
 */
#include "Shared/Particle/Runtime/EffectHandle.h"

#include "Shared/World/Core/Actor/Actor.h"

void EffectHandle::Reset()
{
    m_link.LinkTo(nullptr);
    m_attachMode = 0;
    m_follow = 0;
    m_owner = nullptr;
    m_sourceActor = nullptr;
}

EffectHandle& EffectHandle::Assign(const EffectHandle& other)
{
    if (this == &other)
        return *this;
    m_attachMode = other.m_attachMode;
    m_follow = other.m_follow;
    m_link.LinkTo(other.m_link.Owner());
    m_hotPoint = other.m_hotPoint;
    m_owner = other.m_owner;
    m_sourceActor = other.m_sourceActor;
    return *this;
}

Actor* EffectHandle::GetActor() const
{
    return static_cast<Actor*>(m_link.Owner());
}

void EffectHandle::SetActor(Actor* actor)
{
    m_link.LinkTo(actor);
}

bool EffectHandle::GetAttachTransform(Vec3* position, Matrix* matrix) const
{
    Actor* actor = GetActor();
    if (!actor)
        return false;
    Matrix world;
    // Hot point -1 means the actor itself.
    if (m_hotPoint == -1)
        world = actor->GetWorldMatrix();
    else
        actor->GetHotPointMatrix(m_hotPoint, world);
    if (m_attachMode == 0) {
        *matrix = world;
        return true;
    }
    *position = Vec3{world.m[3][0], world.m[3][1], world.m[3][2]};
    return false;
}
