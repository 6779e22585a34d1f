/*
 * Sets up a material manager on a texture pool for each test, with text output captured in a
 * shared list of lines and "$/" names led to the test's temporary folder.
 */
#include "Shared/System/MaterialTestSupport.h"

#include "Engine/Core/Files/GamePathResolver.h"

namespace MaterialTest {

std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

namespace {
void Keep(const char* text)
{
    LogLines().emplace_back(text);
}

std::string g_dataPath;
std::string g_resolved;
// "$/" names against the test's folder.
const char* Resolve(const char* name)
{
    if (name[0] == '$' && name[1] == '/') {
        // With the folder "/tmp/t", "$/a.dds" becomes "/tmp/t/a.dds". The returned pointer is into
        // g_resolved, so the next "$/" name overwrites it.
        g_resolved = g_dataPath + "/" + (name + 2);
        return g_resolved.c_str();
    }
    return name;
}
} // namespace

Fixture::Fixture()
{
    LogLines().clear();
    SetTextOutput(Keep, nullptr);
    TextureImageServices::Install(&images);
    CreateMemoryManagerAndPurgeCache(1, 0);
    CreateTexturePool();
    g_dataPath = dir.Path();
    SetGamePathResolver(Resolve);
    manager = std::make_unique<Materials>();
}

Fixture::~Fixture()
{
    // The manager goes first, while the pool and the image services installed for it still exist.
    manager.reset();
    DestroyTexturePool();
    SetGamePathResolver(nullptr);
    DestroyMemoryManagerAndPurgeCache();
    TextureImageServices::Install(nullptr);
    ResetTextOutput();
}

bool Fixture::Logged(const std::string& part) const
{
    for (const std::string& line : LogLines())
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace MaterialTest
