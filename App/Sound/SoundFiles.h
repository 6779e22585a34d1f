#pragma once
// Sample files by number: "%07d" names in the manager's folder, opened as
// "d:\" plus name and extension through the file hooks (the mounted sound
// archives hold them under those names), and reads into the read buffer.
#include <cstdint>

#include "Engine/Core/Files/FileHooks.h"

class SampleHeader;
struct SoundReadBuffer;

// The manager's folder + the number as seven digits + the extension, in one
// shared buffer (valid until the next call).
const char* MakeNumberedSoundName(int32_t number, const char* extension);
// Opens "d:\<file name><extension>" of the path, for reading.
FileHandleRef OpenSoundFile(const char* path);
// The size output is 0.
bool OpenNumberedSoundFile(int32_t number, FileHandleRef* file, uint32_t* size, const char* extension);
// Up to `size` bytes (at most the read buffer's) from `offset` into the record.
int32_t ReadSoundFile(FileHandleRef file, SoundReadBuffer& record, uint32_t size, uint32_t offset);
// As ReadSoundFile on the header's file, which is opened by name first when
// the header holds none (0 bytes when it cannot be).
int32_t ReadNumberedSoundFile(const char* name, SampleHeader& header, SoundReadBuffer& record, uint32_t size,
                              uint32_t offset);
void CloseSoundFile(FileHandleRef file);
// The file's length (0 for none).
uint32_t SoundFileLength(FileHandleRef file);
