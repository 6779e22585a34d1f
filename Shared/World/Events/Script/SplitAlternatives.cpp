/*
 * Turns one bracketed name into a list with one candidate per group, in the order of the groups. A
 * null name gives an empty list, and a name without an opening bracket is passed on whole.
 */
#include "Shared/World/Events/Script/SplitAlternatives.h"

#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"

namespace {

void Keep(std::vector<std::string>& out, std::string name)
{
    // Exactly 99 characters still pass; a longer name is dropped alone and the remaining
    // alternatives are kept.
    if (name.size() > kScriptNameCapacity) {
        LogPrintf("Script name longer than %d characters skipped: '%s'\n", int(kScriptNameCapacity),
                  name.c_str());
        return;
    }
    out.push_back(std::move(name));
}

} // namespace

std::vector<std::string> SplitAlternatives(const char* name)
{
    std::vector<std::string> out;
    if (!name)
        return out;
    if (!std::strchr(name, '<')) {
        Keep(out, name);
        return out;
    }
    // One name per '<': that group gives its inner text, the others nothing.
    int groups = 0;
    for (const char* p = name; *p; ++p)
        groups += *p == '<';
    // Each pass rereads the whole name. For a<b>c<d>, pass 0 gives abc and pass 1 gives acd.
    for (int chosen = 0; chosen < groups; ++chosen) {
        std::string produced;
        int group = -1;
        bool inside = false;
        for (const char* p = name; *p; ++p) {
            if (!inside && *p == '<') {
                inside = true;
                ++group;
                continue;
            }
            if (inside && *p == '>') {
                inside = false;
                continue;
            }
            if (!inside || group == chosen)
                produced += *p;
        }
        Keep(out, std::move(produced));
    }
    return out;
}
