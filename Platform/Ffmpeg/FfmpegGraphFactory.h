#pragma once
// Video graphs over FFmpeg for a backend: paced playback for the program,
// or as fast as decoding goes for tests.
#include "Platform/Video/FilterGraphFactory.h"
#include "Platform/Video/VideoAudioOutput.h"

namespace Platform {

class FfmpegGraphFactory : public FilterGraphFactory {
public:
    // The audio output is not owned and may be null (the sound is dropped).
    explicit FfmpegGraphFactory(VideoAudioOutput* audio = nullptr, bool paced = true)
        : m_audio(audio)
        , m_paced(paced)
    {
    }

    HRESULT CreateFilterGraph(IUnknown** graph) override;
    void SetAudioOutput(VideoAudioOutput* audio) { m_audio = audio; }

private:
    VideoAudioOutput* m_audio;
    bool m_paced;
};

} // namespace Platform
