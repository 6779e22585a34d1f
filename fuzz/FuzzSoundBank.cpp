// The sound bank reader over untrusted bytes: the bank either starts sound
// or leaves it off, and every id it names is loaded, played and released
// without a read past the data (the sample files are missing or valid).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSoundSupport.h"
#include "fuzz/FuzzSupport.h"
#include "tools/SampleFileWriter.h"
#include "tools/WaveFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    static const std::vector<uint8_t> wave =
        Tools::WaveFileWriter(1, 22050, 16).Samples16(Tools::WaveFileWriter::Tone(440, 22050, 2000, 4000)).Build();
    std::map<std::string, std::vector<uint8_t>> files;
    files["sound.ad6"] = std::vector<uint8_t>(data, data + size);
    // Ids 0 to 3 have sample files of their own kind; the bank decides what it calls them.
    files[Fuzz::SoundFileName(0, ".mdf")] = Tools::SampleFileWriter(0).WaveNumber(9).DataSize(uint32_t(wave.size())).Build();
    files[Fuzz::SoundFileName(1, ".mdf")] = Tools::SampleFileWriter(32).WaveNumber(9).DataSize(uint32_t(wave.size())).Build();
    files[Fuzz::SoundFileName(2, ".mdf")] = Tools::SampleFileWriter(136).Build();
    files[Fuzz::SoundFileName(3, ".mdf")] = Tools::SampleFileWriter(129).Children(1, 0).Words({0, 1}).Build();
    files[Fuzz::SoundFileName(9, ".wav")] = wave;
    Fuzz::InstallSoundDisk(&files);
    Fuzz::RunSoundStack(6);
    Fuzz::RemoveSoundDisk();
    return 0;
}
