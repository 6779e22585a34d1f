// The chunked-file reader over untrusted bytes, from memory and from a file:
// every table either opens cleanly or ends in the reader's fatal path, and
// every walk and read of an opened one stays inside its data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Walker {
    Iff& iff;
    int budget = 4000;

    void ReadChunk()
    {
        static uint8_t buffer[512];
        int32_t left = iff.chunkLength();
        while (left > 0 && budget-- > 0) {
            int32_t n = left < int32_t(sizeof buffer) ? left : int32_t(sizeof buffer);
            iff.readMisc(buffer, n);
            left -= n;
        }
        iff.exitChunk();
    }

    // Tries every tag of the table as a chunk and as a form at this level.
    void Walk(int depth)
    {
        int32_t count = iff.entryCount();
        for (int32_t i = 0; i < count && i < 48 && budget-- > 0; ++i) {
            std::string tag = IffTagToString(uint32_t(iff.entry(i)->tag));
            if (iff.seekChunk(tag.c_str(), 0))
                ReadChunk();
            if (depth < 24 && iff.seekForm(tag.c_str(), 0)) {
                Walk(depth + 1);
                iff.exitForm();
            }
            if (iff.seekFirstChunk(tag.c_str(), 0)) {
                iff.exitChunk();
                while (budget-- > 0 && iff.seekNextChunk(tag.c_str(), 0))
                    iff.exitChunk();
            }
            if (depth < 24 && iff.seekFirstForm(tag.c_str(), 0)) {
                iff.exitForm();
                if (iff.seekNextForm(tag.c_str(), 0))
                    iff.exitForm();
            }
        }
    }
};

void Explore(Iff& iff)
{
    iff.dataEnd();
    Walker walker{iff};
    walker.Walk(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::UseHeadless();
    Fuzz::QuietLog();
    // A copy of exactly `size` bytes, so that reading past it is caught.
    std::vector<uint8_t> block(data, data + size);
    int32_t imageSize = 0;
    bool sound = Iff::checkImage(block.data(), block.size(), &imageSize);
    try {
        Iff iff;
        iff.openMemory("fuzz", block.data(), block.size());
        Explore(iff);
    } catch (const Platform::HeadlessExit&) {
        // A broken table or a misuse ends in the fatal path: the expected end.
    }
    Fuzz::InstallMemoryDisk(data, size);
    try {
        Iff iff;
        if (iff.open("fuzz.tre", 0))
            Explore(iff);
    } catch (const Platform::HeadlessExit&) {
    }
    Fuzz::RemoveMemoryDisk();
    (void)sound;
    return 0;
}
