#pragma once
// Sound tests on the headless backend: a bank and sample files written by
// the tools' writers into an archive mounted as the game mounts its sound
// archives ("d:\0000042.mdf"), the sound API started on it, and updates that
// move the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundApi.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundVoice.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Math/Random.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

namespace SoundTest {

constexpr int64_t kMs = 1000000;
constexpr uint32_t kRate = 22050;

inline std::string NumberedName(int32_t number, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "d:\\%07d%s", number, extension);
    return name;
}

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &Platform::UseHeadless();
        backend->SetEchoStdout(false);
        SeedRandom(1);
    }

    void TearDown() override
    {
        SoundManager::Shutdown();
        fs.reset();
    }

    // The next sound id, its sample file, and for static and streamed kinds its wave.
    int32_t AddSample(uint16_t bankKind, Tools::SampleFileWriter sample, uint32_t bankFlags = 0)
    {
        int32_t id = bank.Add(bankKind, bankFlags);
        members[NumberedName(id, ".mdf")] = sample.Build();
        return id;
    }

    // A static sample of a mono 16-bit tone; its wave number is 100 plus its id.
    int32_t AddStatic(uint32_t frames, Tools::SampleFileWriter sample = Tools::SampleFileWriter(0),
                      uint32_t flags = 0, int32_t waveNumber = -1)
    {
        int32_t id = int32_t(bank.Count());
        if (waveNumber < 0)
            waveNumber = 100 + id;
        std::vector<uint8_t> wave = Wave(frames);
        if (!members.count(NumberedName(waveNumber, ".wav")))
            members[NumberedName(waveNumber, ".wav")] = wave;
        sample.WaveNumber(waveNumber).DataSize(uint32_t(members[NumberedName(waveNumber, ".wav")].size())).Flags(flags);
        return AddSample(0, sample, flags);
    }

    // A streamed sample whose wave holds `bytes` bytes of mono 16-bit data.
    int32_t AddStream(uint32_t bytes, Tools::SampleFileWriter sample = Tools::SampleFileWriter(32), uint32_t flags = 0)
    {
        int32_t id = int32_t(bank.Count());
        int32_t waveNumber = 100 + id;
        std::vector<uint8_t> data(bytes);
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = uint8_t(1 + i % 200);
        members[NumberedName(waveNumber, ".wav")] = Tools::WaveFileWriter(1, kRate, 16).Data(data).Build();
        sample.WaveNumber(waveNumber).DataSize(uint32_t(members[NumberedName(waveNumber, ".wav")].size())).Flags(flags);
        return AddSample(32, sample, flags);
    }

    // A composite of the kind with its child table (the sample file's flags
    // are the bank's).
    int32_t AddComposite(uint16_t kind, const std::vector<std::pair<int32_t, int32_t>>& slots,
                         const std::vector<std::vector<int32_t>>& entries, uint32_t flags = 0,
                         const Tools::SampleBaseBlock& base = Tools::SampleBaseBlock())
    {
        Tools::SampleFileWriter sample(kind);
        sample.Base(base).Flags(flags).ChildTable(slots, entries);
        return AddSample(kind, sample, flags);
    }

    static std::vector<uint8_t> Wave(uint32_t frames)
    {
        return Tools::WaveFileWriter(1, kRate, 16).Samples16(Tools::WaveFileWriter::Tone(440, kRate, frames, 8000)).Build();
    }

    // Writes the bank and the archive, mounts it and starts the sound API.
    int32_t Init(const SoundSettings* settings = nullptr)
    {
        Mount();
        return SoundApiInit(bankPath.c_str(), 44100, 20.0f, 0, settings);
    }

    // Writes the bank and the archive and mounts it (on the file system
    // given, else on one of the fixture's own).
    void Mount(FileSystem* on = nullptr)
    {
        bankPath = dir.Write("data/sound/sound.ad6", bank.Build());
        Tools::TreeFileBuilder archive;
        for (const auto& m : members)
            archive.Add(m.first, m.second);
        std::string tre = dir.Write("data/sound/sound0.tre", archive.Build());
        if (!on) {
            fs.reset();
            fs = std::make_unique<FileSystem>();
            on = fs.get();
        }
        EXPECT_TRUE(on->Mount(tre.c_str(), 0));
    }

    // A voice whose sample is loaded (load mode 0 around the creation).
    SoundVoice* Loaded(int32_t id)
    {
        SoundApiSetCreateLock(kLoadComplete);
        SoundVoice* voice = SoundApiCreateVoice(id);
        SoundApiSetCreateLock(kLoadStepwise);
        return voice;
    }

    void Update(int count = 1, int64_t msEach = 50)
    {
        for (int i = 0; i < count; ++i) {
            backend->AdvanceClock(msEach * kMs);
            SoundApiUpdate();
        }
    }

    std::vector<std::string> Calls(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (const std::string& c : backend->Calls())
            if (c.find(fragment) != std::string::npos)
                found.push_back(c);
        return found;
    }

    bool Recorded(const std::string& line) const
    {
        const auto& calls = backend->Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    Platform::HeadlessBackend* backend = nullptr;
    TestSupport::TempDir dir;
    Tools::SoundBankWriter bank;
    std::map<std::string, std::vector<uint8_t>> members;
    std::unique_ptr<FileSystem> fs;
    std::string bankPath;
};

} // namespace SoundTest
