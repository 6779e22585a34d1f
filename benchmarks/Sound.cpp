// The sound stack: 64 voices (48 static, 16 streamed) mixed by OpenAL Soft's
// loopback device at 44.1 kHz, as a multiple of real time, beside OpenAL Soft
// alone mixing 64 plain sources of the same tones; and the cost of one sound
// update with all 256 channels busy (headless device).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/Sound/SoundApi.h"
#include "App/Sound/SoundDevice.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenAL/OpenALDirectSound.h"
#include "Platform/Sound/ShadowDirectSound.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

namespace {

constexpr int kRate = 44100;
constexpr int kStatic = 48;
constexpr int kStreams = 16;

void DropLine(const char*) {}

class LoopbackBackend : public Platform::HeadlessBackend {
public:
    HRESULT CreateDirectSound(IDirectSound8** directSound) override
    {
        return Platform::CreateOpenALLoopback(kRate, directSound);
    }
};

// A bank of `statics` looping static tones and `streams` looping streams
// (two seconds each, mono 16-bit at `rate`), in an archive mounted while it lives.
struct SoundData {
    std::string root;
    std::unique_ptr<FileSystem> fs;

    SoundData(int statics, int streams, uint32_t rate = 22050)
    {
        SetTextOutput(DropLine, nullptr);
        char pattern[] = "/tmp/kavan4-bench-XXXXXX";
        root = mkdtemp(pattern);
        Tools::SoundBankWriter bank;
        Tools::TreeFileBuilder archive;
        for (int i = 0; i < statics + streams; ++i) {
            bool stream = i >= statics;
            int id = bank.Add(stream ? 32 : 0);
            std::vector<uint8_t> wave = Tools::WaveFileWriter(1, rate, 16)
                                            .Samples16(Tools::WaveFileWriter::Tone(200 + 37 * i, rate, 2 * rate, 600))
                                            .Build();
            Tools::SampleFileWriter sample(stream ? 32 : 0);
            sample.WaveNumber(1000 + id).DataSize(uint32_t(wave.size()));
            sample.BaseBlock().loopCount = 0;
            char name[32];
            std::snprintf(name, sizeof name, "d:\\%07d.mdf", id);
            archive.Add(name, sample.Build());
            std::snprintf(name, sizeof name, "d:\\%07d.wav", 1000 + id);
            archive.Add(name, wave);
        }
        archive.WriteFile(root + "/sound0.tre");
        bank.WriteFile(root + "/sound.ad6");
        fs = std::make_unique<FileSystem>();
        fs->Mount((root + "/sound0.tre").c_str(), 0);
    }

    ~SoundData()
    {
        SoundManager::Shutdown();
        fs.reset();
        std::filesystem::remove_all(root);
    }

    std::vector<SoundVoice*> PlayAll(int count)
    {
        SoundApiInit((root + "/sound.ad6").c_str(), kRate, 20.0f, 0, nullptr);
        SoundApiSetCreateLock(0);
        std::vector<SoundVoice*> voices;
        for (int i = 0; i < count; ++i) {
            SoundVoice* v = SoundApiCreateVoice(i);
            SoundApiPlayVoice(v, -200);
            voices.push_back(v);
        }
        SoundApiSetCreateLock(1);
        return voices;
    }
};

void BM_LoopbackMix64Voices(benchmark::State& state)
{
    LoopbackBackend backend;
    Platform::Install(&backend);
    {
        SoundData data(kStatic, kStreams, uint32_t(state.range(0)));
        data.PlayAll(kStatic + kStreams);
        int playing = 0;
        for (Platform::ShadowSoundBuffer* b :
             static_cast<Platform::ShadowDirectSound*>(SoundDeviceObject())->Buffers())
            playing += b->IsPlaying() ? 1 : 0;
        if (playing != kStatic + kStreams) {
            state.SkipWithError("not every voice plays");
            return;
        }
        // One second a round, mixed `chunk` frames a call, with a sound update
        // after every 50 ms of mix.
        const int chunk = int(state.range(1));
        std::vector<int16_t> out(size_t(chunk) * 2);
        int sinceUpdate = 0;
        for (auto _ : state) {
            for (int done = 0; done < kRate; done += chunk) {
                const int frames = std::min(chunk, kRate - done);
                Platform::RenderOpenALLoopback(SoundDeviceObject(), out.data(), frames);
                for (sinceUpdate += frames; sinceUpdate >= kRate / 20; sinceUpdate -= kRate / 20) {
                    backend.AdvanceClock(50000000);
                    SoundApiUpdate();
                }
            }
            benchmark::DoNotOptimize(out.data());
        }
        state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    Platform::Install(nullptr);
}
// Arguments: the samples' rate (22050 Hz is resampled, 44100 Hz is not) and
// the frames mixed a call.
BENCHMARK(BM_LoopbackMix64Voices)
    ->ArgsProduct({{22050, 44100}, {1024, 2048, 2205}})
    ->Unit(benchmark::kMillisecond);

// The floor: OpenAL Soft's loopback device with the same output, mixing 64
// looping mono 16-bit sources of the same tones and rates, straight ahead, and
// nothing else; the same seconds and calls.
void BM_OpenALAlone64Sources(benchmark::State& state)
{
    const int rate = int(state.range(0));
    auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device || !render) {
        state.SkipWithError("no loopback device");
        return;
    }
    const ALCint attributes[] = {ALC_MONO_SOURCES, 512, ALC_STEREO_SOURCES, 512, ALC_MAX_AUXILIARY_SENDS, 0,
                                 ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    std::vector<ALuint> buffers(kStatic + kStreams), sources(kStatic + kStreams);
    alGenBuffers(ALsizei(buffers.size()), buffers.data());
    alGenSources(ALsizei(sources.size()), sources.data());
    for (size_t i = 0; i < sources.size(); ++i) {
        std::vector<int16_t> tone =
            Tools::WaveFileWriter::Tone(200 + 37 * double(i), uint32_t(rate), uint32_t(2 * rate), 600);
        alBufferData(buffers[i], AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * 2), rate);
        alSourcei(sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(sources[i], AL_ROLLOFF_FACTOR, 0);
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcei(sources[i], AL_BUFFER, ALint(buffers[i]));
    }
    alSourcePlayv(ALsizei(sources.size()), sources.data());
    const int chunk = int(state.range(1));
    std::vector<int16_t> out(size_t(chunk) * 2);
    for (auto _ : state) {
        for (int done = 0; done < kRate; done += chunk) {
            const int frames = std::min(chunk, kRate - done);
            render(device, out.data(), frames);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    alDeleteSources(ALsizei(sources.size()), sources.data());
    alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_OpenALAlone64Sources)
    ->ArgsProduct({{22050, 44100}, {1024, 2048, 2205}})
    ->Unit(benchmark::kMillisecond);

void BM_UpdateWith256BusyChannels(benchmark::State& state)
{
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    {
        SoundData data(256, 0);
        data.PlayAll(256);
        for (auto _ : state) {
            backend.AdvanceClock(50000000);
            SoundApiUpdate();
        }
    }
    Platform::Install(nullptr);
}
BENCHMARK(BM_UpdateWith256BusyChannels)->Unit(benchmark::kMicrosecond);

} // namespace
