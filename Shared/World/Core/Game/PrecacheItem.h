#pragma once
// One entry of a precache list: a single file, a sound item or a pack with
// its members. The flags are kept with the items; nothing reads them.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/String.h"

struct PrecacheItem {
    int32_t isPack = 0;   // a "PRSL" entry
    int32_t isSound = 0;  // a "SITEM" entry
    int32_t flag = 0;     // its "ST" entry is "T"
    String name;          // lower-cased ("PRSL": the pack file as written)
    Vector<int32_t> memberFlags;
    StringArray memberNames;  // lower-cased "SI" names of a "PRSL"
};
