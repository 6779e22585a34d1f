/*
 * Swaps a recording particle service into the world services for the lifetime of an Effects
 * object, and builds the creature that missiles aim at. A spawn request goes to SpawnEffect, which
 * notes the name and has Make create a real particle in the sparks world; Count later reads the
 * noted names. WriteTargetType has to write the type file before AddTarget can spawn from it.
 */
#include "MissileTestSupport.h"

#include <strings.h>

#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "tools/ActorTypeWriter.h"
#include "../../Actors/Player/PlayerTestSupport.h"

namespace MissileTest {

// The service in place before is saved ahead of the body installing this one, so instances that
// overlap must end in reverse order.
Effects::Effects() : m_saved(GetWorldServices().particles)
{
    sparks.AddParticle("spark", 100000.0f);
    sparks.AddEffect("effect", {{"spark", nullptr}});
    GetWorldServices().particles = this;
}

Effects::~Effects()
{
    GetWorldServices().particles = m_saved;
}

Particle* Effects::Make(const Vec3& at)
{
    return sparks.Spawn("effect", at);
}

Particle* Effects::SpawnEffect(Level*, const char* name, const EffectSpawnRequest& request)
{
    // A refused spawn leaves before its name is noted, so Count does not include it.
    if (refuse)
        return nullptr;
    names.push_back(name ? name : "");
    Particle* particle = Make(request.position);
    if (particle)
        particle->m_position = request.position;
    return particle;
}

int32_t Effects::Count(const std::string& name) const
{
    int32_t n = 0;
    for (const std::string& spawned : names)
        n += strcasecmp(spawned.c_str(), name.c_str()) == 0;
    return n;
}

void WriteTargetType(PlayerTest::PlayerWorld& world, const std::string& file)
{
    Tools::ActorTypeDescription type;
    type.name = "$/" + file;
    type.code = "TestEnemyAI";
    type.hotPoints = {
        Tools::TypeHotPoint {"FireBone", 0, {0.0f, 1.5f, 0.0f}},
        Tools::TypeHotPoint {"Neck", 0, {0.0f, 1.8f, 0.0f}},
        Tools::TypeHotPoint {"LHip", 0, {-0.3f, 1.0f, 0.0f}},
        Tools::TypeHotPoint {"RHip", 0, {0.3f, 1.0f, 0.0f}},
        Tools::TypeHotPoint {"LShoulder", 0, {-0.4f, 1.6f, 0.0f}},
        Tools::TypeHotPoint {"RShoulder", 0, {0.4f, 1.6f, 0.0f}},
    };
    world.dir.Write(file, Tools::ActorTypeText({type}));
}

EnemyAI* AddTarget(PlayerTest::PlayerWorld& world, const Vec3& at, const char* name)
{
    // The path is that of WriteTargetType's default file, so a type written under another name is
    // not used here.
    Actor* made = world.level->SpawnActor(nullptr, name, "$/types/target.atr", at, nullptr);
    EnemyAI* enemy = KindCast<EnemyAI>(made);
    if (!enemy)
        return nullptr;
    enemy->SetKavanAIType(1);
    enemy->SetMaxHealth(100.0f);
    enemy->SetHealth(100.0f, false, false);
    enemy->category |= 0x20u | Actor::kCategoryWorld2;
    enemy->collideMask |= 2;
    enemy->SetBoundingRadius(1.0f, true);
    enemy->stateFlags |= Actor::kStateCollides;
    return enemy;
}

} // namespace MissileTest
