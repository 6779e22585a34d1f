#pragma once
// The keyword tables through which definition texts name enumerated values.
// Each lookup compares exactly (case matters) in table order; a word that
// matches nothing gives the first entry's value.
#include <cstdint>

int32_t LookupShape(const char* word);
int32_t LookupAlignment(const char* word);
int32_t LookupFrameAnimation(const char* word);
int32_t LookupAnchor(const char* word);
int32_t LookupBlend(const char* word);
int32_t LookupColourCount(const char* word);
int32_t LookupColourInterpolation(const char* word);
int32_t LookupColourAnimation(const char* word);
int32_t LookupDrawOrder(const char* word);

// Frame-animation values the definitions test.
enum FrameAnimation : int32_t {
    kFrameLoop = 0,
    kFrameLoopRandom = 1,
    kFrameOnce = 2,
    kFrameOnceRandom = 3,
    kFrameToEnd = 4,
    kFrameToEndRandom = 5,
    kFramePingPong = 6,
    kFramePingPongRandom = 7,
    kFrameRandom = 8,
    kFrameLife = 9,
    kFrameLifeRandom = 10,
};

enum DrawOrder : int32_t {
    DRAWORDER_BEHIND = 0,
    DRAWORDER_MIDDLE = 1,
    DRAWORDER_SORTED = 2,
    DRAWORDER_FRONT = 3,
    DRAWORDER_2NDRENDER = 4,
};
