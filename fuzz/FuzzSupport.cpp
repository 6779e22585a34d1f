/*
 * Lends fuzz targets an in-memory disk, a workout for property readers and reusable headless
 * graphics objects. The disk's hooks share one borrowed file array and eight handle slots, which
 * InstallMemoryDisk sets up and RemoveMemoryDisk detaches. ExerciseReader takes each stream entry
 * through the typed readers and then through kTable into one Everything object. The device and the
 * material manager live in statics, so they carry over from one input to the next.
 */
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Math/Vec3.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Backend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"

namespace Fuzz {

namespace {

void DropLine(const char*) {}

struct MemoryFile {
    const DiskFile* file;
    int32_t position;
    int eof;
};

DiskFile g_single;
const DiskFile* g_disk = nullptr;
size_t g_diskCount = 0;
MemoryFile g_files[8];
bool g_inUse[8];

int32_t SizeOf(const DiskFile* file)
{
    // The hooks count in int32_t, so a larger input shows only its first 2,147,483,647 bytes
    // instead of a negative size.
    return file->size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(file->size);
}

const DiskFile* FindFile(const char* name)
{
    const DiskFile* any = nullptr;
    for (size_t i = 0; i < g_diskCount; ++i) {
        // A nameless entry is only remembered, so an exact match later in the array still wins; of
        // several nameless entries the last is returned. Names compare case-sensitively here.
        if (!g_disk[i].name)
            any = &g_disk[i];
        else if (std::strcmp(g_disk[i].name, name) == 0)
            return &g_disk[i];
    }
    return any;
}

FileHandleRef MemOpen(const char* name, const char* mode)
{
    if (!name || !mode || mode[0] != 'r')
        return nullptr;
    const DiskFile* file = FindFile(name);
    if (!file)
        return nullptr;
    for (int i = 0; i < 8; ++i) {
        if (!g_inUse[i]) {
            g_inUse[i] = true;
            g_files[i] = MemoryFile{file, 0, 0};
            return &g_files[i];
        }
    }
    return nullptr;
}

int MemClose(FileHandleRef handle)
{
    g_inUse[static_cast<MemoryFile*>(handle) - g_files] = false;
    return 0;
}

int32_t MemRead(FileHandleRef handle, void* destination, int32_t count)
{
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    int32_t left = SizeOf(f->file) - f->position;
    int32_t n = count < left ? count : left;
    if (n < 0)
        n = 0;
    if (n > 0)
        std::memcpy(destination, f->file->data + f->position, size_t(n));
    f->position += n;
    if (n < count)
        f->eof = 1;
    return n;
}

int MemSeek(FileHandleRef handle, int32_t offset, int origin)
{
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    int32_t size = SizeOf(f->file);
    // In a 10-byte file, offset -4 from origin 2 gives 6, while -11 gives -1 and is refused with
    // position and eof left as they were.
    int64_t target = int64_t(offset) + (origin == 1 ? f->position : origin == 2 ? size : 0);
    if (target < 0)
        return -1;
    f->position = target > size ? size : int32_t(target);
    f->eof = 0;
    return 0;
}

int32_t MemTell(FileHandleRef handle)
{
    return static_cast<MemoryFile*>(handle)->position;
}

int MemEof(FileHandleRef handle)
{
    return static_cast<MemoryFile*>(handle)->eof;
}

int32_t MemLength(FileHandleRef handle)
{
    return SizeOf(static_cast<MemoryFile*>(handle)->file);
}

// The object that the rows of kTable write into. They address members by byte offset, so a changed
// array size or type here must be matched by those offsets and by kTextCapacity.
struct Everything {
    int32_t i32[4];
    uint8_t bytes[4];
    int16_t shorts[2];
    float f;
    int32_t e;
    String s;
    char text[16];
    float v2[2];
    Vec3 v3;
    float v4[4];
    Quaternion q;
};

const uint8_t kMask8 = 0x10;
const uint16_t kMask16 = 0x0101;
const uint32_t kMask32 = 0x80000001u;
const float kScale = 0.017453292f;
const int32_t kTextCapacity = 16;
const PropertyEnumName kNames[] = {{"One", 1}, {"Two", 2}, {nullptr, 0}};

#define FIELD(member) int32_t(offsetof(Everything, member))
// Offsets count bytes: FIELD(i32) + 4 is i32[1], and FIELD(shorts) + 2 is shorts[1]. Some rows
// share a target, as G and H share i32[2], so a later store can overwrite an earlier one. The null
// key ends the row loop in ExerciseReader.
const PropertyTable kTable = {
    {"A", 1, FIELD(i32), nullptr},
    {"B", 2, FIELD(bytes), nullptr},
    {"C", 3, FIELD(shorts), nullptr},
    {"D", 4, FIELD(i32) + 4, nullptr},
    {"E", 5, FIELD(bytes) + 1, nullptr},
    {"F", 6, FIELD(shorts) + 2, nullptr},
    {"G", 7, FIELD(i32) + 8, nullptr},
    {"H", 8, FIELD(i32) + 8, nullptr},
    {"I", 9, FIELD(bytes) + 2, nullptr},
    {"J", 10, FIELD(bytes) + 3, &kMask8},
    {"K", 11, FIELD(shorts), &kMask16},
    {"L", 12, FIELD(i32) + 12, &kMask32},
    {"M", 13, FIELD(f), &kScale},
    {"N", 14, FIELD(e), kNames},
    {"O", 14, FIELD(e), nullptr},
    {"P", 15, FIELD(s), nullptr},
    {"Q", 16, FIELD(text), &kTextCapacity},
    {"R", 17, FIELD(v2), &kScale},
    {"S", 18, FIELD(v3), nullptr},
    {"T", 19, FIELD(v4), &kScale},
    {"U", 20, FIELD(q), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

void QuietLog()
{
    SetTextOutput(DropLine, nullptr);
    // A target reads none of the backend's records; kept, the calls of one
    // input were freed by the next one's reset, so that libFuzzer searched
    // for leaks after every input.
    Headless().SetRecording(false);
}

Platform::HeadlessBackend& Headless()
{
    if (auto* installed = dynamic_cast<Platform::HeadlessBackend*>(&Platform::Current()))
        return *installed;
    return Platform::UseHeadless();
}

void InstallMemoryDisk(const uint8_t* data, size_t size)
{
    // Kept in a static because g_disk holds its address beyond this call; the data bytes remain
    // the caller's and are not copied.
    g_single = DiskFile{"fuzz.tre", data, size};
    InstallMemoryDisk(&g_single, 1);
}

void InstallMemoryDisk(const DiskFile* files, size_t count)
{
    g_disk = files;
    g_diskCount = count;
    // Handles left open by an input that ended early are given up here, or their slots would stay
    // taken.
    std::memset(g_inUse, 0, sizeof g_inUse);
    FileHooks::Set(MemOpen, MemClose, MemRead, nullptr, nullptr, MemSeek, MemTell, MemEof, MemLength, nullptr,
                   nullptr, nullptr, nullptr);
}

void RemoveMemoryDisk()
{
    FileHooks::Set(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    g_disk = nullptr;
    g_diskCount = 0;
}

void SplitAtNul(const uint8_t* data, size_t size, DiskFile& first, DiskFile& rest)
{
    // For the five bytes a b 0 c d, first gets 2 bytes and rest starts at offset 3 with 2. Without
    // a NUL, rest is empty and points at the end of the data. The names of both are left to the
    // caller.
    const void* nul = size ? std::memchr(data, 0, size) : nullptr;
    size_t before = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
    first.data = data;
    first.size = before;
    rest.data = nul ? data + before + 1 : data + size;
    rest.size = nul ? size - before - 1 : 0;
}

size_t LoadLevelTypes(ActorTypeCache& cache, const uint8_t* data, size_t size)
{
    // Taken before the load, so the result holds even when the fatal path cuts the load short.
    const size_t first = cache.Count();
    try {
        cache.LoadFromMemory(data, size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(size));
    } catch (const Platform::HeadlessExit&) {
    }
    return first;
}

void ExerciseReader(PropertyReader& reader)
{
    Everything object{};
    String s;
    int entries = 0;
    // Caps the work at 100,000 entries, so that one input cannot keep the loop going without end.
    while (reader.Next() && entries++ < 100000) {
        reader.GetSourceName();
        reader.GetDepth();
        reader.GetStreamDepth();
        reader.GetIndex();
        // Both texts must be terminated within their buffers.
        volatile size_t lengths = std::strlen(reader.GetKey()) + std::strlen(reader.GetValueText());
        (void)lengths;
        // The reads below can move through the stream; restoring this position afterwards lets the
        // table stores start from the same place.
        reader.SavePosition();
        int32_t i;
        uint8_t b;
        int16_t sh;
        float f, v2[2], v4[4];
        double d;
        Vec3 v3;
        Quaternion q;
        reader.GetString(s);
        reader.GetByte(&b);
        reader.GetShort(&sh);
        reader.GetInt(&i);
        reader.GetFloat(&f);
        reader.GetDouble(&d);
        reader.GetBool(&i);
        reader.GetBoolByte(&b);
        reader.GetEnum(&i);
        reader.NextIsFloat();
        reader.NextIsInt();
        for (int n = 0; n < 4; ++n) {
            reader.ReadByte(&b);
            reader.ReadShort(&sh);
            reader.ReadInt(&i);
            reader.ReadFloat(&f);
        }
        reader.ReadString(s);
        reader.ReadDouble(&d);
        reader.ReadVec2(v2);
        reader.ReadVec3(&v3);
        reader.ReadVec4(v4);
        reader.ReadQuaternion(&q);
        reader.RestorePosition();
        // First the row found for this entry, if there is one, then every row whatever its key, so
        // that each type code meets each entry.
        if (const PropertyTableRow* row = reader.FindTableRow(kTable))
            reader.StoreTyped(&object, *row);
        for (const PropertyTableRow* row = kTable; row->key; ++row)
            reader.StoreTyped(&object, *row);
        reader.LogRejected("Fuzz property");
    }
    reader.AtEnd();
}

IDirect3DDevice9* HeadlessDevice()
{
    // The initializer runs once, so a failed creation is remembered as null and not tried again.
    // UseHeadless resets the backend, which is why recording is turned off straight after it.
    static IDirect3DDevice9* device = [] {
        Platform::UseHeadless().SetRecording(false);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        IDirect3DDevice9* made = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &made);
        d3d->Release();
        return made;
    }();
    return device;
}

namespace {

// The manager with a way to drop what an input left in its tables (a load
// cut short by the fatal path) without clearing all of them anew.
class ReusedMaterialManager : public MaterialManager_DX9 {
public:
    ReusedMaterialManager() : MaterialManager_DX9(nullptr, false) {}
    // Walks each table from the top down and reads the count again on every turn: if deleting
    // index 4 of 5 brings the count to 3, index 3 is skipped instead of being looked up.
    void DropEverything()
    {
        // A material or texture may release others as it goes.
        for (int32_t i = MaterialCount(); i-- > 0;)
            if (i < MaterialCount() && GetMaterial(i))
                DeleteMaterial(i);
        for (int32_t i = TextureCount(); i-- > 0;)
            if (i < TextureCount() && GetTexture(i))
                DeleteTexture(i);
    }
};

} // namespace

// Leftovers are dropped at the start of the next call, not when their input ends. The static owns
// the manager and may replace it, so a pointer from an earlier call must not be kept.
MaterialManager_DX9* MaterialManager()
{
    static std::unique_ptr<ReusedMaterialManager> manager;
    if (!manager)
        manager = std::make_unique<ReusedMaterialManager>();
    if (manager->MaterialCount() != 0 || manager->TextureCount() != 0)
        manager->DropEverything();
    // What cannot be dropped so (a table the drop leaves) needs a new manager.
    if (manager->MaterialCount() != 0 || manager->TextureCount() != 0) {
        // Destroys the old manager before the new one is built, so that two sets of tables never
        // exist together.
        manager.reset();
        manager = std::make_unique<ReusedMaterialManager>();
    }
    return manager.get();
}

} // namespace Fuzz
