/*
 * Serves files out of mounted archives by putting static functions in the file hooks and passing
 * the real work to the earlier entries, kept in m_previous. Open turns a name into an archive, an
 * offset and a size and records them in a FileHandle; later calls count positions from the
 * member's start, and the underlying file is moved only when a transfer needs it. Small reads may
 * come from an archive's read-ahead window, which a handle finds by the CRC of the archive's
 * mounted name. The hooks carry no object, so Open, Close, Read and Write find it through
 * s_current.
 */
#include "Engine/Core/Files/FileSystem.h"

#include <cstring>
#include <new>

#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/PathForMessage.h"

FileReadCounters g_fileReadCounters = {0, 0, 0, 0};
FileSystem* FileSystem::s_current = nullptr;

namespace {

template <class T>
T* Create()
{
    void* block = MemAlloc(sizeof(T));
    return block ? new (block) T() : nullptr;
}

template <class T>
void Destroy(T* object)
{
    if (object) {
        object->~T();
        MemFree(object);
    }
}

uint32_t NameCrc(const char* name)
{
    return Crc32(name, std::strlen(name));
}

// A w, a or + anywhere counts, so "r+b" is a change and "rb" is not; a null mode counts as
// reading.
bool OpensForChange(const char* mode)
{
    return mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'));
}

FileHandle* AsHandle(FileHandleRef handle)
{
    return static_cast<FileHandle*>(handle);
}

// The counters wrap rather than overflow.
void Bump(int32_t& counter, int64_t amount)
{
    counter = int32_t(uint32_t(counter) + uint32_t(amount));
}

} // namespace

FileSystem::FileSystem()
{
    m_nameBuffer[0] = 0;
    FileHooks::Get(&m_previous.Open, &m_previous.Close, &m_previous.Read, &m_previous.Write, &m_previous.Flush,
                   &m_previous.Seek, &m_previous.Tell, &m_previous.Eof, &m_previous.Length,
                   &m_previous.LoadWithCallback, &m_previous.Service, &m_previous.Resolve, &m_previous.Exists);
    FileHooks::Set(Open, Close, Read, Write, Flush, Seek, Tell, Eof, Length, LoadWithCallback, Service, Resolve,
                   Exists);
    // Get and Set do not carry Sync, so it is saved and replaced separately.
    m_previous.Sync = g_fileHooks.Sync;
    FileHooks::SetSync(Sync);
    m_outer = s_current;
    s_current = this;
}

// Handles left open are closed straight through m_previous.Close and their records destroyed, so
// callers must not use them afterwards. The old hooks go back in only after handles, archives and
// windows are released.
FileSystem::~FileSystem()
{
    while (List<FileHandle*>::Node* node = m_open.First()) {
        FileHandle* handle = node->payload;
        LogPrintf("File [%s] still open on exit.\n", PathForMessage(handle->name.CStr()).CStr());
        m_previous.Close(handle->underlying);
        m_open.RemoveNode(node);
        Destroy(handle);
    }
    while (List<TreeFile*>::Node* node = m_mounted.First()) {
        TreeFile* tree = node->payload;
        LogPrintf("TreeFile [%s] still mounted on exit.\n", PathForMessage(tree->m_name.CStr()).CStr());
        m_mounted.RemoveNode(node);
        Destroy(tree);
    }
    for (ReadAheadBuffer& buffer : m_buffers)
        MemFree(buffer.data);
    m_buffers.Erase(0, m_buffers.Count());
    s_current = m_outer;
    FileHooks::Set(m_previous.Open, m_previous.Close, m_previous.Read, m_previous.Write, m_previous.Flush,
                   m_previous.Seek, m_previous.Tell, m_previous.Eof, m_previous.Length, m_previous.LoadWithCallback,
                   m_previous.Service, m_previous.Resolve, m_previous.Exists);
    FileHooks::SetSync(m_previous.Sync);
}

// The window starts out filled with the archive's first bytes. Without memory for it the archive
// is still mounted, only with no window; if the file cannot be opened for the window or its
// directory not loaded, nothing of the mount remains. The window's key comes from the same text
// that goes into m_name, so Open and Unmount can compute it again.
bool FileSystem::Mount(const char* name, int32_t readAheadSize)
{
    LogPrintf("MOUNT: Using Treefile %s.\n", PathForMessage(name).CStr());
    uint32_t key = NameCrc(name);
    bool withBuffer = false;
    if (readAheadSize > 0) {
        uint8_t* data = static_cast<uint8_t*>(MemAlloc(size_t(readAheadSize)));
        if (data) {
            FileHandleRef handle = g_fileHooks.Open(name, "rb");
            if (!handle) {
                MemFree(data);
                LogPrintf("MOUNT: Cannot read Treefile %s.\n", PathForMessage(name).CStr());
                return false;
            }
            int32_t got = g_fileHooks.Read(handle, data, readAheadSize);
            g_fileHooks.Close(handle);
            m_buffers.PushBack(ReadAheadBuffer{data, readAheadSize, key, 0, got > 0 ? got : 0});
            withBuffer = true;
        }
    }

    TreeFile* tree = Create<TreeFile>();
    if (!tree || !tree->LoadDirectory(name)) {
        Destroy(tree);
        if (withBuffer) {
            MemFree(m_buffers.Back().data);
            m_buffers.Erase(m_buffers.Count() - 1, 1);
        }
        LogPrintf("MOUNT: Cannot read Treefile %s.\n", PathForMessage(name).CStr());
        return false;
    }
    tree->m_name = name;
    m_mounted.PushFront(tree);
    return true;
}

// Handles opened from the archive stay open, since each has its own underlying file; ReadHandle
// clears their key once it finds the window gone. If a name was mounted twice, one call removes
// just the newer archive.
void FileSystem::Unmount(const char* name)
{
    for (List<TreeFile*>::Node* node = m_mounted.First(); node; node = m_mounted.Next(node)) {
        TreeFile* tree = node->payload;
        if (std::strcmp(tree->m_name.CStr(), name) != 0)
            continue;
        m_mounted.RemoveNode(node);
        Destroy(tree);
        // The name is still read here, after the tree has been destroyed, so a caller must not
        // pass the tree's own m_name. UnmountAll therefore holds it in a separate String.
        uint32_t key = NameCrc(name);
        for (size_t i = 0; i < m_buffers.Count(); ++i) {
            if (m_buffers[i].key == key) {
                MemFree(m_buffers[i].data);
                m_buffers.Erase(i, 1);
                break;
            }
        }
        return;
    }
}

void FileSystem::UnmountAll()
{
    while (List<TreeFile*>::Node* node = m_mounted.First()) {
        String name(node->payload->m_name);
        Unmount(name.CStr());
    }
}

// Offsets add up while the size stays that of the innermost member: a member at 100 in an archive
// that itself lies at 5000 in another gives 5100 in the outer one. The outputs are written only on
// success, and the name then points into a mounted TreeFile's m_name, so it lasts only while that
// archive stays mounted.
int FileSystem::ResolveInTreeFiles(const char** name, int32_t* size, int32_t* offset, bool nested)
{
    const char* current = *name;
    int64_t total = *offset;
    int32_t memberSize = *size;
    bool found = false;
    const char* archiveName = *name;
    char outerName[kNormalizedNameCapacity];
    // An archive that holds itself (or a ring of them) must not loop: there
    // are no more levels than mounted archives.
    for (size_t level = 0; level <= m_mounted.Count(); ++level) {
        TreeFile* hit = nullptr;
        int32_t index = -1;
        // As TreeFile::Find looks, the keys made once for every archive.
        const uint32_t whole = NameCrc(current);
        const char* under = NameUnderGameDataRoot(current);
        const uint32_t part = under ? NameCrc(under) : 0;
        // Both keys are tried in one archive before the next, so a newer archive that has the name
        // under the data root wins over an older one that has it in full.
        for (List<TreeFile*>::Node* node = m_mounted.First(); node; node = m_mounted.Next(node)) {
            index = node->payload->FindKey(whole);
            if (index < 0 && under)
                index = node->payload->FindKey(part);
            if (index >= 0) {
                hit = node->payload;
                break;
            }
        }
        if (!hit)
            break;
        const TreeFileEntry& entry = hit->Entry(index);
        if (total + entry.offset > INT32_MAX)
            return 0;  // not addressable: treat as not found
        found = true;
        total += entry.offset;
        if (memberSize == -1)
            memberSize = entry.size > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(entry.size);
        archiveName = hit->m_name.CStr();
        if (!nested || !NormalizePath(hit->m_name.CStr(), outerName, sizeof outerName))
            break;
        current = outerName;
    }
    if (found) {
        *name = archiveName;
        *offset = int32_t(total);
        *size = memberSize;
    }
    return found ? 1 : 0;
}

ReadAheadBuffer* FileSystem::FindBuffer(uint32_t key)
{
    for (ReadAheadBuffer& buffer : m_buffers) {
        if (buffer.key == key)
            return &buffer;
    }
    return nullptr;
}

// The handle keeps two places: offset in the outermost archive, which is the file actually opened,
// and memberOffset in the archive that directly holds the member, by which its window is counted.
// A loose file has offset 0 and key -1, and its name goes down as the caller wrote it.
FileHandleRef FileSystem::Open(const char* name, const char* mode)
{
    FileSystem* fs = s_current;
    if (!fs || !name)
        return nullptr;
    const char* target = name;
    int32_t size = -1;
    int32_t offset = 0;
    bool resolved = false;
    // A file opened to be changed is always the loose one: a save must never
    // land inside an archive.
    if (!OpensForChange(mode) && NormalizePath(name, fs->m_nameBuffer, sizeof fs->m_nameBuffer)) {
        const char* normalized = fs->m_nameBuffer;
        resolved = fs->ResolveInTreeFiles(&normalized, &size, &offset, true) != 0;
        if (resolved)
            target = normalized;
    }
    FileHandleRef underlying = fs->m_previous.Open(target, mode);
    if (!underlying)
        return nullptr;
    // A directory may promise more than the archive holds: the member ends
    // where the file does.
    int32_t length = fs->m_previous.Length(underlying);
    // A loose file still has size -1 here and gets its full length. A member listed as 500 bytes
    // at offset 900 of a 1000-byte archive is cut to 100.
    if (size == -1 || size > length - offset)
        size = length - offset > 0 ? length - offset : 0;

    int32_t key = -1;
    int32_t memberOffset = 0;
    // The first search ended at the outermost archive, so this one looks without nesting for the
    // direct one. For a member at 100 in an archive at 5000, offset is 5100 and memberOffset 100.
    if (resolved) {
        const char* direct = fs->m_nameBuffer;
        int32_t directSize = -1;
        NormalizePath(name, fs->m_nameBuffer, sizeof fs->m_nameBuffer);
        if (fs->ResolveInTreeFiles(&direct, &directSize, &memberOffset, false))
            key = int32_t(NameCrc(direct));
    }

    FileHandle* handle = Create<FileHandle>();
    if (!handle) {
        fs->m_previous.Close(underlying);
        return nullptr;
    }
    handle->name = name;
    handle->size = size;
    handle->offset = offset;
    handle->position = 0;
    handle->endFlag = 0;
    handle->seekNeeded = 1;
    handle->underlying = underlying;
    handle->readAheadKey = key;
    handle->memberOffset = memberOffset;
    fs->m_open.PushBack(handle);
    return handle;
}

// The pointer is compared with the open list before it is followed, so a handle that is not in the
// list gives -1 without being touched.
int FileSystem::Close(FileHandleRef handle)
{
    FileSystem* fs = s_current;
    if (!fs || !handle)
        return -1;
    for (List<FileHandle*>::Node* node = fs->m_open.First(); node; node = fs->m_open.Next(node)) {
        if (node->payload != handle)
            continue;
        int result = fs->m_previous.Close(AsHandle(handle)->underlying);
        fs->m_open.RemoveNode(node);
        Destroy(AsHandle(handle));
        return result;
    }
    return -1;
}

int32_t FileSystem::Read(FileHandleRef handle, void* destination, int32_t count)
{
    FileSystem* fs = s_current;
    if (!fs || !handle)
        return 0;
    return fs->ReadHandle(AsHandle(handle), static_cast<uint8_t*>(destination), count);
}

// Takes what the window holds first, refills it for a small remainder and reads a large one
// straight into the destination. A 4096-byte window at base 0, asked for 200 bytes at 4000, gives
// 96, is refilled from 4096 and gives the other 104; bytesRequested grows by 304.
int32_t FileSystem::ReadHandle(FileHandle* h, uint8_t* destination, int32_t count)
{
    Bump(g_fileReadCounters.bytesRequested, count);
    Bump(g_fileReadCounters.readCalls, 1);
    const int32_t asked = count;
    int64_t left = int64_t(h->size) - h->position;
    if (int64_t(h->position) + count < 0 || left < 0)
        left = 0;
    if (count < left)
        left = count < 0 ? 0 : count;
    int32_t delivered = 0;
    bool refilled = false;

    while (h->readAheadKey != -1 && left > 0) {
        ReadAheadBuffer* buffer = FindBuffer(uint32_t(h->readAheadKey));
        // The archive was mounted without a window or has been unmounted since, so this handle
        // stops looking for one.
        if (!buffer) {
            h->readAheadKey = -1;
            h->seekNeeded = 1;
            break;
        }
        // Windows are counted in offsets of the archive that directly holds the member, hence
        // memberOffset here, while seeks in the underlying file use offset.
        int64_t at = int64_t(h->memberOffset) + h->position;
        int64_t windowEnd = int64_t(buffer->base) + buffer->valid;
        int64_t copied = 0;
        if (at >= buffer->base && at < windowEnd) {
            copied = windowEnd - at < left ? windowEnd - at : left;
            std::memcpy(destination, buffer->data + (at - buffer->base), size_t(copied));
            h->position += int32_t(copied);
            h->seekNeeded = 1;
            destination += copied;
            delivered += int32_t(copied);
            left -= copied;
        }
        if (left == 0)
            break;
        // A window just loaded that does not reach the read point (the
        // archive ends there) is not loaded again.
        if (refilled && copied == 0)
            break;
        Bump(g_fileReadCounters.bufferLoads, 1);
        if (left < buffer->capacity) {
            m_previous.Seek(h->underlying, int32_t(int64_t(h->offset) + h->position), 0);
            int32_t got = m_previous.Read(h->underlying, buffer->data, buffer->capacity);
            // A failed refill leaves an empty window, so old bytes are never given out under the
            // new base; the next pass copies nothing and ends the loop.
            buffer->valid = got > 0 ? got : 0;
            buffer->base = h->memberOffset + h->position;
            h->seekNeeded = 1;
            // The retry counts its bytes again but is not a call of its own.
            Bump(g_fileReadCounters.bytesRequested, left);
            refilled = true;
            continue;
        }
        LogPrintf("Big File! Bytes: %d    Read Calls: %d    Big Files: %d   Buffer Loads: %d\n",
                  g_fileReadCounters.bytesRequested, g_fileReadCounters.readCalls, g_fileReadCounters.bigReads,
                  g_fileReadCounters.bufferLoads);
        Bump(g_fileReadCounters.bigReads, 1);
        break;
    }

    if (left > 0) {
        // Direct reads in a row need no seek. The window paths set the flag again, because they
        // move position or the underlying file without the other.
        if (h->seekNeeded) {
            m_previous.Seek(h->underlying, int32_t(int64_t(h->offset) + h->position), 0);
            h->seekNeeded = 0;
        }
        int32_t got = m_previous.Read(h->underlying, destination, int32_t(left));
        if (got > 0) {
            h->position += got;
            delivered += got;
        }
    }
    // As with feof, reading exactly the last 10 bytes does not set the flag; asking for 20 there
    // delivers 10 and sets it.
    if (delivered < asked)
        h->endFlag = 1;
    return delivered;
}

int32_t FileSystem::Write(FileHandleRef handle, const void* source, int32_t count)
{
    FileSystem* fs = s_current;
    if (!fs || !handle)
        return 0;
    FileHandle* h = AsHandle(handle);
    if (h->seekNeeded) {
        fs->m_previous.Seek(h->underlying, int32_t(int64_t(h->offset) + h->position), 0);
        h->seekNeeded = 0;
    }
    int32_t written = fs->m_previous.Write(h->underlying, source, count);
    if (written > 0)
        h->position += written;
    h->endFlag = 0;
    return written;
}

int FileSystem::Flush(FileHandleRef handle)
{
    FileSystem* fs = s_current;
    return fs && handle ? fs->m_previous.Flush(AsHandle(handle)->underlying) : -1;
}

int FileSystem::Sync(FileHandleRef handle)
{
    FileSystem* fs = s_current;
    return fs && handle ? fs->m_previous.Sync(AsHandle(handle)->underlying) : -1;
}

// Changes only the record; the underlying file follows at the next transfer. The target is clamped
// to [0, size]: with size 100, going 50 on from 80 ends at 100 and returns 0, while a target below
// 0 ends at 0 and returns 1.
int FileSystem::Seek(FileHandleRef handle, int32_t offset, int origin)
{
    if (!handle)
        return 1;
    FileHandle* h = AsHandle(handle);
    int64_t target = offset;
    if (origin == 1)
        target += h->position;
    else if (origin == 2)
        target += h->size;
    h->position = target < 0 ? 0 : int32_t(target < h->size ? target : h->size);
    h->endFlag = 0;
    h->seekNeeded = 1;
    return target < 0 ? 1 : 0;
}

int32_t FileSystem::Tell(FileHandleRef handle)
{
    return handle ? AsHandle(handle)->position : -1;
}

int FileSystem::Eof(FileHandleRef handle)
{
    return handle ? AsHandle(handle)->endFlag : 1;
}

int32_t FileSystem::Length(FileHandleRef handle)
{
    return handle ? AsHandle(handle)->size : 0;
}

// Turns a range within a member into a range of the outermost archive and leaves the loading to
// the previous entry. For a loose file, offset and size pass unchanged.
void FileSystem::LoadWithCallback(const char* name, FileLoadCallback callback, void* user, int32_t offset,
                                  int32_t size)
{
    FileSystem* fs = s_current;
    if (!fs)
        return;
    // A local buffer, because the previous loader may come back through Open, which overwrites
    // m_nameBuffer while target is still in use.
    char normalized[kNormalizedNameCapacity];
    NormalizePath(name, normalized, sizeof normalized);
    const char* target = normalized;
    int32_t memberSize = -1;
    int32_t memberOffset = 0;
    if (fs->ResolveInTreeFiles(&target, &memberSize, &memberOffset, true)) {
        // The range is kept inside the member, and the member inside the
        // archive: a directory may promise more than the file holds.
        int64_t length = 0;
        if (FileHandleRef archive = fs->m_previous.Open(target, "rb")) {
            length = fs->m_previous.Length(archive);
            fs->m_previous.Close(archive);
        }
        // For a member of 300 bytes at 1000 in an archive of 1200, 200 are available; offset 50
        // with size -1 then loads 150 bytes from 1050. An archive that does not open counts as
        // length 0, and the callback gets a null buffer.
        int64_t available = length - memberOffset;
        if (available < 0)
            available = 0;
        int64_t member = memberSize < available ? memberSize : available;
        int64_t from = offset < 0 ? 0 : offset;
        if (from > member)
            from = member;
        int64_t count = size < 0 || size > member - from ? member - from : size;
        if (count == 0) {
            callback(nullptr, 0, user);
            return;
        }
        offset = int32_t(memberOffset + from);
        size = int32_t(count);
    }
    fs->m_previous.LoadWithCallback(target, callback, user, offset, size);
}

void FileSystem::Service()
{
    if (FileSystem* fs = s_current)
        fs->m_previous.Service();
}

// The caller's name changes only on a hit. Size and offset are passed straight on, so the caller
// must set them first, to -1 and 0 for the whole member.
int FileSystem::Resolve(const char** name, int32_t* size, int32_t* offset)
{
    FileSystem* fs = s_current;
    if (!fs || !name || !*name || !NormalizePath(*name, fs->m_nameBuffer, sizeof fs->m_nameBuffer))
        return 0;
    const char* target = fs->m_nameBuffer;
    if (!fs->ResolveInTreeFiles(&target, size, offset, true))
        return 0;
    *name = target;
    return 1;
}

// The default entry asks Resolve through the hooks, and so finds members as well as loose files.
int FileSystem::Exists(const char* name)
{
    FileSystem* fs = s_current;
    return fs ? fs->m_previous.Exists(name) : 0;
}
