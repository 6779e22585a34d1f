// Sample files (".mdf") over untrusted bytes: one file serves every id of a
// bank that names all kinds and flags, so its words meet each kind the bank
// announces; each sample loads, or fails as kind 255, without a read past
// its bytes, and its voice plays and goes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSoundSupport.h"
#include "fuzz/FuzzSupport.h"
#include "tools/SoundBankWriter.h"
#include "tools/WaveFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    struct Entry {
        uint16_t kind;
        uint32_t flags;
    };
    static const Entry kEntries[] = {{0, 0},    {0, 0x20},  {0, 0x80},  {0, 0xA1}, {32, 0},  {32, 0x20}, {32, 0x80},
                                     {64, 0},   {128, 0},   {129, 3},   {130, 0},  {131, 1}, {135, 0},   {137, 0},
                                     {136, 0},  {255, 0},   {16, 0},    {0, 0x40}};
    static const std::vector<uint8_t> bank = [] {
        Tools::SoundBankWriter w;
        for (const Entry& e : kEntries)
            w.Add(e.kind, e.flags);
        return w.Build();
    }();
    static const std::vector<uint8_t> wave =
        Tools::WaveFileWriter(1, 22050, 16).Samples16(Tools::WaveFileWriter::Tone(440, 22050, 3000, 4000)).Build();
    std::map<std::string, std::vector<uint8_t>> files;
    files["sound.ad6"] = bank;
    const int32_t ids = int32_t(sizeof kEntries / sizeof kEntries[0]);
    for (int32_t id = 0; id < ids; ++id)
        files[Fuzz::SoundFileName(id, ".mdf")] = std::vector<uint8_t>(data, data + size);
    // Whatever wave number the file names, a few common ones exist.
    for (int32_t n : {0, 1, 2, 7, 100})
        files[Fuzz::SoundFileName(n, ".wav")] = wave;
    Fuzz::InstallSoundDisk(&files);
    Fuzz::RunSoundStack(ids);
    Fuzz::RemoveSoundDisk();
    return 0;
}
