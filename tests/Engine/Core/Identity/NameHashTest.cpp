#include <gtest/gtest.h>

#include "Engine/Core/Identity/HashedName.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Text/String.h"

namespace {

TEST(NameHash, Values)
{
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0},
        {"a", 0x61},
        {"abc", 0x187163},
        {"ABC", 0x187163},
        {"AbC", 0x187163},
        {"_Z[", (((0x5Fu << 7) ^ 0x7A) << 7) ^ 0x5B},  // only 'A'-'Z' fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameHash::Compute(c.text), c.hash) << c.text;

    // For ASCII it is a rotation left by 7 and an XOR; from the fifth byte on
    // the first one wraps around.
    for (const char* text : {"abcde", "Particle_Smoke_Large", "weapons\\rocket"}) {
        uint32_t h = 0;
        for (const char* p = text; *p; ++p) {
            char lower = *p >= 'A' && *p <= 'Z' ? char(*p + 0x20) : *p;
            h = (h << 7 | h >> 25) ^ uint32_t(lower);
        }
        EXPECT_EQ(NameHash::Compute(text), h) << text;
    }
}

TEST(NameHash, HighBytesAreSignExtended)
{
    // 0xE9 taken as 0xFFFFFFE9 sets the upper 25 bits at that step.
    uint32_t h = NameHash::Compute("a\xE9");
    EXPECT_EQ(h & 0xFFFFFF80u, 0xFFFFFF80u);
    EXPECT_EQ(h, ((0u ^ 0xFFFFFFE9u) | (0x61u << 7)));
    EXPECT_EQ(NameHash::Compute("\xE9"), 0xFFFFFFE9u);
}

TEST(NameHash, Constructors)
{
    EXPECT_EQ(NameHash(static_cast<const char*>(nullptr)).Value(), 0u);
    EXPECT_EQ(NameHash("Door").Value(), NameHash::Compute("door"));
    String text("Door");
    EXPECT_TRUE(NameHash(text) == NameHash("DOOR"));
}

TEST(HashedName, KeepsLowerCasedName)
{
    HashedName name("Explosion_Big");
    EXPECT_STREQ(name.Name().CStr(), "explosion_big");
    EXPECT_EQ(name.Id().Value(), NameHash::Compute("explosion_big"));
    HashedName none(nullptr);
    EXPECT_EQ(none.Id().Value(), 0u);
    EXPECT_STREQ(none.Name().CStr(), "");
}

} // namespace
