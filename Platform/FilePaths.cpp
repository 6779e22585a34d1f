/*
 * Rebuilds a path one component at a time, asking the disk whether the spelling so far exists and
 * scanning the parent folder only when it does not. A path that exists once its separators are
 * changed is returned without the walk.
 */
#include "Platform/FilePaths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace Platform {

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace

std::string MapPathToDisk(const char* path)
{
    if (!path)
        return std::string();
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p.empty() || Exists(p))
        return p;
    std::string done = p[0] == '/' ? "/" : "";
    size_t pos = p[0] == '/' ? 1 : 0;
    while (pos <= p.size()) {
        size_t slash = p.find('/', pos);
        std::string part = p.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // After the last component pos becomes size + 1, which ends the loop. For "a/" pos stops
        // at 2, equal to the size, so one more pass sees an empty part.
        pos = slash == std::string::npos ? p.size() + 1 : slash + 1;
        if (part.empty())
            continue;
        std::string candidate = done + part;
        if (!Exists(candidate)) {
            DIR* dir = opendir(done.empty() ? "." : done.c_str());
            if (dir) {
                while (dirent* entry = readdir(dir)) {
                    if (strcasecmp(entry->d_name, part.c_str()) == 0) {
                        candidate = done + entry->d_name;
                        break;
                    }
                }
                closedir(dir);
            }
        }
        done = candidate;
        if (pos <= p.size())
            done += "/";
    }
    return done;
}

} // namespace Platform
