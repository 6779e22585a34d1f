#pragma once
// Shared pieces of the fuzz targets: a quiet log, an in-memory disk under
// the file hooks, and a property table with a row of every type code.
#include <cstddef>
#include <cstdint>

class PropertyReader;

namespace Fuzz {

// Drops the log lines (the headless backend would keep them all).
void QuietLog();

// Puts `data` on a one-file in-memory disk under the name "fuzz.tre" and
// installs its entries as the file hooks.
void InstallMemoryDisk(const uint8_t* data, size_t size);
void RemoveMemoryDisk();

// Calls every getter and reader on every entry of the stream and stores
// each one through the property table.
void ExerciseReader(PropertyReader& reader);

} // namespace Fuzz
