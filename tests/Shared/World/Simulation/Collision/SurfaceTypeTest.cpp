#include "Shared/World/Simulation/Collision/SurfaceType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "Shared/World/Core/Components/BounceComponent.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"
#include "tools/PropertyTextWriter.h"

namespace {

using SimulationTest::TestActor;
using SimulationTest::LogCapture;
using SimulationTest::TestHost;

TEST(SurfaceType, ReadsEntriesWithBounceKeys)
{
    TestHost host;
    Tools::PropertyTextWriter w;
    w.BeginBlock("Material", "Lava");
    w.Int("Types", 3);
    w.Int("Flags", 5);
    w.Float("Friction", 0.5f);
    w.Float("Glow", 1.5f);
    w.Int("Damagees", 8);
    w.Float("Damage", 10.0f);
    w.Int("Dk", 2);
    w.Int("m_sp", 4);
    w.Int("BounceKind", 2);
    w.Int("Unknown", 1);
    w.EndBlock();
    w.BeginBlock("Material", "Plain");
    w.EndBlock();
    w.Int("After", 1);

    LogCapture log;
    TextPropertyReader reader;
    std::string text = w.Str();
    reader.OpenMemory(text.data(), int32_t(text.size()));
    reader.Next();
    std::unique_ptr<SurfaceType> lava(ReadSurfaceTypeEntry(reader));
    ASSERT_NE(lava, nullptr);
    EXPECT_STREQ(lava->GetName().CStr(), "Lava");
    const SurfaceType::Values& v = lava->GetValues();
    EXPECT_EQ(v.kind, 3);
    EXPECT_EQ(v.flags, 5);
    EXPECT_EQ(v.friction, 0.5f);
    EXPECT_EQ(v.glow, 1.5f);
    EXPECT_EQ(v.damagees, 8);
    EXPECT_EQ(v.damage, 10.0f);
    EXPECT_EQ(v.damageKind, 2);
    EXPECT_EQ(v.special, 4);
    ASSERT_NE(lava->GetBounce(), nullptr);
    EXPECT_EQ(lava->GetBounce()->rule1.kind, 2);
    EXPECT_TRUE(log.Contains("** ERROR ** Rejected: 'UNKNOWN'"));
    EXPECT_TRUE(log.Contains("Accepted: 'BOUNCEKIND'"));

    // The reader stands on the next entry.
    ASSERT_TRUE(reader.IsKey("Material"));
    std::unique_ptr<SurfaceType> plain(ReadSurfaceTypeEntry(reader));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFriction(), -1.0f);
    EXPECT_EQ(plain->GetBounce(), nullptr);
    EXPECT_TRUE(reader.IsKey("After"));
    lava.reset();
    plain.reset();
}

TEST(SurfaceType, WithoutAGameAPlainSurfaceTypeTakesTheEntry)
{
    std::string text = "* Material = \"Mud\" {\n  * BounceKind = 1\n  * Friction = 0.25\n}\n";
    LogCapture log;
    TextPropertyReader reader;
    reader.OpenMemory(text.data(), int32_t(text.size()));
    reader.Next();
    std::unique_ptr<SurfaceType> mud(ReadSurfaceTypeEntry(reader));
    ASSERT_NE(mud, nullptr);
    EXPECT_EQ(mud->GetFriction(), 0.25f);
    ASSERT_NE(mud->GetBounce(), nullptr);
    EXPECT_EQ(mud->GetBounce()->rule1.kind, 1);
    EXPECT_FALSE(log.Contains("Rejected"));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(SurfaceType, DamageAndHealingPerFrame)
{
    TestHost host;
    host.game.frameTime = 0.1f;
    SurfaceType lava("Lava");
    lava.GetValues().damagees = 8;
    lava.GetValues().damage = 10.0f;
    lava.GetValues().damageKind = 3;

    TestActor player;
    player.category = 8 | 1;
    lava.ApplyToActor(0, &player);
    EXPECT_NEAR(player.damageTaken, 1.0f, 1e-6f);
    EXPECT_EQ(player.damageKind, 3);

    TestActor invulnerable;
    invulnerable.category = 8;
    invulnerable.stateFlags |= Actor::kStateInvulnerable;
    lava.ApplyToActor(0, &invulnerable);
    EXPECT_EQ(invulnerable.damageTaken, 0.0f);

    TestActor creature;
    creature.category = 2;
    lava.ApplyToActor(0, &creature);
    EXPECT_EQ(creature.damageTaken, 0.0f);

    // Negative damage heals, the invulnerable too.
    lava.GetValues().damage = -5.0f;
    lava.ApplyToActor(0, &invulnerable);
    EXPECT_NEAR(invulnerable.healed, 0.5f, 1e-6f);
    EXPECT_EQ(invulnerable.damageTaken, 0.0f);
}

} // namespace
