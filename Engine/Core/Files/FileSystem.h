#pragma once
// The file layer over tree-file archives: while it lives its entries sit on
// the file hooks, so every name is looked up in the mounted archives (newest
// first) before the disk, and optional read-ahead windows turn many small
// member reads into one large read of the archive.
#include <cstdint>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Containers/Vector.h"

// The record behind every handle the file system's Open returns.
struct FileHandle {
    String name;           // as the caller gave it
    int32_t size;          // the member's, or the loose file's length at opening
    int32_t offset;        // where the data begins in the underlying file
    int32_t position;      // from the data's beginning, within [0, size] after a seek
    uint8_t endFlag;       // a read came up short
    uint8_t seekNeeded;    // the underlying position may differ from offset + position
    FileHandleRef underlying;
    int32_t readAheadKey;  // CRC-32 of the name of the archive holding the member, or -1
    int32_t memberOffset;  // the member's offset in that archive
};

struct ReadAheadBuffer {
    uint8_t* data;    // from MemAlloc, owned
    int32_t capacity;
    uint32_t key;     // CRC-32 of the archive's name as mounted
    int32_t base;     // archive offset of data[0]
    int32_t valid;    // bytes of the window that hold data
};

// The read path's counters; they start at 0 and are never reset.
struct FileReadCounters {
    int32_t bytesRequested;
    int32_t readCalls;
    int32_t bigReads;
    int32_t bufferLoads;
};
extern FileReadCounters g_fileReadCounters;

class FileSystem {
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    static FileSystem* Current() { return s_current; }

    // Mounts an archive with an optional read-ahead window (bytes, 0 for
    // none). An archive that cannot be read is logged and not mounted.
    bool Mount(const char* name, int32_t readAheadSize);
    // Unmounts the archive mounted under exactly that name.
    void Unmount(const char* name);
    // Unmounts every archive, the last mounted first.
    void UnmountAll();

    // Looks the normalised name up in the mounted archives; on success the
    // name becomes the archive's, the member's offset is added to `offset`
    // and a size of -1 becomes the member's. With `nested`, an archive that
    // is itself a member is followed outwards.
    int ResolveInTreeFiles(const char** name, int32_t* size, int32_t* offset, bool nested);

    size_t MountedCount() const { return m_mounted.Count(); }
    size_t OpenCount() const { return m_open.Count(); }

private:
    static FileHandleRef Open(const char* name, const char* mode);
    static int Close(FileHandleRef handle);
    static int32_t Read(FileHandleRef handle, void* destination, int32_t count);
    static int32_t Write(FileHandleRef handle, const void* source, int32_t count);
    static int Flush(FileHandleRef handle);
    static int Sync(FileHandleRef handle);
    static int Seek(FileHandleRef handle, int32_t offset, int origin);
    static int32_t Tell(FileHandleRef handle);
    static int Eof(FileHandleRef handle);
    static int32_t Length(FileHandleRef handle);
    static void LoadWithCallback(const char* name, FileLoadCallback callback, void* user, int32_t offset,
                                 int32_t size);
    static void Service();
    static int Resolve(const char** name, int32_t* size, int32_t* offset);
    static int Exists(const char* name);

    int32_t ReadHandle(FileHandle* handle, uint8_t* destination, int32_t count);
    ReadAheadBuffer* FindBuffer(uint32_t key);

    FileHooks m_previous;
    List<TreeFile*> m_mounted;  // newest first
    List<FileHandle*> m_open;
    Vector<ReadAheadBuffer> m_buffers;
    char m_nameBuffer[512];  // shared by Open and Resolve
    FileSystem* m_outer = nullptr;

    static FileSystem* s_current;
};
