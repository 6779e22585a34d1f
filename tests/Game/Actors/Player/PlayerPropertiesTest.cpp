// The player's property keys: the 99-row table and the 33 sound keys, read
// from text and binary entries into their fields; keys the player does not
// know go on to the chain; sounds that do not parse are refused.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerProperties.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/PropertyNode.h"

using Tools::PropertyNode;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// Feeds one node through a reader in the given form. The result is 1 for a key that was taken, 0
// for a known key whose value was refused and -1 for a key that is not the player's.
int32_t Read(Form form, const PropertyNode& node, ::PlayerProperties& properties,
    SoundRef (&sounds)[kPlayerSoundCount])
{
    EntryReader entry(form, node);
    return ReadPlayerProperty(entry.Reader(), properties, sounds);
}

// The row holds the field's offset in bytes from the start of the struct. What lies there depends
// on the row's type, so the caller must read it accordingly.
const uint8_t* Field(const ::PlayerProperties& p, const PropertyTableRow& row)
{
    return reinterpret_cast<const uint8_t*>(&p) + row.field;
}

// The fixture has the same name as the struct it tests, which is why the struct is written with a
// leading :: here.
class PlayerProperties : public ::testing::TestWithParam<Form> { };

TEST_P(PlayerProperties, TheTableHas99RowsInOrderWith53FlightKeys)
{
    const PropertyTableRow* rows = ::PlayerProperties::kTable;
    int count = 0;
    int flight = 0;
    std::set<int32_t> types;
    // The table has no stored length; a row with a null key ends it.
    for (; rows[count].key; ++count) {
        flight += std::strncmp(rows[count].key, "PT_", 3) == 0;
        types.insert(rows[count].type);
        EXPECT_EQ(rows[count].extra, nullptr) << rows[count].key;
    }
    EXPECT_EQ(count, 99);
    EXPECT_EQ(flight, 53);
    // The next test relies on this set: it treats whatever is neither float nor string as a 32-bit
    // integer.
    EXPECT_EQ(types,
        (std::set<int32_t> {
            PropertyReader::kInt, PropertyReader::kInt4, PropertyReader::kFloat, PropertyReader::kString}));
    // Spot checks at the group borders. The flight keys run from row 34 to row 86, which makes the
    // 53 counted above.
    struct {
        int row;
        const char* key;
    } const order[] = {{0, "PLAYERTYPE"}, {7, "JUMPVELOCITY"}, {25, "DROWNDAMAGE"},
        {26, "STERACOSAUR_CAMERAHEIGHT"}, {34, "PT_FRSDACC"}, {77, "PT_CAMLCHLAG"}, {85, "PT_RiderName"},
        {86, "PT_RiderPoint"}, {87, "MaxBowAmmo"}, {97, "MaxDarkMatterCubeAmmo"}, {98, "EasyAimRadius"}};
    for (const auto& o : order)
        EXPECT_STREQ(rows[o.row].key, o.key);
    EXPECT_EQ(std::string(kPlayerSoundKeys[0]), "FootSnd");
    EXPECT_EQ(std::string(kPlayerSoundKeys[kPlayerSoundCount - 1]), "FltMissileFireSnd");
}

TEST_P(PlayerProperties, EveryTableKeyFillsItsField)
{
    for (int i = 0; ::PlayerProperties::kTable[i].key; ++i) {
        const PropertyTableRow& row = ::PlayerProperties::kTable[i];
        ::PlayerProperties properties;
        SoundRef sounds[kPlayerSoundCount];
        switch (row.type) {
        case PropertyReader::kFloat: {
            // Each row gets its own value, 7.5 for row 7, so a key that filled another row's field
            // would be noticed. Halves of this size are exact in a float, so plain equality holds.
            ASSERT_EQ(Read(GetParam(), PropertyNode::Float(row.key, 0.5f + float(i)), properties, sounds), 1)
                << row.key;
            float value;
            // Copied out byte by byte, since the field is only known as an address.
            std::memcpy(&value, Field(properties, row), sizeof value);
            EXPECT_EQ(value, 0.5f + float(i)) << row.key;
            break;
        }
        case PropertyReader::kString:
            ASSERT_EQ(Read(GetParam(), PropertyNode::Text(row.key, "saddle"), properties, sounds), 1)
                << row.key;
            EXPECT_STREQ(reinterpret_cast<const String*>(Field(properties, row))->CStr(), "saddle")
                << row.key;
            break;
        // Covers both integer types, as each keeps 32 bits in its field.
        default: {
            ASSERT_EQ(Read(GetParam(), PropertyNode::Int(row.key, 1000 + i), properties, sounds), 1)
                << row.key;
            int32_t value;
            std::memcpy(&value, Field(properties, row), sizeof value);
            EXPECT_EQ(value, 1000 + i) << row.key;
        }
        }
    }
}

TEST_P(PlayerProperties, SoundKeysParseTheirReferences)
{
    for (int i = 0; i < kPlayerSoundCount; ++i) {
        ::PlayerProperties properties;
        SoundRef sounds[kPlayerSoundCount];
        // Any case, as the reader compares keys.
        std::string key = kPlayerSoundKeys[i];
        // FootSnd becomes FOOTSND. The cast matters because toupper is undefined for negative char
        // values.
        for (char& c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(Read(GetParam(), PropertyNode::Text(key, "S=12 V=1,2"), properties, sounds), 1) << key;
        // S gives the sound's id and V=1,2 makes one pair.
        EXPECT_EQ(sounds[i].soundId, 12) << key;
        EXPECT_EQ(sounds[i].pairCount, 1) << key;
        for (int j = 0; j < kPlayerSoundCount; ++j) {
            if (j != i) {
                // The other references must keep -1, the id of an unset sound.
                EXPECT_EQ(sounds[j].soundId, -1);
            }
        }
    }
    ::PlayerProperties properties;
    SoundRef sounds[kPlayerSoundCount];
    // A value that does not parse is refused and leaves the reference.
    EXPECT_EQ(Read(GetParam(), PropertyNode::Text("JmpSnd", "loud"), properties, sounds), 0);
    EXPECT_EQ(sounds[kJmpSnd].soundId, -1);
    // No key of the player's: passed on.
    EXPECT_EQ(Read(GetParam(), PropertyNode::Float("Health", 5.0f), properties, sounds), -1);
}

TEST_P(PlayerProperties, ThePlayerReadsItsKeysThenTheChain)
{
    Player player("player", "Player", nullptr);
    // The repeated key checks that the later value wins. Health belongs to the chain and must
    // still be taken, while the unreadable sound and the unknown key must both come back as false.
    EntryReader entry(GetParam(),
        {PropertyNode::Float("EYEHEIGHT", 1.6f), PropertyNode::Float("EYEHEIGHT", 1.75f),
            PropertyNode::Int("MaxPistolAmmo", 9), PropertyNode::Text("FootSnd", "S=3"),
            PropertyNode::Float("Health", 80.0f), PropertyNode::Text("JmpSnd", "bad"),
            PropertyNode::Int("NoSuchKey", 1)});
    PropertyReader& reader = entry.Reader();
    std::vector<bool> taken;
    // The reader already stands on the first entry, so the property is read before moving on.
    do {
        taken.push_back(player.ReadProperty(reader));
    } while (reader.Next());
    EXPECT_EQ(taken, (std::vector<bool> {true, true, true, true, true, false, false}));
    // A key given twice keeps the last value; the others keep their defaults.
    EXPECT_EQ(player.GetProperties().eyeHeight, 1.75f);
    EXPECT_EQ(player.GetProperties().maxAmmo[2], 9);
    // Index 2 is the one the entry names, with its 9; the rest show that reading one ammo key
    // leaves its neighbours alone.
    const int32_t defaults[11] = {20, 20, 9, 3, 5, 4, 5, 10, 1, 4, 1};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(player.GetProperties().maxAmmo[i], defaults[i]) << i;
    EXPECT_EQ(player.GetSound(kFootSnd).soundId, 3);
    EXPECT_EQ(player.GetHealth(), 80.0f);
}

// Runs every test above once with text entries and once with binary ones, and names each run after
// its form.
INSTANTIATE_TEST_SUITE_P(Forms, PlayerProperties, ::testing::Values(Form::Text, Form::Binary),
    [](const ::testing::TestParamInfo<Form>& info) { return std::string(WorldTest::FormName(info.param)); });

} // namespace
