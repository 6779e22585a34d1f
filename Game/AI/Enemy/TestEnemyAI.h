#pragma once
// The test creature (type key "TestEnemyAI"): an EnemyAI that patrols idle
// from the start, collides as a sphere of radius 1.25 when its data give
// it no shape, and goes to investigate whenever its alert level changes
// to anything but calm. It answers EnemyAI's class record.
#include "Game/AI/Enemy/EnemyAI.h"

class TestEnemyAI : public EnemyAI {
public:
    static constexpr float kRadius = 0.6f;
    static constexpr float kSphereRadius = 1.25f;

    // EnemyAI's construction, then its start values once more (a second
    // think slot).
    TestEnemyAI(const char* name, const char* typeKey, const char* meshFile);

    // EnemyAI's, then idle in Patrol, with a sphere when it has no shape.
    void Initialise() override;
    // Message 8 (alert changed) to anything but calm: Investigate.
    int32_t OnMessage(Actor* sender, int32_t id, void* data, int32_t argument) override;
};
