// The real backend's sound: OpenAL Soft's default device, or, on a machine
// without one (as under CI), a silent device on the real clock. Either way
// the program gets a device and its buffers play.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Sound/DirectSound.h"

TEST(SdlBackend, SoundAlwaysHasADeviceWhoseBuffersPlay)
{
    Platform::SdlBackend sdl;
    Platform::Install(&sdl);
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    ASSERT_NE(ds, nullptr);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN;
    d.dwBufferBytes = 44100;
    d.lpwfxFormat = &format;
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    ASSERT_EQ(b->SetVolume(-2000), DS_OK);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    usleep(50000);
    DWORD status = 0, cursor = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    b->GetCurrentPosition(&cursor, nullptr);
    EXPECT_GT(cursor, 0u) << "the cursor runs";
    b->Stop();
    b->Release();
    ds->Release();
    Platform::Install(nullptr);
}
