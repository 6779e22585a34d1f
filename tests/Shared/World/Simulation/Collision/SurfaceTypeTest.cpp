/*
 * Checks how a surface type is built from a property text entry, which defaults it keeps, and how
 * much damage or healing it gives an actor in one frame. The parsing tests open a text in memory,
 * step once onto the entry's key and pass the reader to ReadSurfaceTypeEntry, which takes the
 * whole block and leaves the reader on whatever follows. The damage tests create a TestHost first,
 * because the frame time is set on its game, then fill in the values directly and look at what the
 * TestActor recorded.
 */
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
    // A key that nobody takes does not spoil the entry: it is logged as rejected, in upper case,
    // and the keys before it keep their values.
    w.Int("Unknown", 1);
    w.EndBlock();
    w.BeginBlock("Material", "Plain");
    w.EndBlock();
    w.Int("After", 1);

    LogCapture log;
    TextPropertyReader reader;
    // The text is kept in a local, so the pointer handed to OpenMemory stays valid for all the
    // reads below.
    std::string text = w.Str();
    reader.OpenMemory(text.data(), int32_t(text.size()));
    // The entry function expects the reader to stand on the "Material" key already, so one step
    // comes first.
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
    // BounceKind is not a field of the surface values; it ends up in the first rule of the
    // attached bounce component.
    EXPECT_EQ(lava->GetBounce()->rule1.kind, 2);
    EXPECT_TRUE(log.Contains("** ERROR ** Rejected: 'UNKNOWN'"));
    EXPECT_TRUE(log.Contains("Accepted: 'BOUNCEKIND'"));

    // The reader stands on the next entry.
    ASSERT_TRUE(reader.IsKey("Material"));
    std::unique_ptr<SurfaceType> plain(ReadSurfaceTypeEntry(reader));
    ASSERT_NE(plain, nullptr);
    // An empty block is valid. Friction stays at its default of -1, and no bounce component is
    // made because no key asked for one.
    EXPECT_EQ(plain->GetFriction(), -1.0f);
    EXPECT_EQ(plain->GetBounce(), nullptr);
    EXPECT_TRUE(reader.IsKey("After"));
    lava.reset();
    plain.reset();
}

TEST(SurfaceType, WithoutAGameAPlainSurfaceTypeTakesTheEntry)
{
    // BounceKind stands before Friction on purpose of coverage: a key that goes to the bounce
    // component must not stop the surface's own later keys from being read.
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
    // One shared bit is enough: 9 & 8 is not zero, so damage applies, at 10 x 0.1 = 1 for this
    // frame.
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
    // The sign is turned: -5 x 0.1 is recorded as 0.5 healed.
    lava.ApplyToActor(0, &invulnerable);
    EXPECT_NEAR(invulnerable.healed, 0.5f, 1e-6f);
    EXPECT_EQ(invulnerable.damageTaken, 0.0f);
}

TEST(SurfaceType, AFreshTypeHasItsDefaultsAndTakesOnlyItsEightKeys)
{
    SurfaceType ice("Ice");
    // This is a reference into the type, so the values read in the loop below show through it at
    // the end.
    const SurfaceType::Values& v = ice.GetValues();
    EXPECT_STREQ(ice.GetName().CStr(), "Ice");
    EXPECT_EQ(v.kind, 0);
    EXPECT_EQ(v.flags, 0);
    EXPECT_EQ(v.friction, -1.0f);
    EXPECT_EQ(v.glow, 0.0f);
    EXPECT_EQ(v.damagees, 0);
    EXPECT_EQ(v.damage, 0.0f);
    EXPECT_EQ(v.damageKind, 0);
    EXPECT_EQ(v.special, 0);
    EXPECT_EQ(ice.GetBounce(), nullptr);

    // BounceKind is refused here because ReadProperty covers the surface's own keys only, and
    // "Type" shows that the start of a key's name does not match.
    const struct {
        const char* line;
        bool accepted;
    } cases[] = {
        {"* Types = 7\n", true},   {"* Flags = 7\n", true},    {"* Friction = 7\n", true},
        {"* Glow = 7\n", true},    {"* Damagees = 7\n", true}, {"* Damage = 7\n", true},
        {"* Dk = 7\n", true},      {"* m_sp = 7\n", true},     {"* BounceKind = 7\n", false},
        {"* Type = 7\n", false},   {"* Name = 7\n", false},
    };
    for (const auto& c : cases) {
        TextPropertyReader reader;
        std::string text = c.line;
        reader.OpenMemory(text.data(), int32_t(text.size()));
        reader.Next();
        EXPECT_EQ(ice.ReadProperty(reader), c.accepted) << c.line;
    }
    EXPECT_EQ(v.kind, 7);
    EXPECT_EQ(v.friction, 7.0f);
    EXPECT_EQ(v.damageKind, 7);
    EXPECT_EQ(v.special, 7);
}

// One frame of damage is frame time x damage; nothing is dealt or healed at 0.
TEST(SurfaceType, ApplyToActorCases)
{
    // The mask -1 has every bit set, so it meets category 2 and deals 4 x 0.5 = 2. Healing needs a
    // matching category as much as damage does, as the row with mask 8, category 2 and damage -5
    // shows.
    const struct {
        int32_t damagees, category;
        bool invulnerable;
        float damage, frameTime, taken, healed;
    } cases[] = {
        {8, 9, false, 10.0f, 0.1f, 1.0f, 0.0f}, {-1, 2, false, 4.0f, 0.5f, 2.0f, 0.0f},
        {8, 2, false, 10.0f, 0.1f, 0.0f, 0.0f}, {8, 8, true, 10.0f, 0.1f, 0.0f, 0.0f},
        {8, 8, true, -5.0f, 0.1f, 0.0f, 0.5f},  {8, 8, false, -5.0f, 0.2f, 0.0f, 1.0f},
        {8, 2, false, -5.0f, 0.1f, 0.0f, 0.0f}, {8, 8, false, 0.0f, 0.1f, 0.0f, 0.0f},
        {8, 8, false, 10.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        TestHost host;
        host.game.frameTime = c.frameTime;
        SurfaceType surface("S");
        surface.GetValues().damagees = c.damagees;
        surface.GetValues().damage = c.damage;
        surface.GetValues().damageKind = 5;
        TestActor actor;
        actor.category = uint32_t(c.category);
        if (c.invulnerable)
            actor.stateFlags |= Actor::kStateInvulnerable;
        surface.ApplyToActor(0, &actor);
        const std::string label = std::to_string(c.damage) + " x " + std::to_string(c.frameTime) + " to " +
                                  std::to_string(c.category);
        EXPECT_NEAR(actor.damageTaken, c.taken, 1e-6f) << label;
        // An actor that was never damaged still has the kind -1, so the surface's kind 5 shows up
        // only if a damage call was made.
        EXPECT_EQ(actor.damageKind, c.taken > 0.0f ? 5 : -1) << label << ": no damage call without damage";
        EXPECT_NEAR(actor.healed, c.healed, 1e-6f) << label;
        EXPECT_EQ(actor.healClamped, c.healed > 0.0f) << label << ": healing stops at the maximum";
    }
}

} // namespace
