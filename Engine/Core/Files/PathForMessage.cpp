#include "Engine/Core/Files/PathForMessage.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Files/PlatformFile.h"

namespace {

// Looked up by a name's characters without making a string of them.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

// Resolved name -> the data's spelling of it; names without a capital
// letter are not kept (their spelling is the resolved one).
using SpellingMap = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;

SpellingMap& Spellings()
{
    static SpellingMap spellings;
    return spellings;
}

} // namespace

void RememberNameSpelling(const char* resolved, const char* spelled)
{
    if (!resolved || !spelled)
        return;
    const size_t length = std::strlen(resolved);
    if (std::strlen(spelled) != length)
        return;
    bool capital = false;
    for (const char* s = spelled; *s && !capital; ++s)
        capital = *s >= 'A' && *s <= 'Z';
    const std::string_view key(resolved, length);
    if (capital && Spellings().find(key) == Spellings().end())
        Spellings().emplace(key, spelled);
}

String PathForMessage(const char* name)
{
    // A line names the file after the call that failed: its errno stays for the line.
    const int error = errno;
    size_t found = 0;
    std::string disk = Platform::MapDiskPath(name, &found);
    if (found < disk.size() && !Spellings().empty()) {
        auto it = Spellings().find(std::string_view(name ? name : ""));
        if (it != Spellings().end() && it->second.size() == disk.size()) {
            for (size_t i = found; i < disk.size(); ++i)
                disk[i] = it->second[i] == '\\' ? '/' : it->second[i];
        }
    }
    String text(disk.c_str());
    errno = error;
    return text;
}
