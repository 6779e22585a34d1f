#include "Engine/Core/Files/PathForMessage.h"

#include <cerrno>

#include "Platform/Files/PlatformFile.h"

String PathForMessage(const char* name)
{
    // A line names the file after the call that failed: its errno stays for the line.
    const int error = errno;
    String text(Platform::MapDiskPath(name).c_str());
    errno = error;
    return text;
}
