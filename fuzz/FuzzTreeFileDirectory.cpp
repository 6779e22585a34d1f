// The archive directory reader and everything a mounted archive serves:
// lookups, member reads with seeks, read-ahead windows, loads by callback.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Files/TreeFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

const char* const kNames[] = {"a", "data\\textures\\x.dds", "fuzz.tre", "sound\\0000001.mdf", "m0", "m1"};

void IgnoreLoad(void*, int32_t, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    Fuzz::InstallMemoryDisk(data, size);
    {
        // The first byte picks the read-ahead window.
        int32_t window = size > 0 ? int32_t(data[0]) * 4 : 0;
        FileSystem fs;
        fs.Mount("fuzz.tre", window);
        // An archive may name itself as a member: mounted twice, it nests.
        fs.Mount("fuzz.tre", 0);
        uint8_t buffer[1200];
        for (const char* name : kNames) {
            FileHandleRef f = g_fileHooks.Open(name, "rb");
            if (f) {
                g_fileHooks.Read(f, buffer, 7);
                g_fileHooks.Seek(f, 3, 1);
                g_fileHooks.Read(f, buffer, int32_t(sizeof buffer));
                g_fileHooks.Seek(f, -2, 2);
                g_fileHooks.Read(f, buffer, 5);
                g_fileHooks.Eof(f);
                g_fileHooks.Tell(f);
                g_fileHooks.Length(f);
                g_fileHooks.Close(f);
            }
            g_fileHooks.Exists(name);
            g_fileHooks.LoadWithCallback(name, IgnoreLoad, nullptr, 2, -1);
        }
        // The directory seen as a block in memory.
        TreeFile tree;
        if (tree.FromMemory(data, size)) {
            for (size_t i = 0; i < tree.Count() && i < 64; ++i) {
                const void* member = tree.MemberData(int32_t(i));
                if (member)
                    std::memcpy(buffer, member, tree.Entry(int32_t(i)).size < 16 ? tree.Entry(int32_t(i)).size : 16);
            }
            tree.Find("a");
        }
        fs.Unmount("fuzz.tre");
    }
    Fuzz::RemoveMemoryDisk();
    return 0;
}
