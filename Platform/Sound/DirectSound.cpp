/*
 * Opens the default playback device through the current backend, and turns sound result codes into
 * their names for messages.
 */
#include "Platform/Sound/DirectSound.h"

#include "Platform/Backend.h"

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** directSound, IUnknown* outer)
{
    if (!directSound)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    // The caller's pointer is already null here, so both refusals below leave no stale device
    // behind.
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (device && !(*device == DSDEVID_DefaultPlayback))
        return DSERR_NODRIVER; // only the default device exists here
    return Platform::Current().CreateDirectSound(directSound);
}

namespace {

struct SoundErrorName {
    HRESULT code;
    const char* name;
};

const SoundErrorName kSoundErrors[] = {
    {DSERR_ALLOCATED, "DSERR_ALLOCATED"},
    {DSERR_CONTROLUNAVAIL, "DSERR_CONTROLUNAVAIL"},
    {DSERR_INVALIDCALL, "DSERR_INVALIDCALL"},
    {DSERR_PRIOLEVELNEEDED, "DSERR_PRIOLEVELNEEDED"},
    {DSERR_BADFORMAT, "DSERR_BADFORMAT"},
    {DSERR_UNSUPPORTED, "DSERR_UNSUPPORTED"},
    {DSERR_NODRIVER, "DSERR_NODRIVER"},
    {DSERR_BUFFERLOST, "DSERR_BUFFERLOST"},
    {E_NOINTERFACE, "E_NOINTERFACE"},
    {CLASS_E_NOAGGREGATION, "DSERR_NOAGGREGATION"},
};

} // namespace

const char* DXGetErrorString8A(HRESULT result)
{
    for (const SoundErrorName& e : kSoundErrors)
        if (e.code == result)
            return e.name;
    // These three share their values with the general codes E_INVALIDARG, E_OUTOFMEMORY and
    // E_FAIL. They are matched before the fallback so that they come out under their DirectSound
    // names.
    if (result == DSERR_INVALIDPARAM)
        return "DSERR_INVALIDPARAM";
    if (result == DSERR_OUTOFMEMORY)
        return "DSERR_OUTOFMEMORY";
    if (result == DSERR_GENERIC)
        return "DSERR_GENERIC";
    return DXGetErrorString9A(result);
}
