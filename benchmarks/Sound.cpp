// The sound stack: 64 voices (48 static, 16 streamed) mixed by OpenAL Soft's
// loopback device at 44.1 kHz, as a multiple of real time, beside OpenAL Soft
// alone mixing 64 plain sources of the same tones, apart and side by side in
// one process; and the cost of one sound update with all 256 channels busy
// (headless device).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"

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

// The stack: the voices of `data` (all playing) on the loopback device,
// mixed `chunk` frames a call with a sound update after every 50 ms of mix.
class VoicesMix {
public:
    VoicesMix(Platform::HeadlessBackend& backend, int chunk) : m_backend(backend), m_chunk(chunk), m_out(size_t(chunk) * 2) {}

    static bool AllPlay()
    {
        int playing = 0;
        for (Platform::ShadowSoundBuffer* b :
             static_cast<Platform::ShadowDirectSound*>(SoundDeviceObject())->Buffers())
            playing += b->IsPlaying() ? 1 : 0;
        return playing == kStatic + kStreams;
    }

    void Second()
    {
        for (int done = 0; done < kRate; done += m_chunk) {
            const int frames = std::min(m_chunk, kRate - done);
            Platform::RenderOpenALLoopback(SoundDeviceObject(), m_out.data(), frames);
            for (m_sinceUpdate += frames; m_sinceUpdate >= kRate / 20; m_sinceUpdate -= kRate / 20) {
                m_backend.AdvanceClock(50000000);
                SoundApiUpdate();
            }
        }
        benchmark::DoNotOptimize(m_out.data());
    }

private:
    Platform::HeadlessBackend& m_backend;
    int m_chunk;
    std::vector<int16_t> m_out;
    int m_sinceUpdate = 0;
};

// The floor: OpenAL Soft's loopback device with the same output, mixing 64
// looping mono 16-bit sources of the same tones and rates, straight ahead, and
// nothing else; the same seconds and calls. Its context is made current for
// this thread only while it is set up, where OpenAL allows that.
class AloneMix {
public:
    AloneMix(int rate, int chunk) : m_chunk(chunk), m_out(size_t(chunk) * 2)
    {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        m_device = open ? open(nullptr) : nullptr;
        if (!m_device || !m_render)
            return;
        const ALCint attributes[] = {ALC_MONO_SOURCES, 512, ALC_STEREO_SOURCES, 512, ALC_MAX_AUXILIARY_SENDS, 0,
                                     ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT,
                                     ALC_FALSE, 0};
        m_context = alcCreateContext(m_device, attributes);
        MakeCurrent(m_context);
        m_buffers.resize(kStatic + kStreams);
        m_sources.resize(kStatic + kStreams);
        alGenBuffers(ALsizei(m_buffers.size()), m_buffers.data());
        alGenSources(ALsizei(m_sources.size()), m_sources.data());
        for (size_t i = 0; i < m_sources.size(); ++i) {
            std::vector<int16_t> tone =
                Tools::WaveFileWriter::Tone(200 + 37 * double(i), uint32_t(rate), uint32_t(2 * rate), 600);
            alBufferData(m_buffers[i], AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * 2), rate);
            alSourcei(m_sources[i], AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(m_sources[i], AL_ROLLOFF_FACTOR, 0);
            alSourcei(m_sources[i], AL_LOOPING, AL_TRUE);
            alSourcei(m_sources[i], AL_BUFFER, ALint(m_buffers[i]));
        }
        alSourcePlayv(ALsizei(m_sources.size()), m_sources.data());
        MakeCurrent(nullptr);
    }

    ~AloneMix()
    {
        if (!m_context) {
            if (m_device)
                alcCloseDevice(m_device);
            return;
        }
        MakeCurrent(m_context);
        alDeleteSources(ALsizei(m_sources.size()), m_sources.data());
        alDeleteBuffers(ALsizei(m_buffers.size()), m_buffers.data());
        MakeCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    bool Ready() const { return m_context != nullptr; }

    void Second()
    {
        for (int done = 0; done < kRate; done += m_chunk) {
            const int frames = std::min(m_chunk, kRate - done);
            m_render(m_device, m_out.data(), frames);
        }
        benchmark::DoNotOptimize(m_out.data());
    }

private:
    static void MakeCurrent(ALCcontext* context)
    {
        static auto threadContext = alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")
                                        ? reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
                                              alcGetProcAddress(nullptr, "alcSetThreadContext"))
                                        : nullptr;
        if (threadContext)
            threadContext(context);
        else
            alcMakeContextCurrent(context);
    }

    int m_chunk;
    std::vector<int16_t> m_out;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::vector<ALuint> m_buffers;
    std::vector<ALuint> m_sources;
};

void BM_LoopbackMix64Voices(benchmark::State& state)
{
    LoopbackBackend backend;
    Platform::Install(&backend);
    {
        SoundData data(kStatic, kStreams, uint32_t(state.range(0)));
        data.PlayAll(kStatic + kStreams);
        if (!VoicesMix::AllPlay()) {
            state.SkipWithError("not every voice plays");
            return;
        }
        // One second a round.
        VoicesMix voices(backend, int(state.range(1)));
        for (auto _ : state)
            voices.Second();
        state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    Platform::Install(nullptr);
}
// Arguments: the samples' rate (22050 Hz is resampled, 44100 Hz is not) and
// the frames mixed a call.
BENCHMARK(BM_LoopbackMix64Voices)
    ->ArgsProduct({{22050, 44100}, {1024, 2048, 2205}})
    ->Unit(benchmark::kMillisecond);

void BM_OpenALAlone64Sources(benchmark::State& state)
{
    AloneMix alone(int(state.range(0)), int(state.range(1)));
    if (!alone.Ready()) {
        state.SkipWithError("no loopback device");
        return;
    }
    for (auto _ : state)
        alone.Second();
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenALAlone64Sources)
    ->ArgsProduct({{22050, 44100}, {1024, 2048, 2205}})
    ->Unit(benchmark::kMillisecond);

// The two side by side in one process: each round mixes a second of the
// voices and a second of OpenAL alone (which goes first alternates), each
// timed by the thread's CPU clock, so that both meet the same load of the
// shared machine. Reports the median of the rounds' ratios (voices' time over
// alone's) with its quartiles, and each side's median multiple of real time.
void BM_LoopbackVsAlone(benchmark::State& state)
{
    LoopbackBackend backend;
    Platform::Install(&backend);
    {
        SoundData data(kStatic, kStreams, uint32_t(state.range(0)));
        data.PlayAll(kStatic + kStreams);
        AloneMix alone(int(state.range(0)), int(state.range(1)));
        if (!VoicesMix::AllPlay() || !alone.Ready()) {
            state.SkipWithError(alone.Ready() ? "not every voice plays" : "no loopback device");
            return;
        }
        VoicesMix voices(backend, int(state.range(1)));
        std::vector<double> voiceTimes, aloneTimes, ratios;
        for (auto _ : state) {
            const bool voicesFirst = ratios.size() % 2 == 0;
            double voiceTime = 0, aloneTime = 0;
            for (int side = 0; side < 2; ++side) {
                const bool mixVoices = (side == 0) == voicesFirst;
                const double start = ThreadSeconds();
                if (mixVoices)
                    voices.Second();
                else
                    alone.Second();
                (mixVoices ? voiceTime : aloneTime) = ThreadSeconds() - start;
            }
            voiceTimes.push_back(voiceTime);
            aloneTimes.push_back(aloneTime);
            ratios.push_back(voiceTime / aloneTime);
        }
        if (!ratios.empty()) {
            state.counters["voices x rt"] = 1.0 / Median(voiceTimes);
            state.counters["alone x rt"] = 1.0 / Median(aloneTimes);
            state.counters["x alone"] = Median(ratios);
            std::sort(ratios.begin(), ratios.end());
            state.counters["q1"] = ratios[ratios.size() / 4];
            state.counters["q3"] = ratios[ratios.size() * 3 / 4];
        }
    }
    Platform::Install(nullptr);
}
BENCHMARK(BM_LoopbackVsAlone)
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
