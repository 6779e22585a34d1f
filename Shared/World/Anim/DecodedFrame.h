#pragma once
// One frame of a CED stream decoded for every bone, kept in the stream's
// cache: bone count quaternions and bone count translations.
#include "Shared/World/Anim/PoolBlock.h"

struct DecodedFrame {
    PoolBlock rotations;
    PoolBlock translations;
};
