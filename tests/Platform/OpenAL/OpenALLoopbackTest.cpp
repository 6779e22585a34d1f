// The OpenAL backend heard through OpenAL Soft's loopback device: the mix
// of a written ".wav" played by the sound stack, rendered into memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "App/Sound/SoundApi.h"
#include "App/Sound/SoundDevice.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenAL/OpenALDirectSound.h"
#include "Support/TempDir.h"
#include "tools/SampleFileWriter.h"
#include "tools/SoundBankWriter.h"
#include "tools/TreeFileBuilder.h"
#include "tools/WaveFileWriter.h"

namespace {

constexpr int kRate = 44100;

// The headless backend, with OpenAL's loopback device as its sound device.
class LoopbackBackend : public Platform::HeadlessBackend {
public:
    HRESULT CreateDirectSound(IDirectSound8** directSound) override
    {
        return Platform::CreateOpenALLoopback(kRate, directSound, mapping);
    }
    // False: every buffer plays from a queue of pieces, as without mapped buffers.
    bool mapping = true;
};

struct Levels {
    double left = 0;
    double right = 0;
    double toneShare = 0; // of the left channel's energy, at the tone's frequency
};

// Root mean square of each channel, and how much of the left one is the tone (Goertzel).
Levels Measure(const std::vector<int16_t>& stereo, double frequency)
{
    Levels l;
    size_t frames = stereo.size() / 2;
    double sumL = 0, sumR = 0, s1 = 0, s2 = 0;
    const double coefficient = 2.0 * std::cos(2.0 * 3.14159265358979 * frequency / kRate);
    for (size_t i = 0; i < frames; ++i) {
        double a = stereo[2 * i], b = stereo[2 * i + 1];
        sumL += a * a;
        sumR += b * b;
        double s = a + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    l.left = std::sqrt(sumL / double(frames));
    l.right = std::sqrt(sumR / double(frames));
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A pure tone of amplitude A over N samples has Goertzel power (A N / 2)^2.
    double toneAmplitude = 2.0 * std::sqrt(power) / double(frames);
    l.toneShare = sumL > 0 ? (toneAmplitude * toneAmplitude / 2.0) / (sumL / double(frames)) : 0;
    return l;
}

class OpenALLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.Reset();
        Platform::Install(&backend);
        IDirectSound8* probe = nullptr;
        if (FAILED(Platform::CreateOpenALLoopback(kRate, &probe)))
            GTEST_SKIP() << "OpenAL Soft without its loopback extension";
        probe->Release();
    }

    void TearDown() override
    {
        SoundManager::Shutdown();
        fs.reset();
        Platform::UseHeadless();
    }

    std::vector<int16_t> Render(double seconds)
    {
        std::vector<int16_t> out(size_t(seconds * kRate) * 2);
        const int slice = kRate / 20;
        for (size_t done = 0; done < out.size() / 2; done += slice) {
            int frames = int(std::min<size_t>(slice, out.size() / 2 - done));
            Platform::RenderOpenALLoopback(SoundDeviceObject(), out.data() + 2 * done, frames);
            backend.AdvanceClock(int64_t(frames) * 1000000000 / kRate);
            SoundApiUpdate();
        }
        return out;
    }

    // A 1 kHz tone of two seconds as sound id 0, looping.
    void StartSound()
    {
        Tools::SoundBankWriter bank;
        bank.Add(0);
        std::vector<uint8_t> wave = Tools::WaveFileWriter(1, 22050, 16)
                                        .Samples16(Tools::WaveFileWriter::Tone(1000, 22050, 44100, 8000))
                                        .Build();
        Tools::SampleFileWriter sample(0);
        sample.WaveNumber(5).DataSize(uint32_t(wave.size()));
        sample.BaseBlock().loopCount = 0;
        Tools::TreeFileBuilder archive;
        archive.Add("d:\\0000000.mdf", sample.Build());
        archive.Add("d:\\0000005.wav", wave);
        std::string bankPath = dir.Write("sound.ad6", bank.Build());
        fs = std::make_unique<FileSystem>();
        ASSERT_TRUE(fs->Mount(dir.Write("sound0.tre", archive.Build()).c_str(), 0));
        ASSERT_EQ(SoundApiInit(bankPath.c_str(), kRate, 20.0f, 0, nullptr), 0);
        ASSERT_NE(SoundDeviceObject(), nullptr);
    }

    LoopbackBackend backend;
    TestSupport::TempDir dir;
    std::unique_ptr<FileSystem> fs;
};

TEST_F(OpenALLoopbackTest, TheToneIsHeardVolumeAndPanMoveItsEnergyAndAStoppedVoiceIsSilent)
{
    StartSound();
    SoundApiSetCreateLock(0);
    SoundVoice* voice = SoundApiCreateVoice(0);
    ASSERT_NE(voice, nullptr);
    Levels quiet = Measure(Render(0.1), 1000);
    EXPECT_LT(quiet.left, 1.0) << "nothing plays yet";

    ASSERT_EQ(SoundApiPlayVoice(voice, -200), 0);
    Render(0.2);
    Levels full = Measure(Render(0.5), 1000);
    EXPECT_GT(full.left, 8000 / std::sqrt(2.0) * 0.8);
    EXPECT_LT(full.left, 8000 / std::sqrt(2.0) * 1.2);
    EXPECT_NEAR(full.right / full.left, 1.0, 0.02) << "centred";
    EXPECT_GT(full.toneShare, 0.95) << "a 1 kHz tone";

    // 0.5: -603 hundredths of a decibel, half the amplitude.
    ASSERT_EQ(SoundApiSetVoiceParam(voice, 0, 0.5f, 0.0f), 0);
    Render(0.2);
    Levels half = Measure(Render(0.5), 1000);
    EXPECT_NEAR(half.left / full.left, 0.5, 0.03);
    EXPECT_NEAR(half.right / full.right, 0.5, 0.03);

    // Panned to the left: the right side falls by the pan's decibels, the left keeps its level.
    ASSERT_EQ(SoundApiSetVoiceParam(voice, 1, -0.3f, 0.0f), 0);
    Render(0.3);
    Levels panned = Measure(Render(0.5), 1000);
    EXPECT_NEAR(panned.left / half.left, 1.0, 0.03);
    EXPECT_NEAR(panned.right / half.right, std::pow(10.0, -3000.0 / 2000.0), 0.01);
    ASSERT_EQ(SoundApiSetVoiceParam(voice, 1, 1.0f, 0.0f), 0);
    Render(0.3);
    Levels right = Measure(Render(0.5), 1000);
    EXPECT_LT(right.left, 1.0) << "fully right: the left side is silent";
    EXPECT_NEAR(right.right / half.right, 1.0, 0.03);

    ASSERT_EQ(SoundApiStopVoice(voice, 0.0f), 0);
    Render(0.2);
    Levels stopped = Measure(Render(0.3), 1000);
    EXPECT_LT(stopped.left, 1.0);
    EXPECT_LT(stopped.right, 1.0);
    EXPECT_EQ(SoundApiReleaseVoice(voice), 0);
}

TEST_F(OpenALLoopbackTest, TheRingsPlayCursorFollowsWhatOpenALHasPlayed)
{
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kRate, kRate * 2, 2, 16, 0};
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;
    d.dwBufferBytes = kRate * 2; // one second
    d.lpwfxFormat = &format;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> out(size_t(kRate) * 2);
    Platform::RenderOpenALLoopback(ds, out.data(), kRate / 4);
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_NEAR(double(play), kRate / 4 * 2, 64.0);
    ASSERT_EQ(b->SetFrequency(kRate * 2), DS_OK);
    Platform::RenderOpenALLoopback(ds, out.data(), kRate / 2);
    b->GetCurrentPosition(&play, nullptr);
    // A quarter second at 1x, then half a second at 2x: 1.25 s into a 1 s ring.
    EXPECT_NEAR(double(play), kRate / 4 * 2, 2048.0);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    b->Stop();
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);

    // Played once, it stops at its end.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    Platform::RenderOpenALLoopback(ds, out.data(), kRate * 6 / 10);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->Release();
    ds->Release();
}

// Both ways of feeding OpenAL: one mapped buffer per ring, or queued pieces.
class OpenALRingTest : public OpenALLoopbackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenALRingTest, WritesWhilePlayingAreHeardWithPanVolumeAndCursor)
{
    backend.mapping = GetParam();
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    // Half a second of 16-bit mono at 22050 Hz: resampled to the device's rate.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 22050 * 2, 2, 16, 0};
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
    d.dwBufferBytes = 22050;
    d.lpwfxFormat = &format;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    std::vector<int16_t> out(size_t(kRate / 2) * 2);
    auto render = [&](double seconds) {
        out.assign(size_t(seconds * kRate) * 2, 0);
        Platform::RenderOpenALLoopback(ds, out.data(), int(out.size() / 2));
        return Measure(out, 1000);
    };
    EXPECT_LT(render(0.1).left, 1.0) << "the ring holds silence";

    // The whole ring written while it plays, in two regions from an odd offset:
    // heard within the queue's reach, on both sides.
    std::vector<int16_t> tone = Tools::WaveFileWriter::Tone(1000, 22050, 11025, 8000);
    void* r1 = nullptr;
    void* r2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(b->Lock(1001, 22050, &r1, &n1, &r2, &n2, 0), DS_OK);
    std::vector<uint8_t> bytes(22050);
    std::memcpy(bytes.data(), tone.data(), bytes.size());
    std::rotate(bytes.begin(), bytes.begin() + 1001, bytes.end());
    std::memcpy(r1, bytes.data(), n1);
    std::memcpy(r2, bytes.data() + n1, n2);
    ASSERT_EQ(b->Unlock(r1, n1, r2, n2), DS_OK);
    render(0.2);
    Levels full = render(0.3);
    EXPECT_NEAR(full.left, 8000 / std::sqrt(2.0), 8000 * 0.1);
    EXPECT_NEAR(full.right / full.left, 1.0, 0.02);
    EXPECT_GT(full.toneShare, 0.95);

    ASSERT_EQ(b->SetPan(-3000), DS_OK);
    ASSERT_EQ(b->SetVolume(-603), DS_OK);
    render(0.2);
    Levels panned = render(0.3);
    EXPECT_NEAR(panned.left / full.left, 0.5, 0.03);
    EXPECT_NEAR(panned.right / full.right, 0.5 * std::pow(10.0, -3000.0 / 2000.0), 0.01);

    // The cursor: a stop keeps it, a play goes on from it, a play once ends.
    ASSERT_EQ(b->Stop(), DS_OK);
    DWORD stopped = 0, now = 0, write = 0;
    b->GetCurrentPosition(&stopped, &write);
    EXPECT_EQ(write, stopped);
    EXPECT_LT(render(0.1).left, 1.0);
    b->GetCurrentPosition(&now, nullptr);
    EXPECT_EQ(now, stopped);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    render(0.1);
    b->GetCurrentPosition(&now, &write);
    EXPECT_NEAR(double(now), double(stopped + 2205 * 2), 64.0);
    EXPECT_NE(write, now) << "the write cursor is ahead while it plays";
    render(0.5);
    DWORD status = 1;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u) << "played once to its end";
    b->Release();
    ds->Release();
}

// The same scene mixed by a device handing OpenAL the cheaper formats (a
// buffer's own bytes, unpanned mono as a centred mono source) and by one
// handing it floats, stereo without 3D: the two mixes agree within one step.
TEST_F(OpenALLoopbackTest, TheCheaperFormatsMixTheSameSceneAsFloats)
{
    auto scene = [](bool cheap) {
        IDirectSound8* ds = nullptr;
        EXPECT_EQ(Platform::CreateOpenALLoopback(kRate, &ds, true, cheap), DS_OK);
        auto make = [&](WORD channels, DWORD rate, WORD bits, DWORD extraFlags, const std::vector<uint8_t>& data) {
            WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * channels * bits / 8, WORD(channels * bits / 8),
                           bits, 0};
            DSBUFFERDESC d{};
            d.dwSize = sizeof d;
            d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | extraFlags;
            d.dwBufferBytes = DWORD(data.size());
            d.lpwfxFormat = &f;
            IDirectSoundBuffer* b = nullptr;
            EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
            void* p1 = nullptr;
            void* p2 = nullptr;
            DWORD n1 = 0, n2 = 0;
            EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
            std::memcpy(p1, data.data(), n1);
            b->Unlock(p1, n1, p2, n2);
            return b;
        };
        auto bytes16 = [](const std::vector<int16_t>& v) {
            std::vector<uint8_t> out(v.size() * 2);
            std::memcpy(out.data(), v.data(), out.size());
            return out;
        };
        using Tools::WaveFileWriter;
        // Mono 16-bit, resampled, its pan moved off the centre and back, its pitch changed.
        IDirectSoundBuffer* mono =
            make(1, 22050, 16, DSBCAPS_CTRLPAN, bytes16(WaveFileWriter::Tone(440, 22050, 22050, 4000)));
        // Mono 8-bit.
        std::vector<uint8_t> eight(kRate / 2);
        for (size_t i = 0; i < eight.size(); ++i)
            eight[i] = uint8_t(128 + std::lround(30 * std::sin(2 * 3.14159265358979 * 700 * double(i) / kRate)));
        IDirectSoundBuffer* mono8 = make(1, kRate, 8, DSBCAPS_CTRLPAN, eight);
        // Stereo 16-bit, different tones on each side, panned later.
        std::vector<int16_t> left = WaveFileWriter::Tone(300, kRate, kRate / 2, 3000);
        std::vector<int16_t> right = WaveFileWriter::Tone(900, kRate, kRate / 2, 3000);
        std::vector<int16_t> both(left.size() * 2);
        for (size_t i = 0; i < left.size(); ++i) {
            both[2 * i] = left[i];
            both[2 * i + 1] = right[i];
        }
        IDirectSoundBuffer* stereo = make(2, kRate, 16, DSBCAPS_CTRLPAN, bytes16(both));
        // 3D, off to one side.
        IDirectSoundBuffer* placed =
            make(1, 22050, 16, DSBCAPS_CTRL3D, bytes16(WaveFileWriter::Tone(523, 22050, 11025, 4000)));
        IDirectSound3DBuffer* placed3D = nullptr;
        EXPECT_EQ(placed->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&placed3D)), S_OK);
        placed3D->SetPosition(3, 0, 4, DS3D_IMMEDIATE);
        // A ring of silence written while it plays, and a sound played once to its end.
        IDirectSoundBuffer* ring = make(1, 22050, 16, DSBCAPS_CTRLPAN, std::vector<uint8_t>(22050, 0));
        IDirectSoundBuffer* once =
            make(1, kRate, 16, DSBCAPS_CTRLPAN, bytes16(WaveFileWriter::Tone(250, kRate, kRate / 4, 4000)));
        mono->SetVolume(-300);
        for (IDirectSoundBuffer* b : {mono, mono8, stereo, placed, ring})
            b->Play(0, 0, DSBPLAY_LOOPING);
        std::vector<int16_t> out(size_t(kRate) * 2 * 2);
        const int slice = kRate / 20;
        for (int s = 0; s < 40; ++s) {
            switch (s) {
            case 3: once->Play(0, 0, 0); break;
            case 5: {
                std::vector<uint8_t> tone = bytes16(WaveFileWriter::Tone(800, 22050, 11025, 4000));
                void* p1 = nullptr;
                void* p2 = nullptr;
                DWORD n1 = 0, n2 = 0;
                ring->Lock(1000, 12000, &p1, &n1, &p2, &n2, 0);
                std::memcpy(p1, tone.data(), n1);
                ring->Unlock(p1, n1, p2, n2);
                break;
            }
            case 10: mono->SetPan(-2000); break;
            case 15: stereo->SetPan(1500); break;
            case 20: mono->SetPan(0); break;
            case 25: mono->SetFrequency(30000); break;
            case 30: once->SetPan(500); break;
            case 32: mono8->SetVolume(-1000); break;
            case 35: stereo->SetPan(0); break;
            }
            Platform::RenderOpenALLoopback(ds, out.data() + size_t(2 * s * slice), slice);
        }
        placed3D->Release();
        for (IDirectSoundBuffer* b : {mono, mono8, stereo, placed, ring, once})
            b->Release();
        ds->Release();
        return out;
    };
    std::vector<int16_t> cheap = scene(true);
    std::vector<int16_t> floats = scene(false);
    ASSERT_EQ(cheap.size(), floats.size());
    int worst = 0;
    size_t where = 0;
    double energy = 0;
    for (size_t i = 0; i < cheap.size(); ++i) {
        energy += double(floats[i]) * floats[i];
        int d = std::abs(int(cheap[i]) - int(floats[i]));
        if (d > worst) {
            worst = d;
            where = i;
        }
    }
    EXPECT_GT(std::sqrt(energy / double(floats.size())), 2000.0) << "the scene is heard";
    EXPECT_LE(worst, 1) << "at frame " << where / 2 << (where % 2 ? " right" : " left");
}

// A loopback hands out the ring itself to Lock, as DirectSound does: what is
// written there is what plays, also past the bytes Unlock names, before and
// after a pan change has OpenAL's copy made again from the ring.
TEST_F(OpenALLoopbackTest, ARingWrittenInPlacePlaysWhatItHolds)
{
    auto scene = [](DWORD named) {
        IDirectSound8* ds = nullptr;
        EXPECT_EQ(Platform::CreateOpenALLoopback(kRate, &ds), DS_OK);
        WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 22050 * 2, 2, 16, 0};
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
        d.dwBufferBytes = 22050;
        d.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        b->Play(0, 0, DSBPLAY_LOOPING);
        std::vector<int16_t> out(size_t(kRate) * 2);
        const int slice = kRate / 10;
        for (int s = 0; s < 10; ++s) {
            if (s == 2) {
                std::vector<int16_t> tone = Tools::WaveFileWriter::Tone(600, 22050, 22050 / 2, 4000);
                void* p1 = nullptr;
                void* p2 = nullptr;
                DWORD n1 = 0, n2 = 0;
                EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
                std::memcpy(p1, tone.data(), n1);
                EXPECT_EQ(b->Unlock(p1, std::min(named, n1), p2, 0), DS_OK);
            }
            if (s == 6)
                b->SetPan(-1000);
            Platform::RenderOpenALLoopback(ds, out.data() + size_t(2 * s * slice), slice);
        }
        b->Release();
        ds->Release();
        return out;
    };
    std::vector<int16_t> whole = scene(22050);
    std::vector<int16_t> half = scene(22050 / 2);
    double energy = 0;
    for (int16_t v : whole)
        energy += double(v) * v;
    EXPECT_GT(std::sqrt(energy / double(whole.size())), 1000.0) << "the tone is heard";
    EXPECT_EQ(half, whole);
}

INSTANTIATE_TEST_SUITE_P(Feeding, OpenALRingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Mapped" : "Queued"; });

} // namespace
