#pragma once
// The sound device on OpenAL Soft: DirectSound's calls mapped onto AL
// sources and buffers (Platform/OpenAL/OpenALSoundBuffer.h), the 3D listener
// onto AL's listener. Tests and benchmarks use a loopback device, which
// needs no sound card and mixes into memory on request.
#include <cstdint>

#include "Platform/Sound/DirectSound.h"

namespace Platform {

// The default audio device; DSERR_NODRIVER when OpenAL opens none.
HRESULT CreateOpenALDirectSound(IDirectSound8** directSound);

// A sound device whose mix is rendered by RenderOpenALLoopback (stereo,
// 16-bit, `rate` frames a second); DSERR_NODRIVER without OpenAL Soft's
// loopback extension. `mapping` false plays every buffer from a queue of
// short pieces, as on an OpenAL Soft that cannot map its buffers.
// `cheapFormats` false hands every buffer to OpenAL as floats, stereo
// without 3D: the mix the cheaper formats must match.
HRESULT CreateOpenALLoopback(int rate, IDirectSound8** directSound, bool mapping = true, bool cheapFormats = true);
// Mixes the next `frames` frames of a loopback device's output (left, right).
void RenderOpenALLoopback(IDirectSound8* directSound, int16_t* out, int frames);

} // namespace Platform
