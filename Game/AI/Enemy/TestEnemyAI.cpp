/*
 * Starts an enemy in patrol and turns it to investigating when an alert message arrives, passing
 * messages it does not know on to EnemyAI.
 */
#include "Game/AI/Enemy/TestEnemyAI.h"

#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

TestEnemyAI::TestEnemyAI(const char* name, const char* typeKey, const char* meshFile)
    : EnemyAI(name, typeKey, meshFile)
{
    ResetEnemyState();
}

void TestEnemyAI::Initialise()
{
    EnemyAI::Initialise();
    GoIdle();
    ForceBehaviour(kPatrol);
    if (!collisionShapes || collisionShapes->IsEmpty()) {
        SetBoundingRadius(kRadius, false);
        // The centre is raised by the sphere's own radius, so its lowest point sits at the actor's
        // origin. Without a shape list only the bounding radius is set.
        if (collisionShapes)
            collisionShapes->AddSphereAt(kSphereRadius, Vec3{0.0f, kSphereRadius, 0.0f});
    }
}

int32_t TestEnemyAI::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    if (id == kMessageAlertChanged) {
        if (m_alertLevel != 0)
            ForceBehaviour(kInvestigate);
        return kMessageHandled;
    }
    return EnemyAI::OnMessage(sender, id, data, argument);
}
