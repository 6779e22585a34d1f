/*
 * Holds the global table of file operations and the defaults that fill it. Most defaults forward
 * to the platform's file calls, while the existence test and the callback loader go through the
 * installed entries and so follow whatever layer has replaced Open, Read or Resolve. A layer saves
 * the table with Get, puts its own entries in with Set and later hands the old ones back; Sync
 * travels apart through SetSync. Handles pass as void pointers, so the entries that use one must
 * match the Open that made it.
 */
#include "Engine/Core/Files/FileHooks.h"

#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Platform/Files/PlatformFile.h"

namespace {

// The cast is unchecked and holds only for streams from the platform, so an Open replaced alone
// must still hand out a Platform::FileStream.
Platform::FileStream* Stream(FileHandleRef handle)
{
    return static_cast<Platform::FileStream*>(handle);
}

FileHandleRef DefaultOpen(const char* name, const char* mode)
{
    return Platform::FileOpen(name, mode);
}

int DefaultClose(FileHandleRef handle)
{
    return Platform::FileClose(Stream(handle));
}

int32_t DefaultRead(FileHandleRef handle, void* destination, int32_t count)
{
    return Platform::FileRead(Stream(handle), destination, count);
}

int32_t DefaultWrite(FileHandleRef handle, const void* source, int32_t count)
{
    return Platform::FileWrite(Stream(handle), source, count);
}

int DefaultFlush(FileHandleRef handle)
{
    return Platform::FileFlush(Stream(handle));
}

int DefaultSeek(FileHandleRef handle, int32_t offset, int origin)
{
    return Platform::FileSeek(Stream(handle), offset, origin);
}

int32_t DefaultTell(FileHandleRef handle)
{
    return Platform::FileTell(Stream(handle));
}

int DefaultEof(FileHandleRef handle)
{
    return Platform::FileEof(Stream(handle));
}

int32_t DefaultLength(FileHandleRef handle)
{
    return Platform::FileLength(Stream(handle));
}

int DefaultSync(FileHandleRef handle)
{
    return Platform::FileSync(Stream(handle));
}

void DefaultService() {}

// Returns 0 with the three in/out values untouched: no name lies in an archive, and DefaultExists
// goes on to try the file itself.
int DefaultResolve(const char**, int32_t*, int32_t*)
{
    return 0;
}

// Filled by position, so the order must follow the fields of FileHooks, with Sync last.
constexpr FileHooks kDefaults = {
    DefaultOpen,   DefaultClose,  DefaultRead,
    DefaultWrite,  DefaultFlush,  DefaultSeek,
    DefaultTell,   DefaultEof,    DefaultLength,
    FileHooks::DefaultLoadWithCallback, DefaultService, DefaultResolve,
    FileHooks::DefaultExists, DefaultSync,
};

} // namespace

// Constant-initialised from a constexpr table, so constructors of other globals can already call
// through it.
FileHooks g_fileHooks = kDefaults;

// Copying the whole struct also brings back the default Sync, which Set leaves alone.
void FileHooks::SetDefaults()
{
    g_fileHooks = kDefaults;
    ResetTextOutput();
}

// Writes through all thirteen pointers unchecked, so none may be null. Sync is not among them; a
// caller that means to restore it reads g_fileHooks.Sync itself.
void FileHooks::Get(FileOpenHook* open, FileCloseHook* close, FileReadHook* read, FileWriteHook* write,
                    FileFlushHook* flush, FileSeekHook* seek, FileTellHook* tell, FileEofHook* eof,
                    FileLengthHook* length, FileLoadWithCallbackHook* loadWithCallback,
                    FileServiceHook* service, FileResolveHook* resolve, FileExistsHook* exists)
{
    *open = g_fileHooks.Open;
    *close = g_fileHooks.Close;
    *read = g_fileHooks.Read;
    *write = g_fileHooks.Write;
    *flush = g_fileHooks.Flush;
    *seek = g_fileHooks.Seek;
    *tell = g_fileHooks.Tell;
    *eof = g_fileHooks.Eof;
    *length = g_fileHooks.Length;
    *loadWithCallback = g_fileHooks.LoadWithCallback;
    *service = g_fileHooks.Service;
    *resolve = g_fileHooks.Resolve;
    *exists = g_fileHooks.Exists;
}

void FileHooks::Set(FileOpenHook open, FileCloseHook close, FileReadHook read, FileWriteHook write,
                    FileFlushHook flush, FileSeekHook seek, FileTellHook tell, FileEofHook eof,
                    FileLengthHook length, FileLoadWithCallbackHook loadWithCallback,
                    FileServiceHook service, FileResolveHook resolve, FileExistsHook exists)
{
    g_fileHooks.Open = open ? open : kDefaults.Open;
    g_fileHooks.Close = close ? close : kDefaults.Close;
    g_fileHooks.Read = read ? read : kDefaults.Read;
    g_fileHooks.Write = write ? write : kDefaults.Write;
    g_fileHooks.Flush = flush ? flush : kDefaults.Flush;
    g_fileHooks.Seek = seek ? seek : kDefaults.Seek;
    g_fileHooks.Tell = tell ? tell : kDefaults.Tell;
    g_fileHooks.Eof = eof ? eof : kDefaults.Eof;
    g_fileHooks.Length = length ? length : kDefaults.Length;
    g_fileHooks.LoadWithCallback = loadWithCallback ? loadWithCallback : kDefaults.LoadWithCallback;
    g_fileHooks.Service = service ? service : kDefaults.Service;
    g_fileHooks.Resolve = resolve ? resolve : kDefaults.Resolve;
    g_fileHooks.Exists = exists ? exists : kDefaults.Exists;
}

void FileHooks::SetSync(FileSyncHook sync)
{
    g_fileHooks.Sync = sync ? sync : kDefaults.Sync;
}

// Asks through the installed Resolve and Open, so members count as existing once a layer over
// archives is installed. Only a name that Resolve turns down is opened, and that handle is closed
// again at once.
int FileHooks::DefaultExists(const char* name)
{
    const char* resolved = name;
    int32_t size = -1;
    int32_t offset = 0;
    if (g_fileHooks.Resolve(&resolved, &size, &offset))
        return 1;
    FileHandleRef handle = g_fileHooks.Open(name, "rb");
    if (!handle)
        return 0;
    g_fileHooks.Close(handle);
    return 1;
}

void FileHooks::DefaultLoadWithCallback(const char* name, FileLoadCallback callback, void* user,
                                        int32_t offset, int32_t size)
{
    FileHandleRef handle = g_fileHooks.Open(name, "rb");
    if (!handle) {
        callback(nullptr, 0, user);
        return;
    }
    int32_t length = 0;
    // The position after a seek to the end (origin 2) is the length; a failed seek leaves 0. With
    // 100 bytes, offset 40 and size -1 give 60 bytes, while offset 150 is pulled back to 100 and
    // leaves nothing to load.
    if (g_fileHooks.Seek(handle, 0, 2) == 0)
        length = g_fileHooks.Tell(handle);
    // The start is kept within the file, so "to the end" is never a negative
    // size; an explicit size is what the callback gets, even past the end
    // (the part beyond it reads as zeros below). Nothing is a null buffer.
    if (offset < 0)
        offset = 0;
    if (length < 0 || offset > length)
        offset = length < 0 ? 0 : length;
    if (size < 0)
        size = length > offset ? length - offset : 0;
    if (size == 0 || g_fileHooks.Seek(handle, offset, 0) != 0) {
        callback(nullptr, 0, user);
        g_fileHooks.Close(handle);
        return;
    }
    void* buffer = MemAlloc(static_cast<size_t>(size));
    if (!buffer) {
        callback(nullptr, 0, user);
        g_fileHooks.Close(handle);
        return;
    }
    // The callback gets the size asked for; what a short read left out of
    // the buffer reads as zeros rather than as whatever the heap held.
    int32_t got = g_fileHooks.Read(handle, buffer, size);
    if (got < 0)
        got = 0;
    // With 50 bytes asked for at offset 80 of a 100-byte file, the read gives 20 and the last 30
    // are cleared.
    if (got < size)
        std::memset(static_cast<char*>(buffer) + got, 0, static_cast<size_t>(size - got));
    callback(buffer, size, user);
    MemFree(buffer);
    g_fileHooks.Close(handle);
}

// The product is made in 64 bits, so a request above INT32_MAX returns 0 instead of wrapping. A
// trailing partial item is not counted although its bytes have been read: 18 bytes of 4-byte items
// return 4. A failed read returns 0 as well.
int32_t FileReadItems(void* buffer, int32_t itemSize, int32_t itemCount, FileHandleRef handle)
{
    if (itemSize <= 0 || itemCount <= 0)
        return 0;
    int64_t bytes = int64_t(itemSize) * itemCount;
    if (bytes > INT32_MAX)
        return 0;
    int32_t got = g_fileHooks.Read(handle, buffer, static_cast<int32_t>(bytes));
    return got > 0 ? got / itemSize : 0;
}
