/*
 * Gives particle tests a disk and a renderer of their own: game paths are mapped into a temporary
 * folder, log lines are collected, and resource calls are recorded as text. The resolver and the
 * log sink are plain functions, so the root and the lines live in file-wide variables. Only one
 * DataRoot should therefore exist at a time.
 */
#include "ParticleTestSupport.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"

namespace ParticleTest {
namespace {

std::string g_root;
std::string g_resolved;
std::vector<std::string> g_log;

void KeepLine(const char* text)
{
    g_log.emplace_back(text);
}

// The game's rule in short: a leading separator or "$\" dropped, the root
// put in front, lower case, '/' separators.
const char* ResolveUnderRoot(const char* name)
{
    std::string path = name;
    if (path.rfind("$\\", 0) == 0)
        path = path.substr(2);
    while (!path.empty() && (path[0] == '\\' || path[0] == '/'))
        path = path.substr(1);
    // A path already under the root passes unchanged, so resolving twice is harmless and the root
    // keeps its letter case.
    if (path.rfind(g_root, 0) == 0) {
        g_resolved = path;
        return g_resolved.c_str();
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::transform(
        path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The returned pointer refers to this shared string and holds only until the next call.
    g_resolved = g_root + "/" + path;
    return g_resolved.c_str();
}

} // namespace

int32_t RecordingResources::FindEffectIndex(uint32_t keyLow, uint32_t keyHigh, uint32_t mask)
{
    calls.push_back("FindEffectIndex " + std::to_string(keyLow) + " " + std::to_string(keyHigh) + " "
        + std::to_string(mask));
    return 7;
}

int32_t RecordingResources::LoadTextureByName(const char* fileName, int32_t effectIndex)
{
    calls.push_back(std::string("LoadTextureByName ") + fileName + " " + std::to_string(effectIndex));
    textures.push_back(fileName);
    // The name is stored first, so the indices run 101, 102 and so on.
    return 100 + int32_t(textures.size());
}

void RecordingResources::ReleaseTexture(int32_t materialIndex)
{
    calls.push_back("ReleaseTexture " + std::to_string(materialIndex));
}

AsyncResourceHandle* RecordingResources::CreateMesh(const char* path)
{
    calls.push_back(std::string("CreateMesh ") + path);
    // Checked after recording, so a refused mesh still appears in calls.
    if (failMeshes)
        return nullptr;
    return ParticleResources::CreateMesh(path);
}

DataRoot::DataRoot()
{
    // Set before the resolver is installed, because each resolution reads it.
    g_root = folder.Path();
    g_log.clear();
    SetGamePathResolver(ResolveUnderRoot);
    SetTextOutput(KeepLine, nullptr);
    FrameScratch::Init(1 << 20);
}

DataRoot::~DataRoot()
{
    FrameScratch::Shutdown();
    ResetTextOutput();
    SetGamePathResolver(nullptr);
    g_log.clear();
}

std::string DataRoot::Resolve(const std::string& name) const
{
    return ResolveUnderRoot(name.c_str());
}

std::string DataRoot::Write(const std::string& name, const std::string& text) const
{
    const std::string path = Resolve(name);
    // Cuts the root and its slash, since the folder takes a relative name.
    folder.Write(path.substr(g_root.size() + 1), text);
    return path;
}

void DataRoot::WriteTextures(const std::string& base, int count, const std::string& extension) const
{
    for (int i = 1; i <= count; ++i) {
        char number[16];
        // A count of 3 writes the numbers 001 to 003.
        std::snprintf(number, sizeof number, "%03d", i);
        Write("\\data\\textures\\particle\\" + base + number + extension, "DDS ");
    }
}

const std::vector<std::string>& DataRoot::Log() const
{
    return g_log;
}

void DataRoot::ClearLog()
{
    g_log.clear();
}

int DataRoot::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : g_log)
        count += line.find(text) != std::string::npos;
    return count;
}

} // namespace ParticleTest
