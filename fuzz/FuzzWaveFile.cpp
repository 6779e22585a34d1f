// Wave files (".wav") over untrusted bytes: the same file behind a static
// sample, a 3D one and a stream, so that both the image parser and the
// streamed header, chunk search and ring meet it; a broken wave fails its
// sample (kind 255) without a read past its bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSoundSupport.h"
#include "fuzz/FuzzSupport.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    static const std::vector<uint8_t> bank = [] {
        Tools::SoundBankWriter w;
        w.Add(0);
        w.Add(0, 0x20);
        w.Add(32);
        w.Add(32, 0x20);
        return w.Build();
    }();
    std::map<std::string, std::vector<uint8_t>> files;
    files["sound.ad6"] = bank;
    // The sample files give the wave's size as it is, and as far more.
    uint32_t claimed = uint32_t(size) * 3 + 16;
    files[Fuzz::SoundFileName(0, ".mdf")] = Tools::SampleFileWriter(0).WaveNumber(5).DataSize(uint32_t(size)).Build();
    files[Fuzz::SoundFileName(1, ".mdf")] =
        Tools::SampleFileWriter(0).WaveNumber(5).DataSize(claimed).Flags(0x20).Block3D({90, 180, -100, 1, 50}).Build();
    files[Fuzz::SoundFileName(2, ".mdf")] = Tools::SampleFileWriter(32).WaveNumber(5).DataSize(uint32_t(size)).Build();
    Tools::SampleFileWriter looping(32);
    looping.BaseBlock().loopCount = 0;
    files[Fuzz::SoundFileName(3, ".mdf")] = looping.WaveNumber(6).DataSize(claimed).Flags(0x20).Build();
    files[Fuzz::SoundFileName(5, ".wav")] = std::vector<uint8_t>(data, data + size);
    files[Fuzz::SoundFileName(6, ".wav")] = std::vector<uint8_t>(data, data + size);
    Fuzz::InstallSoundDisk(&files);
    Fuzz::RunSoundStack(4);
    Fuzz::RemoveSoundDisk();
    return 0;
}
