// The game's plain actor: its class record, the hit mark that any hit sets,
// and the death that takes an actor of the destroy-on-death category out of
// the level in the same call.
#include <gtest/gtest.h>

#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "../GameActorTestSupport.h"

namespace {

// Notes whether the actor was already queued for deletion when "Died" fired.
class Mortal : public GamePlainActor {
public:
    Mortal() : GamePlainActor("mortal", "Actor", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        // Counted before the base class handles the cause, so a Destroy called from inside that
        // handling already sees the death.
        if (id == CauseId::Died)
            ++died;
        GamePlainActor::FireCause(id, other, argument);
    }
    void Destroy() override
    {
        // Recorded before the base call. A Destroy that came ahead of "Died" would store false
        // here.
        destroyedAfterDied = died > 0;
        GamePlainActor::Destroy();
    }
    int died = 0;
    // Also stays false when Destroy is never called, which is what the case without the category
    // bit expects.
    bool destroyedAfterDied = false;
};

} // namespace

TEST(GamePlainActor, EveryGameActorIsAPlainGameActorAndAnEngineActor)
{
    GamePlainActor plain("plain", "Actor", "");
    GameActor game("game", "Thing", "");
    Actor engine("engine", "Actor", "");
    EXPECT_EQ(plain.GetClassInfo(), &GamePlainActor::s_classInfo);
    EXPECT_EQ(GamePlainActor::s_classInfo.m_parent, &Actor::s_classInfo);
    // The conversion accepts the class itself and those derived from it, and gives null for a
    // parent class or a null pointer.
    EXPECT_EQ(AsGamePlainActor(&plain), &plain);
    EXPECT_EQ(AsGamePlainActor(&game), &game);
    EXPECT_EQ(AsGamePlainActor(&engine), nullptr);
    EXPECT_EQ(AsGameActor(&plain), nullptr);
    EXPECT_EQ(AsGamePlainActor(nullptr), nullptr);
}

TEST(GamePlainActor, AnyHitSetsTheHitMarkBeforeTheEngineDecides)
{
    struct Case {
        const char* what;
        float amount;
        bool invulnerable;
        float minDamage;
        bool hasHealth;
        // Health starts at 50: the wound takes it to 40, a negative amount raises it to 55, and a
        // refused hit leaves it alone. Without a record it reads as 0.
        float healthAfter;
    };
    const Case cases[] = {
        {"a hit of 0", 0.0f, false, 0.0f, true, 50.0f},
        {"healing", -5.0f, false, 0.0f, true, 55.0f},
        {"refused as invulnerable", 10.0f, true, 0.0f, true, 50.0f},
        {"below MinDamage", 3.0f, false, 5.0f, true, 50.0f},
        {"without a health record", 10.0f, false, 0.0f, false, 0.0f},
        {"a wound", 10.0f, false, 0.0f, true, 40.0f},
    };
    for (const Case& c : cases) {
        GameTest::World world;
        auto* actor = world.Add(new GamePlainActor("target", "Actor", ""), Vec3{0, 0, 0});
        if (c.hasHealth) {
            GameTest::World::GiveHealth(actor, 50.0f);
            // Leaves room above the starting 50, so the healing row can reach 55.
            actor->SetMaxHealth(100.0f);
            actor->GetHealthRecord()->minDamage = c.minDamage;
        }
        if (c.invulnerable)
            actor->stateFlags |= Actor::kStateInvulnerable;
        // An unrelated bit set beforehand shows that the mark is added to the flags and does not
        // replace them.
        actor->a_fl = 0x100;
        actor->TakeDamage(DamageInfo(c.amount, 1), true);
        EXPECT_EQ(actor->a_fl, 0x100u | GamePlainActor::kHitMark) << c.what;
        EXPECT_EQ(actor->GetHealth(), c.healthAfter) << c.what;
    }
}

TEST(GamePlainActor, ADeathWithTheDestroyCategoryQueuesTheActorInTheSameCall)
{
    for (bool destroyOnDeath : {true, false}) {
        GameTest::World world;
        auto* actor = world.Add(new Mortal, Vec3{0, 0, 0});
        GameTest::World::GiveHealth(actor, 20.0f);
        if (destroyOnDeath)
            actor->category |= GamePlainActor::kCategoryDestroyOnDeath;
        // The damage equals the health exactly, so reaching 0 already counts as death.
        actor->TakeDamage(DamageInfo(20.0f, 1), true);
        EXPECT_EQ(actor->died, 1);
        EXPECT_EQ(actor->deletePending != 0, destroyOnDeath) << "queued in the same call";
        EXPECT_EQ(actor->destroyedAfterDied, destroyOnDeath) << "\"Died\" fires first";
        // The queued actor leaves the level during this frame. Its fields are therefore read
        // before it, and afterwards the test looks it up by name instead of using the pointer.
        world.Frame(0.1f);
        EXPECT_EQ(world.level.FindActorByName("mortal") == nullptr, destroyOnDeath)
            << "without the bit it stays, dead, in the level";
    }
}
