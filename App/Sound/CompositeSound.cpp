// The composite side of voices and headers: child voices chosen by switches
// and chance, sequences, chains of streamed segments and preload groups.
//
// Children are not built yet: a composite voice makes none, so it plays
// nothing and finishes at its first update, switches are not found (-303),
// and a preload group loads nothing. The sound core calls exactly these
// operations, so the composite code can take their place one by one.
#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundVoice.h"

void SoundVoice::PrepareChildren() {}

void SoundVoice::AssignChildren(int32_t, bool)
{
    m_state = m_state != kVoiceIdle ? kVoiceForced : kVoiceAssigned;
}

void SoundVoice::StartChildren() {}

bool SoundVoice::UpdateComposite()
{
    if (m_state == kVoiceIdle)
        return false;
    m_state = kVoiceFinished;
    return false;
}

void SoundVoice::StopChildren(float) {}

void SoundVoice::PlayStopChildren() {}

void SoundVoice::PauseChildren() {}

int32_t SoundVoice::ResumeChildren()
{
    return -1;
}

void SoundVoice::ReleaseChildren() {}

void SoundVoice::PassParamToChildren(int32_t, float) {}

void SoundVoice::Pass3DToChildren(int32_t, const float*, bool) {}

void SoundVoice::ResetChildrenParam(int32_t) {}

int32_t SoundVoice::SetSwitch(int32_t, int32_t)
{
    if (!IsReady())
        return -208;
    if (!IsComposite())
        return -4;
    return -303;
}

void SoundVoice::ReselectChildren() {}

bool SoundVoice::IsEndless() const
{
    return m_loopCount == 0;
}

bool SoundVoice::HasStreamedChild() const
{
    return false;
}

void SoundVoice::AdvanceChain() {}

void SoundVoice::StartFirstChild()
{
    m_state = kVoiceFinished;
}

void SampleHeader::PreloadChildren(bool) {}
