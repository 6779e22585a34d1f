/*
 * Builds seven-digit sample file names and opens, measures, reads and closes the files through the
 * shared file hooks. Names are built in one static buffer, so a name has to be used before the
 * next one is made. Opening keeps just the file name and extension of a path and puts them under
 * d:\, so the folder part has no effect on what is opened.
 */
#include "App/Sound/SoundFiles.h"

#include <cstdio>

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundManager.h"
#include "Engine/Core/Text/SplitPath.h"

namespace {

char g_soundName[SplitPathPartSize + 32];

} // namespace

const char* MakeNumberedSoundName(int32_t number, const char* extension)
{
    SoundManager* manager = SoundManager::Instance();
    // Number 42 with ".wav" gives the folder followed by "0000042.wav"; a result too long for the
    // buffer is cut.
    std::snprintf(g_soundName, sizeof g_soundName, "%s%07d%s", manager ? manager->Folder() : "", number,
                  extension);
    return g_soundName;
}

FileHandleRef OpenSoundFile(const char* path)
{
    char name[SplitPathPartSize];
    char extension[SplitPathPartSize];
    SplitPath(path, nullptr, nullptr, name, extension);
    char full[2 * SplitPathPartSize + 8];
    std::snprintf(full, sizeof full, "d:\\%s%s", name, extension);
    return g_fileHooks.Open(full, "rb");
}

bool OpenNumberedSoundFile(int32_t number, FileHandleRef* file, uint32_t* size, const char* extension)
{
    *file = OpenSoundFile(MakeNumberedSoundName(number, extension));
    if (size)
        *size = 0;
    return *file != nullptr;
}

int32_t ReadSoundFile(FileHandleRef file, SoundReadBuffer& record, uint32_t size, uint32_t offset)
{
    record.busy = 1;
    record.bytesRead = 0;
    if (size > uint32_t(kSoundReadSize))
        size = kSoundReadSize;
    // The seek hook takes a signed offset, so one above 0x7FFFFFFF reads nothing instead of
    // turning negative.
    if (file && offset <= 0x7FFFFFFFu && g_fileHooks.Seek(file, int32_t(offset), 0) == 0) {
        int32_t n = g_fileHooks.Read(file, record.data, int32_t(size));
        record.bytesRead = n > 0 ? n : 0;
    }
    record.busy = 0;
    return record.bytesRead;
}

int32_t ReadNumberedSoundFile(const char* name, SampleHeader& header, SoundReadBuffer& record, uint32_t size,
                              uint32_t offset)
{
    if (!header.m_file)
        header.m_file = OpenSoundFile(name);
    return ReadSoundFile(header.m_file, record, size, offset);
}

void CloseSoundFile(FileHandleRef file)
{
    if (file)
        g_fileHooks.Close(file);
}

uint32_t SoundFileLength(FileHandleRef file)
{
    if (!file)
        return 0;
    int32_t length = g_fileHooks.Length(file);
    return length > 0 ? uint32_t(length) : 0;
}
