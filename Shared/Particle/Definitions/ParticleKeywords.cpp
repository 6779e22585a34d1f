/*
 * Turns definition words into numbers by their position in fixed tables. The public lookups share
 * one linear search, so the order of a table is the meaning of its values. A null word gives 0 as
 * well, and a caller cannot tell an unknown word from the first entry.
 */
#include "Shared/Particle/Definitions/ParticleKeywords.h"

#include <cstring>

namespace {

// The table length is deduced from the array, so a word added at the end needs no count changed
// elsewhere.
template <size_t N> int32_t Lookup(const char* const (&words)[N], const char* word)
{
    if (word)
        for (size_t i = 0; i < N; ++i)
            if (std::strcmp(words[i], word) == 0)
                return int32_t(i);
    return 0;
}

// Positions are the stored values: "RECT" gives 2. A word inserted in the middle would shift the
// value of each one after it.
const char* const kShapes[] = {
    "POINT",
    "LINE",
    "RECT",
    "RECT_EDGE",
    "TRI",
    "TRI_EDGE",
    "TRI_CENTER",
    "CIRCLE",
    "SPHERE",
    "SPHERE_EDGE",
    "BOX",
    "BOX_EDGE",
    "CYLINDER",
    "CYLINDER_EDGE",
    "CONE",
    "CONE_EDGE",
    "CONIC",
    "CONIC_EDGE",
    "ENAGON",
    "ENAGON_EDGE",
    "PYRAMID",
    "PYRAMID_EDGE",
};
const char* const kAlignments[] = { "PARENT", "SCREEN", "SCREENEXACT", "COLLIDE", "GLOBAL_Y", "GLOBAL_UP",
    "GLOBAL_DOWN", "DIR", "POSITION", "PARENTSALIGN" };
// Must keep the order of the FrameAnimation enum: "PINGPONG" is at 6, the value of kFramePingPong.
const char* const kFrameAnimations[] = { "LOOP", "LOOP_RAND", "ONCE", "ONCE_RAND", "TOEND", "TOEND_RAND",
    "PINGPONG", "PINGPONG_RAND", "RAND", "LIFE", "LIFE_RAND" };
const char* const kAnchors[] = { "TOPLEFT", "TOPMID", "TOPRIGHT", "MIDLEFT", "CENTER", "MIDRIGHT",
    "BOTTOMLEFT", "BOTTOMMID", "BOTTOMRIGHT" };
const char* const kBlends[] = { "NORMAL", "ADD", "SUBTRACT", "MULTIPLY", "SATURATEX2" };
// The order makes the value equal the number named, so "TWO" gives 2; "FORMULA" follows as 5.
const char* const kColourCounts[] = { "NONE", "ONE", "TWO", "THREE", "FOUR", "FORMULA" };
const char* const kInterpolations[] = { "LINEAR", "ACCEL", "DECEL" };
const char* const kColourAnimations[]
    = { "NONE", "LOOP", "LOOP_RAND", "PINGPONG", "PINGPONG_RAND", "RAND_HOLD" };
// Must keep the order of the DrawOrder enum.
const char* const kDrawOrders[] = { "DRAWORDER_BEHIND", "DRAWORDER_MIDDLE", "DRAWORDER_SORTED",
    "DRAWORDER_FRONT", "DRAWORDER_2NDRENDER" };

} // namespace

int32_t LookupShape(const char* word)
{
    return Lookup(kShapes, word);
}

int32_t LookupAlignment(const char* word)
{
    return Lookup(kAlignments, word);
}

int32_t LookupFrameAnimation(const char* word)
{
    return Lookup(kFrameAnimations, word);
}

int32_t LookupAnchor(const char* word)
{
    return Lookup(kAnchors, word);
}

int32_t LookupBlend(const char* word)
{
    return Lookup(kBlends, word);
}

int32_t LookupColourCount(const char* word)
{
    return Lookup(kColourCounts, word);
}

int32_t LookupColourInterpolation(const char* word)
{
    return Lookup(kInterpolations, word);
}

int32_t LookupColourAnimation(const char* word)
{
    return Lookup(kColourAnimations, word);
}

int32_t LookupDrawOrder(const char* word)
{
    return Lookup(kDrawOrders, word);
}
