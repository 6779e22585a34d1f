#pragma once
// The filter a graph adds for each audio stream of a rendered file: the
// stream plays while its filter stays in the graph. Graphs name them as
// DirectShow names its sound renderers: "Default DirectSound Device" for the
// first stream, then "Default DirectSound Device 0002", "... 0004" ...
#include <atomic>
#include <string>

#include "Platform/Video/DirectShow.h"

namespace Platform {

class AudioRendererFilter : public IBaseFilter {
public:
    explicit AudioRendererFilter(int stream)
        : m_stream(stream)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT Stop() override;

    // The file's audio stream it renders (0 = first).
    int Stream() const { return m_stream; }
    bool Stopped() const { return m_stopped; }

    static std::wstring NameFor(int stream);

private:
    int m_stream;
    std::atomic<bool> m_stopped{false};
};

} // namespace Platform
