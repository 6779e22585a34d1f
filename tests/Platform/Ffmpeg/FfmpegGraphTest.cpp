/*
 * Plays small generated AVI clips through the FFmpeg reader and through a whole filter graph, and
 * checks pictures, start times and sound against the spec each clip was written from. The fixture
 * writes a default clip, and NewGraph builds a graph whose renderless video renderer hands its
 * frames to a FrameCatcher, while sound goes to a recording output shared through the factory. A
 * test then renders a file, runs the graph, waits for its completion event and only then reads
 * what was caught. The paced tests measure real time, so they last as long as their clips.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Ffmpeg/FfmpegGraphFactory.h"
#include "Platform/Ffmpeg/FfmpegMedia.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessVideo.h"
#include "Platform/Headless/RecordingAudioOutput.h"
#include "Platform/Video/DirectShow.h"
#include "Platform/Video/FilterGraph.h"
#include "Support/TempDir.h"
#include "tools/Video/AviWriter.h"

namespace {

using Frame = std::vector<uint32_t>; // 0xRRGGBB, rows top first

// An allocator-presenter that keeps a copy of every frame presented.
class FrameCatcher : public IVMRSurfaceAllocator9, public IVMRImagePresenter9 {
public:
    ULONG AddRef() override { return ++m_references; }
    // The count is kept in a local because the object, and m_references with it, is gone after the
    // delete.
    ULONG Release() override
    {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    // The class has two COM bases at different addresses, so each answer is cast to the base asked
    // for before it goes through void*. IID_IUnknown gets the allocator base each time, since COM
    // compares objects by that pointer. An unknown interface leaves *object as it was and adds no
    // reference.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IVMRImagePresenter9)
            *object = static_cast<IVMRImagePresenter9*>(this);
        else if (iid == IID_IVMRSurfaceAllocator9 || iid == IID_IUnknown)
            *object = static_cast<IVMRSurfaceAllocator9*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Makes *buffers surfaces in the size, format and pool asked for, each holding the one
    // reference that TerminateDevice drops. A second call lets go of the first set before making
    // its own, so indices start from 0 again.
    HRESULT InitializeDevice(DWORD_PTR, VMR9AllocationInfo* info, DWORD* buffers) override
    {
        TerminateDevice(0);
        requested = *info;
        for (DWORD i = 0; i < *buffers; ++i)
            m_surfaces.push_back(new Platform::MemorySurface(info->dwWidth, info->dwHeight, info->Format, info->Pool));
        return S_OK;
    }
    // Also run by InitializeDevice and the destructor. Clearing the list keeps a repeated call
    // from releasing a surface twice.
    HRESULT TerminateDevice(DWORD_PTR) override
    {
        for (auto* s : m_surfaces)
            s->Release();
        m_surfaces.clear();
        return S_OK;
    }
    // The caller gets a reference of its own and has to release it; the list keeps its own until
    // TerminateDevice. An index past the buffers made gives E_FAIL and leaves *surface alone.
    HRESULT GetSurface(DWORD_PTR, DWORD index, DWORD, IDirect3DSurface9** surface) override
    {
        if (index >= m_surfaces.size())
            return E_FAIL;
        m_surfaces[index]->AddRef();
        *surface = m_surfaces[index];
        return S_OK;
    }
    HRESULT AdviseNotify(IVMRSurfaceAllocatorNotify9*) override { return S_OK; }
    HRESULT StartPresenting(DWORD_PTR) override { return S_OK; }
    HRESULT StopPresenting(DWORD_PTR) override { return S_OK; }
    // Copies the pixels out, since the same surface may be drawn on again for a later frame. The
    // downcast holds because InitializeDevice makes nothing but MemorySurface objects. The mask
    // drops the unused top byte of X8R8G8B8, so that frames compare as 0xRRGGBB.
    HRESULT PresentImage(DWORD_PTR, VMR9PresentationInfo* info) override
    {
        auto* s = static_cast<Platform::MemorySurface*>(info->lpSurf);
        Frame f;
        for (UINT y = 0; y < s->Height(); ++y)
            for (UINT x = 0; x < s->Width(); ++x)
                f.push_back(s->Pixel(x, y) & 0xFFFFFFu);
        // Taken after the slow copy, and held over both pushes so that frames[i] and starts[i]
        // belong to the same picture.
        std::lock_guard<std::mutex> hold(lock);
        frames.push_back(std::move(f));
        starts.push_back(info->rtStart);
        return S_OK;
    }

    // Guards the two vectors against the thread that presents. The tests read them without it,
    // which holds only once the graph has completed or been stopped.
    std::mutex lock;
    std::vector<Frame> frames;
    std::vector<REFERENCE_TIME> starts;
    // The last request made to InitializeDevice, kept so that a test can check the size and format
    // the renderer asked for.
    VMR9AllocationInfo requested{};

private:
    // Private, so a catcher can live only on the heap and end only through Release.
    ~FrameCatcher() override { TerminateDevice(0); }
    // Starts at 1 for whoever wrote the new, who therefore owes one Release at the end of the
    // test.
    std::atomic<ULONG> m_references{1};
    std::vector<Platform::MemorySurface*> m_surfaces;
};

// Compares the three colour bytes one by one and ignores the top byte. With 0x102030 against
// 0x182030 the first byte differs by 8, which passes at tolerance 8 and fails at 7. The casts to
// int come before the subtraction, as an unsigned difference would wrap instead of going negative.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// The frame shows the pattern of `index` at the middle of each quadrant.
::testing::AssertionResult ShowsPattern(const Frame& f, int index, int w, int h, int tolerance)
{
    // Bit 0 of q picks the right half and bit 1 the lower half. In a 64 by 48 frame q = 3 gives x
    // = 48, y = 36 and thus element 36 * 64 + 48 = 2352. The frame must hold w * h pixels without
    // gaps between rows.
    for (int q = 0; q < 4; ++q) {
        int x = (q & 1) ? w * 3 / 4 : w / 4, y = (q & 2) ? h * 3 / 4 : h / 4;
        uint32_t want = Tools::AviPatternColour(index, x, y, w, h);
        uint32_t got = f[size_t(y) * size_t(w) + size_t(x)];
        if (!Near(got, want, tolerance))
            return ::testing::AssertionFailure() << "frame " << index << " quadrant " << q << ": " << std::hex << got
                                                 << " for " << want;
    }
    return ::testing::AssertionSuccess();
}

// The tone's frequency from the zero crossings of the samples.
double ToneOf(const std::vector<int16_t>& samples, int rate)
{
    // A tone changes sign twice in each period, so half the crossings divided by the length in
    // seconds is its frequency: 1760 crossings in one second make 880 Hz. The samples must be of
    // one channel. An empty recording gives 0 instead of a division by zero.
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return samples.empty() ? 0.0 : crossings / 2.0 / (double(samples.size()) / rate);
}

// Keeps what a reader hands out.
struct Collected : Platform::FfmpegMedia::Sink {
    // The sink is told the pitch of a picture but not its height, so the height has to be known
    // beforehand.
    explicit Collected(int height)
        : height(height)
    {
    }
    // Takes pitch / 4 as the width, so the rows must be packed for ShowsPattern to find its
    // pixels. The bytes come blue first: 0x30, 0x20, 0x10 become 0x102030, the layout of Frame.
    void OnPicture(const uint8_t* pixels, int pitch, double start, double) override
    {
        starts.push_back(start);
        pictures.emplace_back();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < pitch / 4; ++x) {
                const uint8_t* p = pixels + y * pitch + x * 4;
                pictures.back().push_back(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            }
        }
    }
    void OnSound(int stream, const int16_t* samples, int frames) override
    {
        // The map gains an entry the first time a stream delivers, so its size tells how many
        // streams were heard. Adding `frames` to the pointer counts one sample per frame, which
        // fits the mono streams of the clip.
        sound[stream].insert(sound[stream].end(), samples, samples + frames);
    }
    int height;
    std::vector<Frame> pictures;
    std::vector<double> starts;
    std::map<int, std::vector<int16_t>> sound;
};

class FfmpegGraphTest : public ::testing::Test {
protected:
    // Starts from a reset backend and a clip in the default spec. A test that changes `spec` has
    // to write a file of its own, as clip.avi is already on disk. If the assertion fails, gtest
    // skips the test body.
    void SetUp() override
    {
        headless = &Platform::UseHeadless();
        std::string error;
        ASSERT_TRUE(Tools::WriteAvi(dir / "clip.avi", spec, &error)) << error;
    }

    // A graph from CoCreateInstance with the renderer (renderless, with `catcher`) added.
    IGraphBuilder* NewGraph(FrameCatcher* catcher, IBaseFilter** renderer, Platform::FilterGraphFactory* graphs = nullptr)
    {
        // Has to come before CoCreateInstance, which gets its filter graph from the factory set
        // here.
        headless->Video().UseGraphs(graphs ? graphs : &factory);
        IGraphBuilder* graph = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph)),
                  S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(renderer)),
                  S_OK);
        IVMRFilterConfig9* config = nullptr;
        (*renderer)->QueryInterface(IID_IVMRFilterConfig9, reinterpret_cast<void**>(&config));
        // Renderless mode is what makes the mixing renderer draw through an allocator-presenter
        // supplied from outside, so it is set before the catcher is handed over.
        config->SetRenderingMode(VMR9Mode_Renderless);
        config->Release();
        IVMRSurfaceAllocatorNotify9* notify = nullptr;
        (*renderer)->QueryInterface(IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify));
        // The 7 is the user id the renderer passes back as the first argument of the catcher's
        // methods, which ignore it.
        notify->AdviseSurfaceAllocator(7, catcher);
        notify->Release();
        // The renderer is in the graph before any RenderFile, so the file's video goes to it and
        // it comes first in FilterNames. The caller owns one reference to the graph and one to the
        // renderer.
        graph->AddFilter(*renderer, L"Video Mixing Renderer 9");
        return graph;
    }

    // Widens byte by byte, which is right for ASCII paths only.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    // Waits (a few seconds at most) for the graph's next event.
    static LONG WaitEvent(IGraphBuilder* graph)
    {
        IMediaEventEx* events = nullptr;
        graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
        LONG code = 0;
        LONG_PTR a = 0, b = 0;
        // Polls without blocking, as E_ABORT means that no event is there yet: 1000 rounds of 5 ms
        // make about five seconds. The code starts at 0, which differs from EC_COMPLETE, so a
        // graph that never finishes fails the test instead of hanging it.
        for (int i = 0; i < 1000 && events->GetEvent(&code, &a, &b, 0) == E_ABORT; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        events->Release();
        return code;
    }

    Platform::HeadlessBackend* headless = nullptr;
    TestSupport::TempDir dir;
    Tools::AviSpec spec;
    // Declared before the factory, which keeps its address: members are built in this order and
    // destroyed in reverse.
    Platform::RecordingAudioOutput audio;
    // The false turns pacing off, so graphs run as fast as they can decode; the timing tests make
    // a factory with true.
    Platform::FfmpegGraphFactory factory{&audio, false};
};

// Uses the reader without any graph. A fault seen here lies in decoding; one seen only in the
// tests below lies in the graph.
TEST_F(FfmpegGraphTest, ReaderDecodesThePatternAndTheChosenStreamOnly)
{
    Platform::FfmpegMedia media;
    ASSERT_TRUE(media.OpenFile(dir / "clip.avi"));
    EXPECT_TRUE(media.HasVideo());
    EXPECT_EQ(media.Width(), spec.width);
    EXPECT_EQ(media.Height(), spec.height);
    ASSERT_EQ(media.AudioStreams(), 4);
    // Streams count from 0, so 3 is the last of the four and 4 is out of range, for which the rate
    // is 0 and not an error.
    EXPECT_EQ(media.AudioRate(3), spec.sampleRate);
    EXPECT_EQ(media.AudioChannels(3), 1);
    EXPECT_EQ(media.AudioRate(4), 0);
    EXPECT_TRUE(media.SelectAudio({2}));
    // One bad number refuses the list. Stream 2 is still the one delivered below, so the refusal
    // does not undo the choice.
    EXPECT_FALSE(media.SelectAudio({2, 9})) << "no such stream";

    Collected sink(spec.height);
    int steps = 0;
    // The limit turns a reader that never reports its end into a failure of the next check instead
    // of an endless loop.
    while (media.Step(sink) && steps < 10000)
        ++steps;
    EXPECT_FALSE(media.Step(sink)) << "done stays done";
    ASSERT_EQ(int(sink.pictures.size()), spec.frames);
    for (int i = 0; i < spec.frames; ++i) {
        EXPECT_TRUE(ShowsPattern(sink.pictures[size_t(i)], i, spec.width, spec.height, 24));
        EXPECT_NEAR(sink.starts[size_t(i)], i / double(spec.framesPerSecond), 1e-6);
    }
    ASSERT_EQ(sink.sound.size(), 1u);
    const std::vector<int16_t>& tone = sink.sound[2];
    // The sound must last exactly as long as the pictures: 10 frames at 25 a second and 44100
    // samples a second would be 17640 samples.
    EXPECT_EQ(int(tone.size()), spec.frames * spec.sampleRate / spec.framesPerSecond);
    EXPECT_NEAR(ToneOf(tone, spec.sampleRate), 880.0, 10.0);
}

TEST_F(FfmpegGraphTest, GraphPlaysToTheRendererAndTheKeptAudioStreamThenCompletes)
{
    // Owned by the test through its first reference and released last, after the graph and the
    // renderer that use it.
    auto* catcher = new FrameCatcher;
    IBaseFilter* renderer = nullptr;
    IGraphBuilder* graph = NewGraph(catcher, &renderer);
    ASSERT_EQ(graph->RenderFile(Wide(dir / "clip.avi").c_str(), nullptr), S_OK);
    auto* filters = dynamic_cast<Platform::FilterGraph*>(graph);
    ASSERT_NE(filters, nullptr);
    // There is one sound renderer per audio stream, and the suffix grows by two: stream 1 is 0002,
    // stream 2 is 0004 and stream 3 is 0006. Tests and callers pick a language by these names, so
    // both their order and their spelling count.
    EXPECT_EQ(filters->FilterNames(),
              (std::vector<std::string>{"Video Mixing Renderer 9", "Default DirectSound Device",
                                        "Default DirectSound Device 0002", "Default DirectSound Device 0004",
                                        "Default DirectSound Device 0006"}));
    // Keep the third stream's renderer only, as the German game does.
    for (const wchar_t* name : {L"Default DirectSound Device", L"Default DirectSound Device 0002",
                                L"Default DirectSound Device 0006"}) {
        // FindFilterByName hands out a reference, so the filter outlives its removal from the
        // graph and is released afterwards.
        IBaseFilter* f = nullptr;
        ASSERT_EQ(graph->FindFilterByName(name, &f), S_OK);
        f->Stop();
        EXPECT_EQ(graph->RemoveFilter(f), S_OK);
        f->Release();
    }
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_EQ(WaitEvent(graph), EC_COMPLETE);
    OAFilterState state = State_Stopped;
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Running) << "a graph at its end stays running until stopped";
    EXPECT_EQ(control->Stop(), S_OK);
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);

    EXPECT_EQ(catcher->requested.dwWidth, DWORD(spec.width));
    // PresentImage of the catcher relies on this format when it masks the pixels.
    EXPECT_EQ(catcher->requested.Format, D3DFMT_X8R8G8B8);
    ASSERT_EQ(int(catcher->frames.size()), spec.frames);
    for (int i = 0; i < spec.frames; ++i) {
        EXPECT_TRUE(ShowsPattern(catcher->frames[size_t(i)], i, spec.width, spec.height, 24));
        // Reference time counts in units of 100 ns, so 400000 is 40 ms, one frame at 25 a second;
        // frame 3 starts at 1200000, or 0.12 s.
        EXPECT_EQ(catcher->starts[size_t(i)], REFERENCE_TIME(i) * 400000);
    }
    // Streams whose renderer was removed before Run must not even open an output.
    EXPECT_EQ(audio.Opened(), std::vector<int>{2});
    Platform::RecordingAudioOutput::Stream sound = audio.Received(2);
    EXPECT_EQ(sound.sampleRate, spec.sampleRate);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_TRUE(sound.ended);
    EXPECT_NEAR(ToneOf(sound.samples, spec.sampleRate), 880.0, 10.0);

    control->Release();
    graph->Release();
    renderer->Release();
    catcher->Release();
}

TEST_F(FfmpegGraphTest, MissingAndBrokenFilesFailToRenderAndAddNothing)
{
    std::vector<uint8_t> bytes = TestSupport::ReadWholeFile(dir / "clip.avi");
    // The first 200 bytes keep the start of a real AVI, so this file fails for being cut short and
    // not for its first bytes.
    std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 200);
    std::vector<uint8_t> noise(4000);
    // Repeatable noise: the product is shifted first and then cut to a byte. For i = 1 that is
    // 7919 >> 3 = 989, stored as 221.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 7919 >> 3);
    dir.Write("head.avi", head);
    dir.Write("noise.avi", noise);
    dir.Write("empty.avi", std::vector<uint8_t>{});
    std::filesystem::create_directories(dir / "folder.avi");
    struct Case {
        const char* name;
        HRESULT result;
    } cases[] = {{"missing.avi", HRESULT_FILE_NOT_FOUND},
                 {"folder.avi", HRESULT_FILE_NOT_FOUND},
                 {"head.avi", VFW_E_UNKNOWN_FILE_TYPE},
                 {"noise.avi", VFW_E_UNKNOWN_FILE_TYPE},
                 {"empty.avi", VFW_E_UNKNOWN_FILE_TYPE}};
    // Each case gets a graph of its own, so that one failure cannot colour the next.
    for (const Case& c : cases) {
        auto* catcher = new FrameCatcher;
        IBaseFilter* renderer = nullptr;
        IGraphBuilder* graph = NewGraph(catcher, &renderer);
        EXPECT_EQ(graph->RenderFile(Wide(dir / c.name).c_str(), nullptr), c.result) << c.name;
        // The one filter left is the video renderer NewGraph added; a failed render must not leave
        // sound renderers behind.
        EXPECT_EQ(dynamic_cast<Platform::FilterGraph*>(graph)->FilterNames().size(), 1u) << c.name;
        IMediaControl* control = nullptr;
        graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        EXPECT_EQ(control->Run(), VFW_E_WRONG_STATE) << c.name;
        control->Release();
        graph->Release();
        renderer->Release();
        catcher->Release();
    }
}

TEST_F(FfmpegGraphTest, PacedPlaybackTakesTheVideosTimeAndStopsAtOnce)
{
    // A local factory has to outlive the graph made from it, which is released before the test
    // ends.
    Platform::FfmpegGraphFactory paced(&audio, true);
    // At 25 frames a second this is 0.8 s, long enough for the later stop to fall in the middle.
    spec.frames = 20;
    ASSERT_TRUE(Tools::WriteAvi(dir / "long.avi", spec));
    auto* catcher = new FrameCatcher;
    IBaseFilter* renderer = nullptr;
    IGraphBuilder* graph = NewGraph(catcher, &renderer, &paced);
    ASSERT_EQ(graph->RenderFile(Wide(dir / "long.avi").c_str(), nullptr), S_OK);
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_EQ(WaitEvent(graph), EC_COMPLETE);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The 0.01 s allows for rounding in the timing. There is no upper limit, since a busy machine
    // may take longer.
    EXPECT_GE(seconds, spec.frames / double(spec.framesPerSecond) - 0.01) << "no sooner than the video lasts";
    control->Stop();

    // Run again: it plays from the start; a stop in the middle ends it.
    size_t before = catcher->frames.size();
    ASSERT_EQ(control->Run(), S_OK);
    // At 40 ms a frame about three of the 20 frames are due by now, which leaves wide room on both
    // sides of the two checks below.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    control->Stop();
    // Read straight after Stop and without the lock, so it counts on Stop returning only when no
    // more frames come.
    size_t played = catcher->frames.size() - before;
    EXPECT_GE(played, 1u);
    EXPECT_LT(played, size_t(spec.frames));
    control->Release();
    graph->Release();
    renderer->Release();
    catcher->Release();
}

TEST_F(FfmpegGraphTest, AVideoWithoutSoundLastsItsLastFrameToo)
{
    // Nothing but the frames paces it: the last one is shown for its time.
    Platform::FfmpegGraphFactory paced(&audio, true);
    spec.frames = 5;
    spec.framesPerSecond = 10;
    // Without tones the clip has no audio stream, so no sound can hold back the end.
    spec.toneHz = {};
    ASSERT_TRUE(Tools::WriteAvi(dir / "silent.avi", spec));
    auto* catcher = new FrameCatcher;
    IBaseFilter* renderer = nullptr;
    IGraphBuilder* graph = NewGraph(catcher, &renderer, &paced);
    ASSERT_EQ(graph->RenderFile(Wide(dir / "silent.avi").c_str(), nullptr), S_OK);
    IMediaControl* control = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(control->Run(), S_OK);
    EXPECT_EQ(WaitEvent(graph), EC_COMPLETE);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Five frames at 10 a second last 0.5 s, but the last one starts at 0.4 s. Completing as soon
    // as it is presented would fail here, while 10 ms of slack remain for the clock.
    EXPECT_GE(seconds, 0.49);
    control->Stop();
    control->Release();
    graph->Release();
    renderer->Release();
    catcher->Release();
}

} // namespace
