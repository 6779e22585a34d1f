/*
 * Turns the name of a cause kind into a new cause object. The name is looked up by binary search
 * in a constant table, the row's creator (or PlainCause when it has none) builds the object, and
 * the row's id is then stamped on it. The search works only while the rows stay in CompareNoCase
 * order, so a new kind has to be inserted at its sorted place, whatever its id.
 */
#include "Shared/World/Events/Causes/CauseFactory.h"

#include <new>

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Events/Causes/CoBuCause.h"
#include "Shared/World/Events/Causes/CollidedCause.h"
#include "Shared/World/Events/Causes/CounterCause.h"
#include "Shared/World/Events/Causes/DamagedCause.h"
#include "Shared/World/Events/Causes/DropCause.h"
#include "Shared/World/Events/Causes/EmbarkCause.h"
#include "Shared/World/Events/Causes/FocusCause.h"
#include "Shared/World/Events/Causes/HistoryCause.h"
#include "Shared/World/Events/Causes/KeySeqCause.h"
#include "Shared/World/Events/Causes/LevelCause.h"
#include "Shared/World/Events/Causes/MemUCause.h"
#include "Shared/World/Events/Causes/ModeChangeCause.h"
#include "Shared/World/Events/Causes/NameCause.h"
#include "Shared/World/Events/Causes/PathCause.h"
#include "Shared/World/Events/Causes/PerfFinCause.h"
#include "Shared/World/Events/Causes/PlainCause.h"
#include "Shared/World/Events/Causes/PlatformCause.h"
#include "Shared/World/Events/Causes/SoundCause.h"
#include "Shared/World/Events/Causes/SpawnedCause.h"
#include "Shared/World/Events/Causes/StatusCause.h"
#include "Shared/World/Events/Causes/TestPathCause.h"
#include "Shared/World/Events/Causes/TimeCause.h"
#include "Shared/World/Events/Causes/TodCause.h"
#include "Shared/World/Events/Causes/TodrCause.h"
#include "Shared/World/Events/Causes/VidStrCause.h"
#include "Shared/World/Events/Causes/VolumeCause.h"

namespace {

// Sorted by name in CompareNoCase order; rows without a creator make a plain cause.
const CauseFactoryRow kCauseFactoryTable[] = {
    {"AnimEnd", 16, nullptr},
    {"CoBu", 2, []() -> Cause* { return new (std::nothrow) CoBuCause; }},
    {"Collided", 1, []() -> Cause* { return new (std::nothrow) CollidedCause; }},
    {"Counter", 18, []() -> Cause* { return new (std::nothrow) CounterCause; }},
    {"Damaged", 20, []() -> Cause* { return new (std::nothrow) DamagedCause; }},
    {"Died", 22, nullptr},
    {"Disembarked by", 9, []() -> Cause* { return new (std::nothrow) EmbarkCause; }},
    {"Drop", 23, []() -> Cause* { return new (std::nothrow) DropCause(false); }},
    {"Dropped", 24, []() -> Cause* { return new (std::nothrow) DropCause(true); }},
    {"Embarked by", 10, []() -> Cause* { return new (std::nothrow) EmbarkCause; }},
    {"Entered", 11, []() -> Cause* { return new (std::nothrow) VolumeCause; }},
    {"Entered by player with", 12, nullptr},
    {"Exited", 13, []() -> Cause* { return new (std::nothrow) VolumeCause; }},
    {"Focus", 25, []() -> Cause* { return new (std::nothrow) FocusCause; }},
    {"Held", 26, nullptr},
    {"History", 7, []() -> Cause* { return new (std::nothrow) HistoryCause; }},
    {"KeySeq", 27, []() -> Cause* { return new (std::nothrow) KeySeqCause; }},
    {"Level.", 28, []() -> Cause* { return new (std::nothrow) LevelCause; }},
    {"MemU", 29, []() -> Cause* { return new (std::nothrow) MemUCause; }},
    {"ModeChange", 5, []() -> Cause* { return new (std::nothrow) ModeChangeCause(false); }},
    {"Name", 6, []() -> Cause* { return new (std::nothrow) NameCause; }},
    {"NotTaken", 30, nullptr},
    {"ParentModeChange", 31, []() -> Cause* { return new (std::nothrow) ModeChangeCause(true); }},
    {"PathArrive", 17, []() -> Cause* { return new (std::nothrow) PathCause(false); }},
    {"PathDepart", 21, []() -> Cause* { return new (std::nothrow) PathCause(true); }},
    {"PerfFin", 32, []() -> Cause* { return new (std::nothrow) PerfFinCause; }},
    {"Platform", 35, []() -> Cause* { return new (std::nothrow) PlatformCause; }},
    {"PlUse", 36, nullptr},
    {"Released", 37, nullptr},
    {"Setup", 39, nullptr},
    {"Sound", 40, []() -> Cause* { return new (std::nothrow) SoundCause; }},
    {"Spawned", 41, []() -> Cause* { return new (std::nothrow) SpawnedCause; }},
    {"Status", 8, []() -> Cause* { return new (std::nothrow) StatusCause; }},
    {"Taken", 33, nullptr},
    {"TestPath", 42, []() -> Cause* { return new (std::nothrow) TestPathCause; }},
    {"Time", 43, []() -> Cause* { return new (std::nothrow) TimeCause; }},
    {"Timer Expired", 14, nullptr},
    {"Tod", 3, []() -> Cause* { return new (std::nothrow) TodCause; }},
    {"Todr", 4, []() -> Cause* { return new (std::nothrow) TodrCause; }},
    {"Took actor", 34, nullptr},
    {"Turned off", 45, nullptr},
    {"Turned on", 44, nullptr},
    {"VidStr", 46, []() -> Cause* { return new (std::nothrow) VidStrCause; }},
    {"Was reset", 38, nullptr},
};

// Taken from the array itself, so the search bounds follow when a row is added or removed.
constexpr int32_t kRowCount = int32_t(sizeof kCauseFactoryTable / sizeof kCauseFactoryTable[0]);

} // namespace

// The count is optional: a null pointer just skips it. The table is static, so the caller must not
// free it.
const CauseFactoryRow* GetCauseFactoryTable(int32_t* count)
{
    if (count)
        *count = kRowCount;
    return kCauseFactoryTable;
}

// Finds "History" in three probes: row 21 "NotTaken" is too high, row 10 "Entered" too low, row 15
// matches. The result points into the static table and stays valid.
const CauseFactoryRow* FindCauseFactoryRow(const char* name)
{
    if (!name)
        return nullptr;
    int32_t low = 0;
    // Both bounds are inclusive, so the loop must still run when low equals high, or the last
    // candidate would go untested.
    int32_t high = kRowCount - 1;
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        // This has to be the same comparison the rows are sorted by; a case-sensitive one would
        // order "PlUse" before "Platform" and miss rows.
        int order = CompareNoCase(name, kCauseFactoryTable[middle].name);
        if (order == 0)
            return &kCauseFactoryTable[middle];
        // The probed row is left out of the next range, so the range shrinks on each pass and an
        // unknown name ends the loop.
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

// The caller owns the new cause. Null stands for a null name, an unknown name or a failed
// allocation alike, as the creators use the non-throwing new.
Cause* CreateEngineCause(const char* name)
{
    const CauseFactoryRow* row = FindCauseFactoryRow(name);
    if (!row)
        return nullptr;
    Cause* cause = row->create ? row->create() : new (std::nothrow) PlainCause;
    // The id is what separates kinds that share a class: "Died" (22) and "Held" (26) are both
    // PlainCause, and "Entered" (11) and "Exited" (13) are both VolumeCause. The creators do not
    // set it, so a cause built without this function lacks its number.
    if (cause)
        cause->SetId(row->id);
    return cause;
}
