/*
 * Builds the sample figures out of plain boxes and returns them as files: a mesh for each kind and
 * a small texture for each colour. Each kind has a function that lists its boxes by colour and
 * bone, and kLooks ties that function to the kind and its file name. FigureMesh, FigureMeshBounds
 * and SampleFigureFiles all go through that table, so a figure's path, bounds and written mesh
 * come from the same row. The boxes of both bones share one space: y goes up from the floor at 0,
 * and faces and toes point to -z.
 */
#include "tools/SampleFigures.h"

#include <algorithm>
#include <map>

#include "tools/DdsWriter.h"
#include "tools/MeshFileWriter.h"

namespace Tools {

namespace {

// The colours the figures are built in.
enum Paint : int32_t {
    kSkin,
    kShirt,
    kTrousers,
    kBoots,
    kHair,
    kOlive,
    kOliveDark,
    kGunMetal,
    kPurple,
    kPurplePale,
    kIvory,
    kEye,
    kTan,
    kStripe,
    kLeather,
    kRexGreen,
    kRexBelly,
    kOchre,
    kFrill,
    kBlueGrey,
    kSea,
    kSeaBelly,
    kRust,
    kMembrane,
    kCrest,
    kBrown,
    kFawn,
    kBirdGrey,
    kBeak,
    kBark,
    kLeaves,
    kSteel,
    kStraw,
    kTargetRed,
    kWhite,
    // Must stay last: it sizes kColours and ends the loop that writes the textures.
    kPaintCount
};

struct Colour {
    const char* name;
    uint32_t argb;
};

// Indexed by Paint, so the rows must keep the enum's order. A row too many does not compile, but a
// missing one leaves a null name at the end, which TexturePath cannot turn into a string.
constexpr Colour kColours[kPaintCount] = {
    {"skin", 0xFFE0B090u},      {"shirt", 0xFF3A6AB8u},     {"trousers", 0xFF343C50u},
    {"boots", 0xFF2A2620u},     {"hair", 0xFF4A3020u},      {"olive", 0xFF667840u},
    {"olive_dark", 0xFF3E4A28u}, {"gun_metal", 0xFF3C4044u}, {"purple", 0xFF7A4A88u},
    {"purple_pale", 0xFFC8A8C8u}, {"ivory", 0xFFF0E8D0u},    {"eye", 0xFFFFE030u},
    {"tan", 0xFFB89058u},       {"stripe", 0xFF6A4828u},    {"leather", 0xFF8A4A20u},
    {"rex_green", 0xFF4F6A2Au}, {"rex_belly", 0xFFA8A868u}, {"ochre", 0xFFA87030u},
    {"frill", 0xFFC03830u},     {"blue_grey", 0xFF607090u}, {"sea", 0xFF386C88u},
    {"sea_belly", 0xFFA8C8D0u}, {"rust", 0xFF8A4E2Eu},      {"membrane", 0xFFD09868u},
    {"crest", 0xFFD04028u},     {"brown", 0xFF7A5634u},     {"fawn", 0xFFC8A478u},
    {"bird_grey", 0xFF8494A8u}, {"beak", 0xFFE89830u},      {"bark", 0xFF6A4A2Au},
    {"leaves", 0xFF3C8C34u},    {"steel", 0xFF8A9098u},
    {"straw", 0xFFCCB474u},     {"target_red", 0xFFC83030u}, {"white", 0xFFF0F0F0u}};

// The path has no "$/" in front, as SampleFigureFiles needs it; BuildMesh adds the prefix for the
// material.
std::string TexturePath(Paint paint)
{
    return std::string("Data/Textures/Figures/") + kColours[paint].name + ".dds";
}

// A face's colour with a darker rim, so that the edges of the boxes show.
std::vector<uint8_t> RimmedTexture(uint32_t argb)
{
    constexpr uint32_t kSize = 16;
    // Scales red, green and blue one byte at a time, dropping fractions, and sets alpha to full.
    // At 0.6 the skin colour E0 B0 90 (224, 176, 144) becomes 86 69 56 (134, 105, 86).
    auto scaled = [argb](float f) {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= uint32_t(float(argb >> shift & 0xFF) * f) << shift;
        return out;
    };
    // Starts as the plain colour; the loop then darkens a rim one texel wide, 60 of the 256
    // texels.
    std::vector<uint32_t> texels(kSize * kSize, argb);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1)
                texels[y * kSize + x] = scaled(0.6f);
    return MakeDdsArgb(kSize, kSize, texels);
}

// An axis-aligned box between its lowest and highest corner. Each lo must be no greater than its
// hi, since FigureMeshBounds reads only lo for the minimum and only hi for the maximum.
struct Box {
    Paint paint;
    int32_t bone;  // 0 the hips, 1 the chest
    float lo[3], hi[3];
};

class Boxes {
public:
    // One box on the middle.
    Boxes& Add(Paint paint, int32_t bone, float x0, float y0, float z0, float x1, float y1, float z1)
    {
        m_boxes.push_back({paint, bone, {x0, y0, z0}, {x1, y1, z1}});
        return *this;
    }
    // A box at x0..x1 (right of the middle) and its mirror left of it.
    Boxes& Pair(Paint paint, int32_t bone, float x0, float y0, float z0, float x1, float y1, float z1)
    {
        Add(paint, bone, x0, y0, z0, x1, y1, z1);
        // Negating x swaps the two ends, so they change places to keep lo below hi: 0.04..0.22
        // becomes -0.22..-0.04.
        return Add(paint, bone, -x1, y0, z0, -x0, y1, z1);
    }
    const std::vector<Box>& List() const { return m_boxes; }

private:
    // The order of the boxes decides the order of the mesh's pieces, as BuildMesh opens a piece
    // when a colour first turns up.
    std::vector<Box> m_boxes;
};

// These are the joint numbers of BuildMesh's skeleton, so they must follow the order of its
// AddJoint calls.
constexpr int32_t kHips = 0, kChest = 1;

// The hips' top box ends at 1.02 and the chest starts at 1.0, the height of the chest's joint, so
// the two overlap where the body bends. The hair is 0.01 wider than the head on each side, which
// keeps their faces from lying in one plane and flickering.
Boxes Person()
{
    Boxes b;
    b.Pair(kTrousers, kHips, 0.04f, 0.08f, -0.1f, 0.22f, 0.92f, 0.1f)
        .Pair(kBoots, kHips, 0.03f, 0.0f, -0.2f, 0.23f, 0.1f, 0.1f)
        .Add(kTrousers, kHips, -0.25f, 0.85f, -0.13f, 0.25f, 1.02f, 0.13f)
        .Add(kShirt, kChest, -0.3f, 1.0f, -0.15f, 0.3f, 1.6f, 0.15f)
        .Pair(kShirt, kChest, 0.3f, 0.98f, -0.08f, 0.42f, 1.58f, 0.08f)
        .Pair(kSkin, kChest, 0.3f, 0.86f, -0.07f, 0.42f, 0.98f, 0.07f)
        .Add(kSkin, kChest, -0.07f, 1.6f, -0.07f, 0.07f, 1.67f, 0.07f)
        .Add(kSkin, kChest, -0.14f, 1.66f, -0.15f, 0.14f, 1.96f, 0.13f)
        .Add(kHair, kChest, -0.15f, 1.88f, -0.16f, 0.15f, 1.99f, 0.15f)
        .Add(kSkin, kChest, -0.03f, 1.75f, -0.2f, 0.03f, 1.81f, -0.15f);
    return b;
}

// The belt stands 0.01 out from the jacket on all four sides, or it would share its faces. The
// pack sits at +z, behind the back. Rifle and arms are on the chest, so they stay together when it
// moves; the muzzle at z -0.95 is the figure's foremost point.
Boxes Soldier()
{
    Boxes b;
    b.Pair(kOliveDark, kHips, 0.04f, 0.1f, -0.1f, 0.22f, 0.92f, 0.11f)
        .Pair(kBoots, kHips, 0.03f, 0.0f, -0.2f, 0.23f, 0.22f, 0.12f)
        .Add(kOliveDark, kHips, -0.26f, 0.85f, -0.14f, 0.26f, 1.02f, 0.14f)
        .Add(kOlive, kChest, -0.3f, 1.0f, -0.16f, 0.3f, 1.6f, 0.16f)
        .Add(kBoots, kChest, -0.31f, 1.0f, -0.17f, 0.31f, 1.07f, 0.17f)
        .Add(kOliveDark, kChest, -0.22f, 1.12f, 0.16f, 0.22f, 1.52f, 0.32f)
        // The arms raise the rifle to the right shoulder.
        .Pair(kOlive, kChest, 0.3f, 1.32f, -0.08f, 0.42f, 1.6f, 0.08f)
        .Add(kOlive, kChest, 0.2f, 1.36f, -0.42f, 0.34f, 1.48f, -0.06f)
        .Add(kOlive, kChest, -0.34f, 1.36f, -0.62f, 0.08f, 1.48f, -0.5f)
        .Add(kGunMetal, kChest, 0.13f, 1.46f, -0.95f, 0.23f, 1.58f, 0.12f)
        .Add(kGunMetal, kChest, 0.15f, 1.32f, -0.55f, 0.21f, 1.46f, -0.45f)
        .Add(kSkin, kChest, -0.07f, 1.6f, -0.07f, 0.07f, 1.67f, 0.07f)
        .Add(kSkin, kChest, -0.14f, 1.66f, -0.15f, 0.14f, 1.94f, 0.13f)
        .Add(kOliveDark, kChest, -0.17f, 1.86f, -0.18f, 0.17f, 2.02f, 0.17f)
        .Add(kOliveDark, kChest, -0.2f, 1.84f, -0.24f, 0.2f, 1.88f, 0.2f);
    return b;
}

// Thigh, shin and foot overlap by 0.05 and 0.03 in height, so no gap shows between them. The tail
// belongs to the hips and runs to z 1.6 while the eyes reach only -0.97, so the middle of the
// bounds lies at z 0.315, behind the origin.
Boxes Creature()
{
    Boxes b;
    b.Pair(kPurple, kHips, 0.1f, 0.35f, -0.1f, 0.32f, 0.82f, 0.25f)
        .Pair(kPurple, kHips, 0.12f, 0.05f, -0.05f, 0.3f, 0.4f, 0.15f)
        .Pair(kIvory, kHips, 0.1f, 0.0f, -0.32f, 0.32f, 0.08f, 0.15f)
        .Add(kPurple, kHips, -0.3f, 0.7f, -0.2f, 0.3f, 1.02f, 0.35f)
        .Add(kPurple, kHips, -0.12f, 0.72f, 0.35f, 0.12f, 0.9f, 1.2f)
        .Add(kPurple, kHips, -0.07f, 0.74f, 1.2f, 0.07f, 0.86f, 1.6f)
        // Hunched forward over long clawed arms.
        .Add(kPurple, kChest, -0.35f, 1.0f, -0.55f, 0.35f, 1.45f, 0.2f)
        .Add(kPurplePale, kChest, -0.3f, 0.98f, -0.58f, 0.3f, 1.3f, -0.5f)
        .Add(kPurple, kChest, -0.25f, 1.45f, -0.2f, 0.25f, 1.6f, 0.15f)
        .Add(kPurple, kChest, -0.18f, 1.22f, -0.95f, 0.18f, 1.5f, -0.55f)
        .Add(kPurplePale, kChest, -0.14f, 1.12f, -0.9f, 0.14f, 1.22f, -0.55f)
        .Add(kIvory, kChest, -0.13f, 1.2f, -0.92f, 0.13f, 1.24f, -0.6f)
        .Pair(kEye, kChest, 0.08f, 1.38f, -0.97f, 0.16f, 1.45f, -0.9f)
        .Pair(kIvory, kChest, 0.08f, 1.5f, -0.72f, 0.14f, 1.66f, -0.64f)
        .Pair(kPurple, kChest, 0.33f, 0.95f, -0.5f, 0.45f, 1.38f, -0.1f)
        .Pair(kIvory, kChest, 0.32f, 0.85f, -0.68f, 0.46f, 0.96f, -0.35f);
    return b;
}

// The two stripes reach 0.01 beyond the body at its sides and top, so they show as bands round it.
// The saddle lies on the back between them and is on the hips, so it keeps still when the chest
// moves the neck and head.
Boxes Raptor()
{
    Boxes b;
    b.Pair(kTan, kHips, 0.1f, 0.5f, -0.05f, 0.28f, 0.95f, 0.3f)
        .Pair(kTan, kHips, 0.14f, 0.05f, 0.05f, 0.26f, 0.55f, 0.2f)
        .Pair(kStripe, kHips, 0.1f, 0.0f, -0.25f, 0.28f, 0.07f, 0.2f)
        .Add(kTan, kHips, -0.3f, 0.85f, -0.4f, 0.3f, 1.3f, 0.55f)
        .Add(kStripe, kHips, -0.31f, 1.22f, -0.32f, 0.31f, 1.31f, -0.22f)
        .Add(kStripe, kHips, -0.31f, 1.22f, 0.38f, 0.31f, 1.31f, 0.48f)
        .Add(kTan, kHips, -0.12f, 0.95f, 0.55f, 0.12f, 1.15f, 1.5f)
        .Add(kStripe, kHips, -0.06f, 1.0f, 1.5f, 0.06f, 1.1f, 2.1f)
        .Add(kLeather, kHips, -0.32f, 1.3f, -0.15f, 0.32f, 1.4f, 0.3f)
        .Add(kTan, kChest, -0.12f, 1.2f, -0.6f, 0.12f, 1.6f, -0.3f)
        .Add(kTan, kChest, -0.14f, 1.5f, -1.05f, 0.14f, 1.75f, -0.5f)
        .Add(kFawn, kChest, -0.11f, 1.44f, -1.0f, 0.11f, 1.52f, -0.55f)
        .Pair(kEye, kChest, 0.1f, 1.64f, -0.86f, 0.15f, 1.7f, -0.78f)
        .Pair(kTan, kChest, 0.13f, 1.0f, -0.55f, 0.2f, 1.2f, -0.35f);
    return b;
}

// The tail's three boxes meet end to end and narrow from 0.3 to 0.1 half width. The teeth fill the
// height from 1.6 to 1.65 between jaw and head. The snout lies 1.75 ahead of the chest's joint, so
// a bow of just 0.1 radian lowers it by about 0.17: long heads need the most room in the bounds.
Boxes TRex()
{
    Boxes b;
    b.Pair(kRexGreen, kHips, 0.12f, 0.45f, -0.25f, 0.42f, 1.05f, 0.3f)
        .Pair(kRexGreen, kHips, 0.16f, 0.05f, -0.05f, 0.38f, 0.5f, 0.2f)
        .Pair(kIvory, kHips, 0.12f, 0.0f, -0.42f, 0.42f, 0.1f, 0.2f)
        .Add(kRexGreen, kHips, -0.45f, 0.9f, -0.7f, 0.45f, 1.6f, 0.6f)
        .Add(kRexBelly, kHips, -0.4f, 0.84f, -0.6f, 0.4f, 0.92f, 0.5f)
        // The long tail.
        .Add(kRexGreen, kHips, -0.3f, 1.05f, 0.6f, 0.3f, 1.45f, 1.3f)
        .Add(kRexGreen, kHips, -0.2f, 1.1f, 1.3f, 0.2f, 1.35f, 1.95f)
        .Add(kRexGreen, kHips, -0.1f, 1.15f, 1.95f, 0.1f, 1.28f, 2.45f)
        // A big head on a short neck, its arms tiny.
        .Add(kRexGreen, kChest, -0.3f, 1.3f, -1.05f, 0.3f, 1.85f, -0.55f)
        .Add(kRexGreen, kChest, -0.32f, 1.65f, -1.75f, 0.32f, 2.12f, -0.85f)
        .Add(kRexBelly, kChest, -0.27f, 1.46f, -1.65f, 0.27f, 1.6f, -0.9f)
        .Add(kIvory, kChest, -0.28f, 1.6f, -1.7f, 0.28f, 1.65f, -1.0f)
        .Pair(kEye, kChest, 0.25f, 1.95f, -1.25f, 0.33f, 2.03f, -1.15f)
        .Pair(kRexGreen, kChest, 0.28f, 1.1f, -0.92f, 0.36f, 1.35f, -0.8f)
        .Pair(kIvory, kChest, 0.28f, 1.05f, -1.0f, 0.36f, 1.12f, -0.85f);
    return b;
}

// The frill overlaps both the back of the head and the front of the body, but belongs to the chest
// and so moves with the head. Its spikes start below its top edge at 1.6, so they look rooted in
// it.
Boxes Steracosaur()
{
    Boxes b;
    b.Pair(kStripe, kHips, 0.22f, 0.0f, -0.62f, 0.42f, 0.6f, -0.4f)
        .Pair(kStripe, kHips, 0.22f, 0.0f, 0.4f, 0.42f, 0.6f, 0.62f)
        .Add(kOchre, kHips, -0.45f, 0.5f, -0.75f, 0.45f, 1.15f, 0.8f)
        .Add(kOchre, kHips, -0.2f, 0.65f, 0.8f, 0.2f, 0.95f, 1.5f)
        .Add(kOchre, kHips, -0.1f, 0.7f, 1.5f, 0.1f, 0.85f, 1.9f)
        // Its head low before a spiked frill, a horn on its nose.
        .Add(kOchre, kChest, -0.3f, 0.55f, -1.45f, 0.3f, 1.0f, -0.75f)
        .Add(kStripe, kChest, -0.15f, 0.55f, -1.65f, 0.15f, 0.8f, -1.45f)
        .Add(kIvory, kChest, -0.05f, 0.95f, -1.42f, 0.05f, 1.3f, -1.3f)
        .Pair(kEye, kChest, 0.26f, 0.85f, -1.15f, 0.31f, 0.92f, -1.05f)
        .Add(kFrill, kChest, -0.7f, 0.7f, -0.8f, 0.7f, 1.6f, -0.68f)
        .Pair(kIvory, kChest, 0.6f, 1.5f, -0.78f, 0.75f, 1.85f, -0.7f)
        .Pair(kIvory, kChest, 0.18f, 1.58f, -0.78f, 0.3f, 1.95f, -0.7f);
    return b;
}

// Seat and side straps are on the hips and touch the body's faces at y 1.0 and x 0.4; a change to
// the body's size has to move them too.
Boxes Mount()
{
    Boxes b;
    b.Pair(kGunMetal, kHips, 0.2f, 0.0f, -0.55f, 0.38f, 0.6f, -0.35f)
        .Pair(kGunMetal, kHips, 0.2f, 0.0f, 0.35f, 0.38f, 0.6f, 0.55f)
        .Add(kBlueGrey, kHips, -0.4f, 0.55f, -0.6f, 0.4f, 1.0f, 0.6f)
        .Add(kLeather, kHips, -0.35f, 1.0f, -0.25f, 0.35f, 1.1f, 0.25f)
        .Pair(kBoots, kHips, 0.4f, 0.7f, -0.05f, 0.44f, 1.0f, 0.05f)
        .Add(kBlueGrey, kHips, -0.18f, 0.65f, 0.6f, 0.18f, 0.9f, 1.4f)
        .Add(kBlueGrey, kChest, -0.15f, 0.9f, -0.85f, 0.15f, 1.4f, -0.55f)
        .Add(kBlueGrey, kChest, -0.2f, 1.3f, -1.2f, 0.2f, 1.55f, -0.7f)
        .Add(kCrest, kChest, -0.04f, 1.55f, -1.0f, 0.04f, 1.72f, -0.7f)
        .Pair(kEye, kChest, 0.18f, 1.45f, -1.05f, 0.22f, 1.5f, -0.97f);
    return b;
}

// Its lowest box starts at 0.2, so the figure hangs above the floor and its bounds are centred at
// y 0.7. The neck climbs in boxes that overlap in height, by 0.05 and then 0.1.
Boxes Plesiosaur()
{
    Boxes b;
    b.Add(kSea, kHips, -0.45f, 0.25f, -0.45f, 0.45f, 0.75f, 0.5f)
        .Add(kSeaBelly, kHips, -0.4f, 0.2f, -0.4f, 0.4f, 0.28f, 0.45f)
        .Pair(kSea, kHips, 0.45f, 0.42f, -0.4f, 1.0f, 0.5f, -0.1f)
        .Pair(kSea, kHips, 0.45f, 0.42f, 0.2f, 0.85f, 0.5f, 0.45f)
        .Add(kSea, kHips, -0.15f, 0.35f, 0.5f, 0.15f, 0.6f, 0.95f)
        // The long neck rises to a small head.
        .Add(kSea, kChest, -0.12f, 0.55f, -0.85f, 0.12f, 0.8f, -0.4f)
        .Add(kSea, kChest, -0.1f, 0.75f, -0.95f, 0.1f, 1.1f, -0.75f)
        .Add(kSea, kChest, -0.13f, 1.0f, -1.15f, 0.13f, 1.2f, -0.8f)
        .Add(kSeaBelly, kChest, -0.1f, 0.98f, -1.12f, 0.1f, 1.03f, -0.85f)
        .Pair(kEye, kChest, 0.11f, 1.12f, -1.08f, 0.14f, 1.17f, -1.0f);
    return b;
}

// The wings are on the hips, so a bow of the chest moves the head and crest alone. The spar along
// the front edge is thicker than the membrane and encloses it there. At 2.3 from the middle it
// makes this the widest figure.
Boxes Pteranodon()
{
    Boxes b;
    b.Add(kRust, kHips, -0.18f, 0.85f, -0.35f, 0.18f, 1.1f, 0.45f)
        .Pair(kMembrane, kHips, 0.18f, 0.95f, -0.25f, 2.2f, 1.02f, 0.3f)
        .Pair(kRust, kHips, 0.18f, 0.94f, -0.28f, 2.3f, 1.04f, -0.18f)
        .Pair(kRust, kHips, 0.05f, 0.6f, 0.3f, 0.1f, 0.85f, 0.4f)
        .Add(kRust, kHips, -0.05f, 0.9f, 0.45f, 0.05f, 1.0f, 0.7f)
        .Add(kRust, kChest, -0.08f, 1.0f, -0.6f, 0.08f, 1.15f, -0.35f)
        .Add(kRust, kChest, -0.1f, 1.05f, -0.85f, 0.1f, 1.25f, -0.55f)
        .Add(kBeak, kChest, -0.05f, 1.08f, -1.4f, 0.05f, 1.16f, -0.85f)
        .Add(kCrest, kChest, -0.03f, 1.2f, -0.55f, 0.03f, 1.42f, 0.05f)
        .Pair(kEye, kChest, 0.09f, 1.16f, -0.8f, 0.11f, 1.21f, -0.74f);
    return b;
}

// Neck and head are chest boxes, though the head hangs to about half the height of the chest's
// joint. The pale belly overlaps the body by 0.02 and shows beneath it.
Boxes Grazer()
{
    Boxes b;
    b.Pair(kBrown, kHips, 0.16f, 0.0f, -0.55f, 0.3f, 0.65f, -0.4f)
        .Pair(kBrown, kHips, 0.16f, 0.0f, 0.4f, 0.3f, 0.65f, 0.55f)
        .Add(kBrown, kHips, -0.3f, 0.6f, -0.6f, 0.3f, 1.15f, 0.6f)
        .Add(kFawn, kHips, -0.26f, 0.56f, -0.5f, 0.26f, 0.62f, 0.5f)
        .Add(kFawn, kHips, -0.05f, 0.75f, 0.6f, 0.05f, 1.1f, 0.68f)
        // The head down to the grass.
        .Add(kBrown, kChest, -0.12f, 0.75f, -0.85f, 0.12f, 1.2f, -0.55f)
        .Add(kBrown, kChest, -0.14f, 0.5f, -1.1f, 0.14f, 0.8f, -0.75f)
        .Add(kFawn, kChest, -0.1f, 0.48f, -1.15f, 0.1f, 0.6f, -1.05f)
        .Pair(kIvory, kChest, 0.08f, 0.78f, -0.85f, 0.14f, 1.0f, -0.78f);
    return b;
}

// The legs run 0.05 up into the body and the neck starts 0.05 below its top, so neither joint
// shows a gap.
Boxes Strider()
{
    Boxes b;
    b.Pair(kBeak, kHips, 0.12f, 0.05f, -0.04f, 0.2f, 1.05f, 0.04f)
        .Pair(kBeak, kHips, 0.1f, 0.0f, -0.2f, 0.22f, 0.05f, 0.08f)
        .Add(kBirdGrey, kHips, -0.3f, 1.0f, -0.35f, 0.3f, 1.45f, 0.4f)
        .Add(kGunMetal, kHips, -0.2f, 1.2f, 0.4f, 0.2f, 1.4f, 0.72f)
        .Add(kBirdGrey, kChest, -0.07f, 1.4f, -0.3f, 0.07f, 1.9f, -0.16f)
        .Add(kBirdGrey, kChest, -0.1f, 1.85f, -0.35f, 0.1f, 2.05f, -0.05f)
        .Add(kBeak, kChest, -0.04f, 1.88f, -0.62f, 0.04f, 1.96f, -0.35f)
        .Pair(kEye, kChest, 0.09f, 1.95f, -0.3f, 0.11f, 2.0f, -0.25f);
    return b;
}

// The crown is on the chest and the trunk on the hips, so the crown can sway over a still trunk;
// it starts 0.2 below the trunk's top to cover the join.
Boxes Tree()
{
    Boxes b;
    b.Add(kBark, kHips, -0.2f, 0.0f, -0.2f, 0.2f, 1.3f, 0.2f)
        .Add(kLeaves, kChest, -0.9f, 1.1f, -0.9f, 0.9f, 1.7f, 0.9f)
        .Add(kLeaves, kChest, -0.6f, 1.7f, -0.6f, 0.6f, 2.0f, 0.6f);
    return b;
}

// Head and barrels share the chest bone and turn as one, while foot and post stay with the hips.
Boxes Turret()
{
    Boxes b;
    b.Add(kGunMetal, kHips, -0.35f, 0.0f, -0.35f, 0.35f, 0.2f, 0.35f)
        .Add(kSteel, kHips, -0.12f, 0.2f, -0.12f, 0.12f, 0.9f, 0.12f)
        .Add(kSteel, kChest, -0.3f, 0.9f, -0.35f, 0.3f, 1.3f, 0.3f)
        .Pair(kGunMetal, kChest, 0.04f, 1.05f, -1.1f, 0.12f, 1.13f, -0.35f);
    return b;
}

// The target is layered toward -z: straw ends at -0.15, red at -0.17 and white at -0.18, so each
// shows before the last. The crossbar is thinner than the straw body and comes out of it only as
// two arms, from x 0.3 to 0.6.
Boxes Dummy()
{
    Boxes b;
    b.Add(kBark, kHips, -0.06f, 0.0f, -0.06f, 0.06f, 1.0f, 0.06f)
        .Add(kStraw, kChest, -0.3f, 1.0f, -0.15f, 0.3f, 1.6f, 0.15f)
        .Add(kBark, kChest, -0.6f, 1.45f, -0.05f, 0.6f, 1.55f, 0.05f)
        .Add(kStraw, kChest, -0.15f, 1.62f, -0.13f, 0.15f, 1.9f, 0.13f)
        .Add(kTargetRed, kChest, -0.15f, 1.15f, -0.17f, 0.15f, 1.45f, -0.15f)
        .Add(kWhite, kChest, -0.07f, 1.23f, -0.18f, 0.07f, 1.37f, -0.17f);
    return b;
}

// The name becomes the mesh's file name, so a new name also changes the path that FigureMesh
// gives.
struct Look {
    FigureKind kind;
    const char* name;
    Boxes (*boxes)();
};

const Look kLooks[] = {
    {FigureKind::kPerson, "Person", Person},
    {FigureKind::kSoldier, "Soldier", Soldier},
    {FigureKind::kCreature, "Creature", Creature},
    {FigureKind::kRaptor, "Raptor", Raptor},
    {FigureKind::kTRex, "TRex", TRex},
    {FigureKind::kSteracosaur, "Steracosaur", Steracosaur},
    {FigureKind::kMount, "Mount", Mount},
    {FigureKind::kPlesiosaur, "Plesiosaur", Plesiosaur},
    {FigureKind::kPteranodon, "Pteranodon", Pteranodon},
    {FigureKind::kGrazer, "Grazer", Grazer},
    {FigureKind::kStrider, "Strider", Strider},
    {FigureKind::kTree, "Tree", Tree},
    {FigureKind::kTurret, "Turret", Turret},
    {FigureKind::kDummy, "Dummy", Dummy},
};

// A kind without a row gets the first one, the person, so the callers need no check; that row must
// stay first to remain the fallback.
const Look& LookOf(FigureKind kind)
{
    for (const Look& look : kLooks)
        if (look.kind == kind)
            return look;
    return kLooks[0];
}

// The skinned figure's skeleton; one piece of the chunk for each colour.
std::vector<uint8_t> BuildMesh(const Boxes& boxes)
{
    MeshFileWriter mesh;
    mesh.SetType(2);
    // The hips are the root at the origin, with no parent (-1); the chest hangs on them at height
    // 1.0, where the upper boxes of most upright figures begin.
    mesh.Skeleton().AddJoint(-1, 0.0f, 0.0f, 0.0f);
    mesh.Skeleton().AddJoint(0, 0.0f, 1.0f, 0.0f);
    // Holds indices, not pointers, because push_back may move the pieces to new memory.
    std::map<Paint, size_t> pieceOf;
    std::vector<MeshFileWriter::SubChunk> pieces;
    // One count is passed for all boxes of the chunk, whichever piece they go into.
    uint16_t count = 0;
    for (const Box& box : boxes.List()) {
        auto found = pieceOf.find(box.paint);
        if (found == pieceOf.end()) {
            MeshFileWriter::SubChunk piece;
            piece.texture = mesh.Materials().AddTexturedMaterial("$/" + TexturePath(box.paint));
            // Maps each bone number to the same joint, so box.bone can be passed on unchanged.
            // Both are listed even if the colour is used on one bone only.
            piece.boneMap = {0, 1};
            // Takes the size before the push, which is the index the new piece is about to get.
            // The person's 14 boxes give five pieces this way: trousers 0, boots 1, shirt 2, skin
            // 3, hair 4.
            found = pieceOf.emplace(box.paint, pieces.size()).first;
            pieces.push_back(piece);
        }
        mesh.AddSkinnedBox(pieces[found->second].list, count, box.lo, box.hi, uint16_t(box.bone));
    }
    // Comes after the loop, when every piece has all its boxes.
    mesh.AddChunk({pieces});
    return mesh.Build();
}

} // namespace

std::string FigureMesh(FigureKind kind)
{
    return std::string("$/Data/Meshes/Figures/") + LookOf(kind).name + ".geo";
}

std::vector<float> FigureMeshBounds(FigureKind kind)
{
    // Room for the chest's bows and the hips' sways.
    constexpr float kRoom = 0.3f;
    // Starts inside out, so the first box replaces every value. A figure needs at least one box,
    // or the half sizes would come out hugely negative.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    const Boxes boxes = LookOf(kind).boxes();
    for (const Box& box : boxes.List())
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], box.lo[axis]);
            hi[axis] = std::max(hi[axis], box.hi[axis]);
        }
    // Centre in 0 to 2, half sizes in 3 to 5, and 6 to 8 stay zero. The person spans x
    // -0.42..0.42, y 0..1.99 and z -0.2..0.15, which gives the centre (0, 0.995, -0.025) and, with
    // the room added, half sizes (0.72, 1.295, 0.475).
    std::vector<float> bounds(9, 0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        bounds[size_t(axis)] = (lo[axis] + hi[axis]) * 0.5f;
        bounds[size_t(3 + axis)] = (hi[axis] - lo[axis]) * 0.5f + kRoom;
    }
    return bounds;
}

// Lists the meshes first, then one texture for each paint. Figures share the textures by colour,
// so a new figure in known colours adds just its mesh.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleFigureFiles()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Dropping two characters removes the "$/" that FigureMesh puts in front, leaving a path
    // relative to the data root; a change to that prefix must change this number.
    for (const Look& look : kLooks)
        files.emplace_back(FigureMesh(look.kind).substr(2), BuildMesh(look.boxes()));
    for (int32_t paint = 0; paint < kPaintCount; ++paint)
        files.emplace_back(TexturePath(Paint(paint)), RimmedTexture(kColours[paint].argb));
    return files;
}

} // namespace Tools
