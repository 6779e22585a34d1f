#pragma once
// Folders on disk the Win32 way: listing by a search pattern, creating and
// deleting, and the free space of the file system that holds a path. Names
// arrive with '\' separators in any case and are mapped to the disk as the
// file layer maps them (Platform/Files/PlatformFile.h).
#include "Platform/Win32/Win32Types.h"

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
};

// A listing: the pattern's folder, then its name pattern ('*' and '?', any
// case; "*.*" matches every name). The folder's own entries "." and ".."
// come first, as on Windows, then the entries in the order NTFS lists them
// (names compared folded to upper case). No match or no
// folder gives INVALID_HANDLE_VALUE.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// One folder (its parent must exist); FALSE when it exists already.
BOOL CreateDirectoryA(const char* path, void* securityAttributes);
// A file (not a folder); FALSE when it is missing or cannot go.
BOOL DeleteFileA(const char* path);
// Gives the file `existing` the name `replacement` in one step: a reader
// finds the old file or the new one, never neither. The replacement's folders
// are found as the file layer finds them, its own name is taken as written:
// on a disk that tells letter case apart, a file whose name differs in case
// alone is another file and stays. An existing file of that name is replaced
// only with MOVEFILE_REPLACE_EXISTING; with MOVEFILE_WRITE_THROUGH the new
// name is on the disk when it returns. FALSE on failure, errno saying why
// (these and the folder calls above leave it).
BOOL MoveFileExA(const char* existing, const char* replacement, DWORD flags);
// Writes a folder's entries (names made, renamed or removed in it) through
// to the disk; FALSE, errno saying why, when it cannot.
BOOL FlushFolderBuffers(const char* folder);

// The file system holding `directory` (or its nearest existing parent).
BOOL GetDiskFreeSpaceExA(const char* directory, ULARGE_INTEGER* availableToCaller, ULARGE_INTEGER* totalBytes,
                         ULARGE_INTEGER* totalFreeBytes);
