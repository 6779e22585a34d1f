// The text property reader (and the tokenizer under it) over any bytes.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/TextPropertyReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    TextPropertyReader reader;
    if (reader.OpenMemory(data, size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size)))
        Fuzz::ExerciseReader(reader);
    return 0;
}
