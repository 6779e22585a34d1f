/*
 * Checks the library that holds particle, emitter and effect definitions under the hash of their
 * names. Particles are handed over as heap objects that the library then owns, while emitters are
 * copied in from the caller's object. Effects point at both, so a stored address has to stay the
 * same while more are added, until Clear empties all three tables. A second definition under an id
 * in use is refused and the first stays.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"

namespace {

// The result belongs to the caller until AddParticleDefinition accepts it; from then on the
// library destroys it.
ParticleDefinition* Make(const char* name)
{
    ParticleDefinition* d = new ParticleDefinition;
    d->m_id = NameHash::Compute(name);
    return d;
}

TEST(ParticleLibraryTest, AddFindAndClear)
{
    ParticleLibrary library;
    ParticleDefinition* spark = Make("spark");
    EXPECT_TRUE(library.AddParticleDefinition(spark));
    // A refused definition still belongs to the caller, hence the delete of the twin and none for
    // the accepted one.
    ParticleDefinition* twin = Make("spark");
    EXPECT_FALSE(library.AddParticleDefinition(twin));
    delete twin;
    // The name hash ignores case, so the upper-case spelling finds the same definition.
    EXPECT_EQ(library.FindParticleDefinition(NameHash::Compute("SPARK")), spark);

    EmitterDefinition emitter;
    emitter.m_id = NameHash::Compute("sprayer");
    emitter.m_totalCount = 5;
    EXPECT_TRUE(library.AddEmitterDefinition(emitter));
    // The same local object is changed and offered again. The stored total stays 5, which shows
    // both that the library kept a copy and that the refused call did not overwrite it.
    emitter.m_totalCount = 9;
    EXPECT_FALSE(library.AddEmitterDefinition(emitter));
    EmitterDefinition* stored = library.FindEmitterDefinition(emitter.m_id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_totalCount, 5);

    // The effect gets one entry with the two pointers as given, no transform of its own, a scale
    // of 1 and an identity matrix.
    EXPECT_TRUE(library.AddSimpleEffect("spark_1Part_", spark, stored));
    EffectDefinition* effect = library.FindEffectDefinition(NameHash::Compute("spark_1Part_"));
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->m_entryCount, 1);
    EXPECT_EQ(effect->m_entries[0].m_particle, spark);
    EXPECT_EQ(effect->m_entries[0].m_emitter, stored);
    EXPECT_EQ(effect->m_entries[0].m_hasTransform, 0);
    EXPECT_EQ(effect->m_entries[0].m_scale.x, 1.0f);
    EXPECT_EQ(effect->m_entries[0].m_transform.m[1][1], 1.0f);
    // A second one of the name leaves the first alone.
    EXPECT_FALSE(library.AddSimpleEffect("spark_1Part_", nullptr, nullptr));
    EXPECT_EQ(
        library.FindEffectDefinition(NameHash::Compute("spark_1Part_"))->m_entries[0].m_particle, spark);

    // Stored pointers outlive later additions.
    for (int i = 0; i < 100; ++i) {
        // A hundred additions make the storage grow. Effect entries keep plain pointers to
        // emitters, so moving the stored objects would leave those entries dangling.
        EmitterDefinition more;
        more.m_id = uint32_t(1000 + i);
        library.AddEmitterDefinition(more);
    }
    EXPECT_EQ(library.FindEmitterDefinition(emitter.m_id), stored);

    // A name never loaded spawns nothing (and reaches no manager).
    EXPECT_EQ(library.SpawnEffect("never", nullptr, 0.0f, 0, nullptr, nullptr, 0, nullptr), nullptr);

    // After Clear the earlier pointers must not be followed; the checks use ids only, and the
    // emitter's comes from the local copy.
    library.Clear();
    EXPECT_EQ(library.FindParticleDefinition(NameHash::Compute("spark")), nullptr);
    EXPECT_EQ(library.FindEmitterDefinition(emitter.m_id), nullptr);
    EXPECT_EQ(library.FindEffectDefinition(NameHash::Compute("spark_1Part_")), nullptr);
}

TEST(ParticleLibraryTest, ATakenOutDefinitionIsDestroyed)
{
    ParticleLibrary library;
    library.AddParticleDefinition(Make("a"));
    library.RemoveParticleDefinition(NameHash::Compute("a"));
    // Removing an id that is not there is allowed and does nothing.
    library.RemoveParticleDefinition(NameHash::Compute("never"));
    EXPECT_EQ(library.FindParticleDefinition(NameHash::Compute("a")), nullptr);
    EXPECT_EQ(library.ParticleCount(), 0u);
}

TEST(ParticleLibraryTest, EffectsAddAndClearTheirEntries)
{
    EffectDefinition effect;
    EXPECT_EQ(effect.m_id, 0u);
    effect.m_id = 5;
    Matrix identity;
    identity.SetIdentity();
    // After the matrix come scale, rotation and translation, three numbers each. In the second
    // entry that makes the translation 1, 2, 3, so its y is 2.
    effect.AddEntry(EffectEntry(nullptr, nullptr, 0, identity, 1, 1, 1, 0, 0, 0, 0, 0, 0));
    effect.AddEntry(EffectEntry(nullptr, nullptr, 1, identity, 2, 2, 2, 0, 0, 0, 1, 2, 3));
    EXPECT_EQ(effect.m_entryCount, 2);
    EXPECT_EQ(effect.m_entries[1].m_translation.y, 2.0f);
    // Clear resets the id along with the entries, so the object can be filled again as a new one.
    effect.Clear();
    EXPECT_EQ(effect.m_entryCount, 0);
    EXPECT_EQ(effect.m_id, 0u);
}

} // namespace
