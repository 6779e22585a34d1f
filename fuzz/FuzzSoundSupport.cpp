/*
 * Serves a caller's map of named byte vectors through the engine's file hooks, then drives the
 * sound API over it with voices that are created, changed, stopped and released. InstallSoundDisk
 * must come before RunSoundStack, so that the bank is looked up in the map, and RemoveSoundDisk
 * takes the hooks out again. The hook functions share the borrowed map and a fixed table of handle
 * slots. Requested names are folded by DiskKey before lookup, so the map's keys must already be in
 * that form.
 */
#include "fuzz/FuzzSoundSupport.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "App/Sound/SoundApi.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Math/Random.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace Fuzz {

namespace {

// One open handle. bytes points into the installed map, so the map must stay alive and unchanged
// while handles are in use. position stays between 0 and the size, because Read and Seek both
// clamp it.
struct OpenFile {
    const std::vector<uint8_t>* bytes;
    int32_t position;
    int eof;
};

const std::map<std::string, std::vector<uint8_t>>* g_files = nullptr;
OpenFile g_open[16];
bool g_inUse[16];

FileHandleRef Open(const char* name, const char* mode)
{
    if (!g_files || !name || !mode || mode[0] != 'r')
        return nullptr;
    auto it = g_files->find(DiskKey(name));
    if (it == g_files->end())
        return nullptr;
    // A free slot's address becomes the handle; with all 16 taken the open fails just as it does
    // for a missing file.
    for (int i = 0; i < 16; ++i) {
        if (!g_inUse[i]) {
            g_inUse[i] = true;
            g_open[i] = OpenFile{&it->second, 0, 0};
            return &g_open[i];
        }
    }
    return nullptr;
}

int Close(FileHandleRef handle)
{
    g_inUse[static_cast<OpenFile*>(handle) - g_open] = false;
    return 0;
}

int32_t Read(FileHandleRef handle, void* destination, int32_t count)
{
    OpenFile* f = static_cast<OpenFile*>(handle);
    int32_t size = int32_t(f->bytes->size());
    int32_t n = count < size - f->position ? count : size - f->position;
    if (n < 0)
        n = 0;
    if (n > 0)
        std::memcpy(destination, f->bytes->data() + f->position, size_t(n));
    f->position += n;
    // Only a short read raises eof: from position 8 of a 10-byte file, asking for 2 leaves it
    // clear, while asking for 4 copies 2 and sets it.
    if (n < count)
        f->eof = 1;
    return n;
}

int Seek(FileHandleRef handle, int32_t offset, int origin)
{
    OpenFile* f = static_cast<OpenFile*>(handle);
    int32_t size = int32_t(f->bytes->size());
    // Summed in 64 bits so that a large offset cannot wrap. A target before the start is refused
    // with the position unchanged; one past the end stops at the end.
    int64_t target = int64_t(offset) + (origin == 1 ? f->position : origin == 2 ? size : 0);
    if (target < 0)
        return -1;
    f->position = target > size ? size : int32_t(target);
    f->eof = 0;
    return 0;
}

int32_t Tell(FileHandleRef handle)
{
    return static_cast<OpenFile*>(handle)->position;
}

int Eof(FileHandleRef handle)
{
    return static_cast<OpenFile*>(handle)->eof;
}

int32_t Length(FileHandleRef handle)
{
    return int32_t(static_cast<OpenFile*>(handle)->bytes->size());
}

} // namespace

void InstallSoundDisk(const std::map<std::string, std::vector<uint8_t>>* files)
{
    g_files = files;
    // Frees slots that an earlier run left open; otherwise they could run out over many inputs.
    std::memset(g_inUse, 0, sizeof g_inUse);
    FileHooks::Set(Open, Close, Read, nullptr, nullptr, Seek, Tell, Eof, Length, nullptr, nullptr, nullptr,
                   nullptr);
}

void RemoveSoundDisk()
{
    FileHooks::Set(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    g_files = nullptr;
}

std::string SoundFileName(int32_t number, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "d:\\%07d%s", number, extension);
    return DiskKey(name);
}

void RunSoundStack(int32_t ids)
{
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    backend.SetRecording(false);
    SeedRandom(1);
    if (SoundApiInit("sound.ad6", 44100, 20.0f, 0, nullptr) != 0)
        return;
    std::vector<SoundVoice*> voices;
    for (int32_t mode : {0, 1, 2}) {
        SoundApiSetCreateLock(mode);
        for (int32_t id = 0; id < ids; ++id) {
            SoundApiQuerySample(id);
            if (SoundVoice* v = SoundApiCreateVoice(id)) {
                voices.push_back(v);
                SoundApiPlayVoice(v, -200);
            }
        }
        for (int u = 0; u < 12; ++u) {
            backend.AdvanceClock(50000000);
            SoundApiUpdate();
        }
        for (SoundVoice* v : voices) {
            float value = 0.0f;
            const float where[26] = {1, 2, 3};
            SoundApiSetVoiceParam(v, 0, 0.5f, 0.5f);
            SoundApiSetVoiceParam(v, 1, -0.5f, 0.0f);
            SoundApiSetVoiceParam(v, 3, 300.0f, 0.0f);
            SoundApiGetVoiceParam(v, 5, &value);
            SoundApiSetVoice3D(v, 7, where);
            SoundApiSetVoiceSwitch(v, 1, 2);
            SoundApiPauseVoice(v);
            SoundApiResumeVoice(v);
            SoundApiPlayVoice(v, -200);
        }
        for (int u = 0; u < 8; ++u) {
            backend.AdvanceClock(50000000);
            SoundApiUpdate();
        }
        // Stops every other voice, so that the releases below meet both stopped voices and ones
        // that were not told to stop.
        for (size_t i = 0; i < voices.size(); i += 2)
            SoundApiStopVoice(voices[i], 0.1f);
        for (int u = 0; u < 4; ++u) {
            backend.AdvanceClock(50000000);
            SoundApiUpdate();
        }
        for (SoundVoice* v : voices)
            SoundApiReleaseVoice(v);
        // Released pointers must not reach the next mode's pass.
        voices.clear();
        for (int u = 0; u < 4; ++u) {
            backend.AdvanceClock(50000000);
            SoundApiUpdate();
        }
    }
    SoundManager::Shutdown();
}

std::string DiskKey(const char* name)
{
    std::string key;
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept. "D:/A.MDF" becomes "d:\a.mdf".
    for (const char* p = name; *p; ++p)
        key.push_back(*p == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(*p))));
    return key;
}

std::string GameDiskKey(const char* name)
{
    const char* resolved = ResolveGamePath(name);
    return DiskKey(resolved ? resolved : name);
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace Fuzz
