// The save device over untrusted slot files: the input is a 32-bit
// little-endian length, that many bytes of a game save slot ("Save Game 1")
// and the rest as an options slot ("Single Player Options"), put in a save
// folder; the device mounts the
// folder, reads both slots into buffers of their sizes and unmounts. Every
// read stays within its slot and ends with a result; the check of a slot
// file (a space check's and a load's) takes it or names what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "App/GameSettings.h"
#include "App/Save/SaveDevice.h"
#include "App/Save/SaveJob.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDisk.h"
#include "fuzz/FuzzSupport.h"

namespace {

// One install folder for the whole run, its save files rewritten each
// input, removed when the program ends.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavan4-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        path = made ? made : pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

const std::filesystem::path& InstallFolder()
{
    static const TemporaryFolder folder;
    return folder.path;
}

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

bool Finish(Platform::HeadlessBackend& h)
{
    int failed = 0, result = 0, error = 0;
    for (int frame = 0; frame < 600; ++frame) {
        SaveDevice::Tick();
        h.AdvanceClock(16666667);
        if (SaveDevice::PollResult(&failed, &result, &error))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    Fuzz::QuietLog();
    GameSettings::ResetCaches();
    CalibrateTimeStampClock();
    const std::filesystem::path& install = InstallFolder();
    std::filesystem::create_directories(install / "save");
    size_t first = 0;
    if (size >= 4)
        first = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    const size_t rest = size >= 4 ? size - 4 : 0;
    if (first > rest)
        first = rest;
    Write(install / "save" / "Save Game 1", data + (size >= 4 ? 4 : size), first);
    Write(install / "save" / "Single Player Options", data + (size >= 4 ? 4 : size) + first, rest - first);
    h.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                          (install.string() + "\\").c_str());
    h.Disk().Script(512u << 20, 1u << 30, 512u << 20);
    if (CreateSaveDevice("Fuzz") && OpenSaveDevice("d:\\data\\memcard\\memcard.mcf") && SaveDevice::Mount(0) == 0 &&
        Finish(h)) {
        for (int area : {0, 1}) {
            std::vector<uint8_t> buffer(size_t(SaveDevice::GetSlotSize(area)) + 64, 0xA5);
            if (SaveDevice::RequestRead(area, 0, buffer.data()) == 0)
                Finish(h);
            // Nothing past the slot's size is written.
            for (size_t i = size_t(SaveDevice::GetSlotSize(area)); i < buffer.size(); ++i)
                if (buffer[i] != 0xA5)
                    __builtin_trap();
        }
        for (int area : {0, 1}) {
            char path[512];
            char fault[96] = "";
            if (!SaveJob::CheckSlotFile(area, 0, path, sizeof path, fault, sizeof fault) && !fault[0])
                __builtin_trap();
        }
        SaveDevice::Unmount();
    }
    DestroySaveDevice();
    GameSettings::ResetCaches();
    return 0;
}
