// The Key/Value table readers over any bytes: values with their escapes
// decoded or not, key and value lists, and text tables by text number.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/KeyValueTable.h"
#include "Engine/Core/Text/StringArray.h"
#include "Engine/Core/Text/StringPool.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::InstallMemoryDisk(data, size);
    {
        int32_t highest = 0;
        StringArray values;
        ReadKeyValueTable("fuzz.tre", &highest, &values);
        ReadKeyValueTable("fuzz.tre", nullptr, nullptr);
        StringArray keys;
        values.DeleteAll();
        ReadKeyValueLists("fuzz.tre", keys, values, true);
        ReadKeyValueLists("fuzz.tre", keys, values, false);
    }
    for (bool decode : {true, false}) {
        StringPool pool;
        ReadTextTable("fuzz.tre", pool, decode);
        pool.Compact(100, 30);
        for (uint32_t i = 0; i <= pool.Count(); ++i)
            pool.Get(i);
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
