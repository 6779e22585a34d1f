#pragma once
// Shared pieces of the fuzz targets: a quiet log, an in-memory disk under
// the file hooks, and a property table with a row of every type code.
#include <cstddef>
#include <cstdint>

class ActorTypeCache;
class PropertyReader;
class IDirect3DDevice9;
class MaterialManager_DX9;
namespace Platform {
class HeadlessBackend;
}

namespace Fuzz {

// Drops the log lines and stops the headless backend's records (it would
// keep every call, line and exit).
void QuietLog();

// The headless backend installed (UseHeadless resets it; this does not).
Platform::HeadlessBackend& Headless();

// One file of the in-memory disk; a null name stands for every name that
// no other file of the disk has.
struct DiskFile {
    const char* name;
    const uint8_t* data;
    size_t size;
};

// Puts `data` on a one-file in-memory disk under the name "fuzz.tre" and
// installs its entries as the file hooks.
void InstallMemoryDisk(const uint8_t* data, size_t size);
// The same with several files (the array must outlive the disk).
void InstallMemoryDisk(const DiskFile* files, size_t count);
void RemoveMemoryDisk();

// Splits an input at its first NUL byte: the bytes before it, and those
// after it (none when there is no NUL).
void SplitAtNul(const uint8_t* data, size_t size, DiskFile& first, DiskFile& rest);

// Puts the types of `data` in the cache as a level's file puts its types in
// the game's cache when the level loads: a type that names another type of
// the same bytes (a weapon, rider, accessory, death spawn, generator slot or
// alternate form) then finds it there by name. Returns the index of the
// first type added (the added ones run to Count() - 1). A type without a
// name ends in the fatal path; the types before it stay.
size_t LoadLevelTypes(ActorTypeCache& cache, const uint8_t* data, size_t size);

// Calls every getter and reader on every entry of the stream and stores
// each one through the property table.
void ExerciseReader(PropertyReader& reader);

// A headless 64 x 64 windowed device, made on the first call and kept for
// the process (null when it cannot be made).
IDirect3DDevice9* HeadlessDevice();

// A material manager without a device for one input. Made once: a new
// manager clears its tables of 819,200 material slots, which took most of
// the time of an input; the caller releases what an input made, and what an
// input left (a load cut short by the fatal path) is dropped here.
MaterialManager_DX9* MaterialManager();

} // namespace Fuzz
