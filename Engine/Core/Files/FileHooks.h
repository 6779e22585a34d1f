#pragma once
// The one table through which every file is opened, read and written. It
// starts with the defaults over the platform's files; the file system puts
// its own entries over them while the game lives.
#include <cstdint>

// A handle is opaque: whatever the installed Open returned.
using FileHandleRef = void*;
// Called exactly once; the buffer belongs to the loader and goes when the
// callback returns.
using FileLoadCallback = void (*)(void* buffer, int32_t size, void* user);

using FileOpenHook = FileHandleRef (*)(const char* name, const char* mode);
using FileCloseHook = int (*)(FileHandleRef handle);
using FileReadHook = int32_t (*)(FileHandleRef handle, void* destination, int32_t count);
using FileWriteHook = int32_t (*)(FileHandleRef handle, const void* source, int32_t count);
using FileFlushHook = int (*)(FileHandleRef handle);
// Flushes and writes the file through to the disk; 0 on success, else
// non-zero with errno saying why.
using FileSyncHook = int (*)(FileHandleRef handle);
using FileSeekHook = int (*)(FileHandleRef handle, int32_t offset, int origin);
using FileTellHook = int32_t (*)(FileHandleRef handle);
using FileEofHook = int (*)(FileHandleRef handle);
using FileLengthHook = int32_t (*)(FileHandleRef handle);
using FileLoadWithCallbackHook = void (*)(const char* name, FileLoadCallback callback, void* user,
                                          int32_t offset, int32_t size);
using FileServiceHook = void (*)();
// Name, size and offset are in/out; non-zero when the name lies in an archive.
using FileResolveHook = int (*)(const char** name, int32_t* size, int32_t* offset);
using FileExistsHook = int (*)(const char* name);

struct FileHooks {
    FileOpenHook Open;
    FileCloseHook Close;
    FileReadHook Read;
    FileWriteHook Write;
    FileFlushHook Flush;
    FileSeekHook Seek;
    FileTellHook Tell;
    FileEofHook Eof;
    FileLengthHook Length;
    FileLoadWithCallbackHook LoadWithCallback;
    FileServiceHook Service;
    FileResolveHook Resolve;
    FileExistsHook Exists;
    FileSyncHook Sync;

    // Every default back, and the two default text outputs with them.
    static void SetDefaults();
    static void Get(FileOpenHook* open, FileCloseHook* close, FileReadHook* read, FileWriteHook* write,
                    FileFlushHook* flush, FileSeekHook* seek, FileTellHook* tell, FileEofHook* eof,
                    FileLengthHook* length, FileLoadWithCallbackHook* loadWithCallback,
                    FileServiceHook* service, FileResolveHook* resolve, FileExistsHook* exists);
    // A null entry installs that entry's default.
    static void Set(FileOpenHook open, FileCloseHook close, FileReadHook read, FileWriteHook write,
                    FileFlushHook flush, FileSeekHook seek, FileTellHook tell, FileEofHook eof,
                    FileLengthHook length, FileLoadWithCallbackHook loadWithCallback,
                    FileServiceHook service, FileResolveHook resolve, FileExistsHook exists);

    // Sync stands apart from Get and Set: a null installs its default.
    static void SetSync(FileSyncHook sync);

    static int DefaultExists(const char* name);
    static void DefaultLoadWithCallback(const char* name, FileLoadCallback callback, void* user,
                                        int32_t offset, int32_t size);
};

// The installed entries; callers read it at every call.
extern FileHooks g_fileHooks;

// In the shape of fread: whole items read.
int32_t FileReadItems(void* buffer, int32_t itemSize, int32_t itemCount, FileHandleRef handle);
