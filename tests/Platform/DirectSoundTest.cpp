/*
 * Drives the DirectSound interfaces, the wall clock and PcmStream on the headless backend and
 * checks results, cursors and the log of device calls. The fixture switches to that backend before
 * it creates the device, and Make builds the secondary buffers. Time passes when a test calls
 * AdvanceClock, so cursor positions and play ends are exact numbers. Buffers appear in the log as
 * #1, #2 and so on, and Recorded looks those lines up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirectSound.h"
#include "Platform/Sound/DirectSound.h"
#include "Platform/Sound/PcmStream.h"
#include "Platform/Sound/WallClock.h"

namespace {

// The manual clock counts in nanoseconds, so this is one millisecond: at 1000 Hz, 250 * kMs moves
// a cursor by 250 frames.
constexpr int64_t kMs = 1000000;

// One frame is 2 bytes (1 channel of 16 bits), which gives a block align of 2 and rate * 2 bytes a
// second. At 1000 Hz, byte offsets are therefore twice the elapsed milliseconds.
WAVEFORMATEX Mono16(DWORD rate)
{
    return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before DirectSoundCreate8, so that the device is made by the headless
        // backend and its calls land in the log.
        backend = &Platform::UseHeadless();
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    }

    void TearDown() override
    {
        // gtest runs TearDown even after a failed ASSERT in SetUp, and then ds may still be null.
        if (ds)
            ds->Release();
    }

    // Returns null when creation fails, and the error code is dropped; a test that cares about the
    // code reads it from the log. On success the caller owns the one remaining reference and must
    // release it.
    IDirectSoundBuffer8* Make(DWORD flags, DWORD bytes, WAVEFORMATEX format)
    {
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        // Points at the by-value parameter, which lives only until Make returns.
        d.lpwfxFormat = &format;
        IDirectSoundBuffer* first = nullptr;
        if (FAILED(ds->CreateSoundBuffer(&d, &first, nullptr)))
            return nullptr;
        IDirectSoundBuffer8* b = nullptr;
        EXPECT_EQ(first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&b)), DS_OK);
        // QueryInterface added its own reference for b, so the creation reference is given back
        // here.
        first->Release();
        return b;
    }

    // Compares whole lines and ignores their order, so a change to the backend's log format breaks
    // these checks.
    bool Recorded(const std::string& line) const
    {
        const auto& calls = backend->Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    Platform::HeadlessBackend* backend = nullptr;
    IDirectSound8* ds = nullptr;
};

TEST_F(DirectSoundTest, PlayCursorRunsWithTheClockAndStopsAtTheEndOfAOnceOnlyPlay)
{
    // 1000 frames at 1000 Hz: one second of data.
    IDirectSoundBuffer8* b = Make(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY, 2000, Mono16(1000));
    ASSERT_NE(b, nullptr);
    DWORD play = 1, status = 1;
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    backend->AdvanceClock(250 * kMs);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 500u);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);

    // Twice the frequency: the rest (750 frames) runs out in 375 ms.
    ASSERT_EQ(b->SetFrequency(2000), DS_OK);
    // 374 ms at 2000 Hz is 748 of the 750 frames left; the 2 ms after that pass the end by 2
    // frames.
    backend->AdvanceClock(374 * kMs);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    backend->AdvanceClock(2 * kMs);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u) << "a play that ran out starts over from the beginning";
    EXPECT_TRUE(Recorded("#1.Ended()"));
    b->Release();
    EXPECT_TRUE(Recorded("#1.Release()"));
}

// 1300 ms are 1300 frames; less one round of 1000 that leaves frame 300, byte 600. Stop keeps that
// position while the clock moves on.
TEST_F(DirectSoundTest, LoopingWrapsStopFreezesAndSetPositionMovesTheCursor)
{
    IDirectSoundBuffer8* b = Make(DSBCAPS_CTRLVOLUME, 2000, Mono16(1000));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    backend->AdvanceClock(1300 * kMs);
    DWORD play = 0, status = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 600u);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    b->Stop();
    backend->AdvanceClock(500 * kMs);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 600u);
    ASSERT_EQ(b->SetCurrentPosition(101), DS_OK);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 100u) << "positions fall on whole frames";
    // Valid offsets run from 0 to 1999; the buffer size itself is already out of range.
    EXPECT_EQ(b->SetCurrentPosition(2000), DSERR_INVALIDPARAM);
    b->Release();
}

// After 2300 ms the cursor is at frame 300. The second Play drops the looping flag but not the
// position, so 700 frames remain: still playing after 699 ms, ended after 701.
TEST_F(DirectSoundTest, PlayingAPlayingBufferAgainGoesOnFromItsCursor)
{
    IDirectSoundBuffer8* b = Make(DSBCAPS_CTRLVOLUME, 2000, Mono16(1000));
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    backend->AdvanceClock(2300 * kMs);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK) << "the rest of this round, then the end";
    DWORD play = 0, status = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 600u);
    backend->AdvanceClock(699 * kMs);
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    backend->AdvanceClock(2 * kMs);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->Release();
}

TEST_F(DirectSoundTest, LockHandsOutTwoRegionsAcrossTheEndAndUnlockWritesThem)
{
    IDirectSoundBuffer8* b = Make(DSBCAPS_CTRLVOLUME, 16, Mono16(1000));
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // 8 bytes from offset 12 of 16 do not fit before the end: 4 go to the first region and 4 wrap
    // round to offset 0.
    ASSERT_EQ(b->Lock(12, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    std::memset(p1, 0xAA, n1);
    std::memset(p2, 0xBB, n2);
    // The Unlock below still uses p1 and n1, so a refused Lock must leave its outputs as they
    // were.
    EXPECT_EQ(b->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDCALL) << "one lock at a time";
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // static_cast checks nothing at run time; it holds because the headless backend made this
    // buffer.
    auto* shadow = static_cast<Platform::ShadowSoundBuffer*>(static_cast<IDirectSoundBuffer*>(b));
    const std::vector<uint8_t>& bytes = shadow->Bytes();
    EXPECT_EQ(bytes[0], 0xBB);
    EXPECT_EQ(bytes[3], 0xBB);
    EXPECT_EQ(bytes[4], 0x00);
    EXPECT_EQ(bytes[12], 0xAA);
    EXPECT_TRUE(Recorded("#1.Write(12, 4)"));
    EXPECT_TRUE(Recorded("#1.Write(0, 4)"));
    EXPECT_EQ(b->Lock(16, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // DSBLOCK_ENTIREBUFFER overrides the length of 0 and hands out all 16 bytes as one region.
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 16u);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(b->Unlock(p1, 0, nullptr, 0), DS_OK);
    b->Release();
}

TEST_F(DirectSoundTest, ControlsAreCheckedAndEverySetterIsRecorded)
{
    IDirectSoundBuffer8* b = Make(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY, 64, Mono16(22050));
    EXPECT_EQ(b->SetVolume(-603), DS_OK);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    // Pan 0 is a legal value; the call fails because Make was not given DSBCAPS_CTRLPAN.
    EXPECT_EQ(b->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(44100), DS_OK);
    EXPECT_TRUE(Recorded("#1.SetVolume(-603)"));
    EXPECT_TRUE(Recorded("#1.SetFrequency(44100)"));
    b->Release();

    // Formats and descriptions DirectSound refuses.
    EXPECT_EQ(Make(DSBCAPS_CTRL3D, 64, WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0}), nullptr);
    EXPECT_EQ(Make(0, 64, WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 22050, 44100, 3, 16, 0}), nullptr);
    EXPECT_EQ(Make(0, 0, Mono16(22050)), nullptr);
    backend->Script("CreateSoundBuffer", {DSERR_OUTOFMEMORY});
    EXPECT_EQ(Make(0, 64, Mono16(22050)), nullptr);
    // The number is #2 because the three refused descriptions above used none up.
    EXPECT_TRUE(Recorded("DirectSound.CreateSoundBuffer(#2, 00000000, 64 bytes, 1 x 16 bit at 22050 Hz) = 8007000e"));
}

TEST_F(DirectSoundTest, DeferredThreeDSettingsWaitForTheListenersCommit)
{
    DSBUFFERDESC primary{};
    primary.dwSize = kDsBufferDescSize32;
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* p = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&primary, &p, nullptr), DS_OK);
    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), DS_OK);
    // The listener holds its own reference and has to keep working without p.
    p->Release();

    IDirectSoundBuffer8* b = Make(DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME, 64, Mono16(22050));
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
    auto* shadow3D = static_cast<Platform::Shadow3DBuffer*>(b3);
    ASSERT_EQ(b3->SetPosition(1, 2, 3, DS3D_DEFERRED), DS_OK);
    ASSERT_EQ(b3->SetConeAngles(90, 180, DS3D_DEFERRED), DS_OK);
    // The inside angle may not exceed the outside one. The refused call must not disturb the
    // pending 90 and 180, which the commit applies below.
    EXPECT_EQ(b3->SetConeAngles(180, 90, DS3D_DEFERRED), DSERR_INVALIDPARAM);
    EXPECT_EQ(shadow3D->Current().position[0], 0.0f);
    ASSERT_EQ(listener->SetPosition(5, 0, 0, DS3D_DEFERRED), DS_OK);
    auto* shadowListener = static_cast<Platform::ShadowListener*>(listener);
    EXPECT_EQ(shadowListener->Current().position[0], 0.0f);

    // One commit on the listener applies its own pending values and those of the 3D buffer.
    ASSERT_EQ(listener->CommitDeferredSettings(), DS_OK);
    EXPECT_EQ(shadow3D->Current().position[2], 3.0f);
    EXPECT_EQ(shadow3D->Current().insideConeAngle, 90u);
    EXPECT_EQ(shadowListener->Current().position[0], 5.0f);
    EXPECT_TRUE(Recorded("#1.3D.SetPosition(1, 2, 3, deferred)"));
    EXPECT_TRUE(Recorded("Listener.CommitDeferredSettings()"));

    ASSERT_EQ(b3->SetVelocity(0, 0, 9, DS3D_IMMEDIATE), DS_OK);
    EXPECT_EQ(shadow3D->Current().velocity[2], 9.0f);
    b3->Release();
    b->Release();
    listener->Release();
}

TEST_F(DirectSoundTest, ADeviceCanBeScriptedAwayAndTheWallClockFollowsTheManualClock)
{
    // SetUp has already created its device, so the scripted result meets the next creation, the
    // one below.
    backend->Script("DirectSoundCreate8", {DSERR_NODRIVER});
    IDirectSound8* none = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &none, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(Recorded("DirectSoundCreate8() = 88780078"));
    EXPECT_STREQ(DXGetErrorString8A(DSERR_NODRIVER), "DSERR_NODRIVER");

    uint32_t s = 0;
    uint16_t ms = 0;
    backend->AdvanceClock(2500 * kMs);
    Platform::WallClock(&s, &ms);
    // The manual clock starts at second 1000000000; 2500 ms later that is 2 whole seconds and 500
    // ms more.
    EXPECT_EQ(s, 1000000002u);
    EXPECT_EQ(ms, 500u);
}

TEST_F(DirectSoundTest, PcmStreamAcceptsWhatFitsBehindThePlayCursor)
{
    // 4 bytes a frame, 1000 frames a second, a ring of 400 ms.
    Platform::PcmStream stream;
    ASSERT_TRUE(stream.Open(2, 1000, 16, 400));
    EXPECT_EQ(stream.RingBytes(), 1600u);
    std::vector<uint8_t> pcm(4000, 7);
    EXPECT_EQ(stream.Write(pcm.data(), 4000), 1600u) << "a full ring takes no more";
    stream.Play();
    EXPECT_EQ(stream.Write(pcm.data(), 4000), 0u);
    backend->AdvanceClock(100 * kMs);
    // 100 ms played free 100 frames of 4 bytes, so 400 bytes are taken and 2000 have been written
    // in all.
    EXPECT_EQ(stream.Write(pcm.data(), 4001), 400u) << "whole frames";
    EXPECT_EQ(stream.PlayedBytes(), 400u);
    backend->AdvanceClock(300 * kMs);
    EXPECT_EQ(stream.PlayedBytes(), 1600u);
    backend->AdvanceClock(200 * kMs);
    EXPECT_EQ(stream.PlayedBytes(), 2000u) << "the count holds at the end of what was written";

    // After running dry, new data goes where the cursor is, and the rest is silence.
    EXPECT_EQ(stream.Write(pcm.data(), 8), 8u);
    // After 600 ms the cursor has run 2400 bytes, which is offset 800 in the ring of 1600. The 8
    // new bytes go there, and silence fills the other 1592: 792 up to the end, then 800 from the
    // start.
    EXPECT_TRUE(Recorded("#1.Write(800, 8)"));
    EXPECT_TRUE(Recorded("#1.Write(808, 792)"));
    EXPECT_TRUE(Recorded("#1.Write(0, 800)"));
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
}

} // namespace
