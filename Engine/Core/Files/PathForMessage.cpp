#include "Engine/Core/Files/PathForMessage.h"

#include "Platform/Files/PlatformFile.h"

String PathForMessage(const char* name)
{
    return String(Platform::MapDiskPath(name).c_str());
}
