/*
 * Finds the ends of the drive, the directory and the name, then copies the pieces between them;
 * joined, they give the path back unless one was cut to size.
 */
#include "Engine/Core/Text/SplitPath.h"

#include <cstring>

namespace {

void CopyPart(char* out, const char* begin, const char* end)
{
    if (!out)
        return;
    size_t count = size_t(end - begin);
    if (count > SplitPathPartSize - 1)
        count = SplitPathPartSize - 1;
    std::memcpy(out, begin, count);
    out[count] = 0;
}

} // namespace

void SplitPath(const char* path, char* drive, char* directory, char* name, char* extension)
{
    const char* end = path + std::strlen(path);
    const char* p = path;
    if (path[0] && path[1] == ':')
        p = path + 2;
    CopyPart(drive, path, p);

    const char* nameStart = p;
    for (const char* q = p; q < end; ++q)
        if (*q == '/' || *q == '\\')
            nameStart = q + 1;
    CopyPart(directory, p, nameStart);

    // Searching from nameStart keeps directory dots out: "C:/a.b/c" has the name "c" and an empty
    // extension.
    const char* dot = end;
    for (const char* q = nameStart; q < end; ++q)
        if (*q == '.')
            dot = q;
    CopyPart(name, nameStart, dot);
    CopyPart(extension, dot, end);
}
