#pragma once
// Files on disk, served by the installed backend: the C library's stdio in
// the shape the default file hooks need. Names come as the game writes them
// ('\' separators, any case) and are mapped to the disk: '\' becomes '/' and
// every component is found whatever the case of its name on disk.
#include <cstdint>
#include <string>

#include "Platform/Backend.h"

namespace Platform {

// Mode is a C mode string ("rb", "wb", "ab", "r+b" ...). Null on failure;
// directories are not files and do not open.
FileStream* FileOpen(const char* name, const char* mode);
int FileClose(FileStream* file);
// Byte counts in and out.
int32_t FileRead(FileStream* file, void* buffer, int32_t count);
int32_t FileWrite(FileStream* file, const void* buffer, int32_t count);
int FileFlush(FileStream* file);
// The file's buffered bytes handed to the system and then written through to
// the disk; 0 on success, else -1 with errno saying why.
int FileSync(FileStream* file);
// Origin 0 from the start, 1 from the current position, 2 from the end;
// 0 on success.
int FileSeek(FileStream* file, int32_t offset, int origin);
int32_t FileTell(FileStream* file);
// Non-zero once a read has hit the end.
int FileEof(FileStream* file);
// The whole file's length, whatever the position.
int32_t FileLength(FileStream* file);
// Whether a regular file of that name can be read.
bool FileExists(const char* name);

// The disk path for a game name: separators mapped, each existing component
// replaced by its spelling on disk. Components that are not found stay as
// given (so a new file is created with the caller's spelling).
std::string MapDiskPath(const char* name);
// The same, and how many of its first characters were found on disk (the
// whole length when every component was).
std::string MapDiskPath(const char* name, size_t* foundLength);

} // namespace Platform
