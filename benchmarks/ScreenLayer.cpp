// The screen layer's two per-frame costs, each beside its peer:
// - Text: 40 texts of 50 characters (2,000 glyphs) queued and flushed a
//   frame through the engine's drawing on a device whose draw only copies
//   the vertices, beside a bare loop that writes the same six vertices a
//   glyph and makes the same DrawScreenTriangles calls (64 glyphs each).
//   Both leave the same bytes on the device before timing. ns per glyph.
// - Layout: a tree of 201 widgets four deep, every size automatic (from the
//   texts and the children), laid out every frame, beside 201
//   Font::MeasureText calls of the same texts. us per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/FontFileWriter.h"

namespace {

// Sets the engine's text drawing and widget layout beside simpler loops doing comparable work. One
// shared Stage, built on first use, holds the device, engine, text queue, game, font and texts.
// Queued text passes from TextQueue through Forwarding to the engine's drawing and ends in
// CopyingDevice, while the bare loop enters at the engine's drawing. The layout benchmarks use the
// same font and texts, with a widget tree on a level that is pushed for the run and unloaded after
// it.
constexpr int kTexts = 40;
constexpr int kLength = 50;

class CopyingDevice : public Platform::ShadowDevice {
public:
    CopyingDevice() : ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, Parameters(), Platform::CapableHardwareCaps(0))
    {
        BeginScene();
        // Room for one full batch at six vertices a glyph. The copy in DoDrawPrimitiveUP has no
        // check of its own, so no draw may be larger than this.
        store.resize(size_t(TextQueue::kGlyphsPerBatch) * 6 * Win32DX8_Draw::kScreenVertexBytes);
    }
    // Static because it is called to build the base class's arguments, before the object itself
    // exists.
    static D3DPRESENT_PARAMETERS Parameters()
    {
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 1024;
        p.BackBufferHeight = 768;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        return p;
    }
    // Each draw writes from the start again, so this holds the latest draw and not a whole frame.
    std::vector<uint8_t> store;
    int64_t draws = 0;

protected:
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE, UINT count, const void* vertices, UINT stride) override
    {
        // The count is of triangles, three vertices each: a text of 50 glyphs comes as 100
        // triangles, or 300 vertices.
        std::memcpy(store.data(), vertices, size_t(count) * 3 * stride);
        ++draws;
        // Makes the compiler treat the copied bytes as read, so the copy cannot be dropped.
        benchmark::ClobberMemory();
    }
};

// Stands in for the state cache: it accepts any device and holds nothing to release.
struct NoStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 0; }
};

// Gives the engine its real video memory and drawing parts; just the state cache is replaced.
struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoStates; }
};

// Lets TextQueue, which draws through the TextDrawing interface, reach the engine's drawing. It
// keeps a plain pointer, so the engine must outlive its use.
class Forwarding : public TextDrawing {
public:
    explicit Forwarding(Win32DX8_Draw* draw) : m_draw(draw) {}
    void DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours, const float* uvs) override
    {
        m_draw->DrawScreenTriangles(vertices, points, colours, uvs);
    }

private:
    Win32DX8_Draw* m_draw;
};

// The engine on the copying device, the text queue, the game with one font.
struct Stage {
    // The factory is registered by address, so it must live until the destructor clears the
    // registration.
    Parts parts;
    CopyingDevice* device = nullptr;
    std::unique_ptr<Win32DX8_Engine> engine;
    Win32DX8_Draw* draw = nullptr;
    std::unique_ptr<Forwarding> forwarding;
    KavanGame* game = nullptr;
    const Font* font = nullptr;
    std::vector<std::string> texts;

    Stage()
    {
        Platform::UseHeadless();
        // Registered before the engine is created, so that the engine's parts come from this
        // factory.
        SetEnginePartFactory(&parts);
        device = new CopyingDevice;
        engine = std::make_unique<Win32DX8_Engine>();
        engine->Init(nullptr, nullptr);
        engine->SetScreenSize(1024, 768);
        engine->InitDeviceObjects(device);
        // The cast holds because Parts::CreateDrawing makes a Win32DX8_Draw.
        draw = static_cast<Win32DX8_Draw*>(engine->Drawing());
        forwarding = std::make_unique<Forwarding>(draw);
        TextQueue::Init();
        TextQueue::SetDrawing(forwarding.get());
        TextQueue::ScreenView.SetViewport(0, 0, 1024, 768);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kavan4-bench-screen";
        std::filesystem::create_directories(folder);
        Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "font.dds").WriteFile((folder / "bench.fnt").string());
        game = static_cast<KavanGame*>(CreateGame(engine.get()));
        // Must come before the load below, whose "$/" path is looked up in this folder.
        game->SetDataPath(folder.string().c_str());
        game->GetFontTable()->Load("$/bench.fnt");
        font = static_cast<const Font*>(game->GetFontTable()->GetFont(1));
        for (int t = 0; t < kTexts; ++t) {
            std::string text;
            // Each text starts seven letters further on than the one before: text 0 starts with
            // "ABC", text 1 with "HIJ".
            for (int i = 0; i < kLength; ++i)
                text.push_back(char('A' + (t * 7 + i) % 26));
            texts.push_back(text);
        }
    }
    ~Stage()
    {
        // The game was created on the engine, so it goes before the engine does.
        delete game;
        // Detached while the forwarding object still exists, so the queue never keeps a dead
        // pointer.
        TextQueue::SetDrawing(nullptr);
        TextQueue::Shutdown();
        engine->DeleteDeviceObjects();
        engine->Shutdown();
        engine.reset();
        SetEnginePartFactory(nullptr);
        // Released last, after the engine has deleted its device objects and is gone.
        device->Release();
    }

    void QueueAndFlush()
    {
        TextDrawParams params;
        params.flags = kTextColour | kTextLength;
        params.colour = 0xFF80C0FFu;
        params.length = kLength;
        for (int t = 0; t < kTexts; ++t) {
            params.x = 10.0f;
            // Lines are 14 apart, so the last of the 40 starts at 10 + 39 * 14 = 556, inside the
            // 768-high view.
            params.y = 10.0f + float(t) * 14.0f;
            TextQueue::QueueText(font, texts[size_t(t)].c_str(), params);
        }
        // The texts are only queued in the loop above; the flush is what sends them to the device.
        TextQueue::Flush(0, true);
    }

    // The same vertices and calls, written straight into arrays.
    void BareLoop()
    {
        constexpr int kBatch = TextQueue::kGlyphsPerBatch;
        Vec3 points[kBatch * 6];
        uint32_t colours[kBatch * 6];
        float uvs[kBatch * 6 * 2];
        for (int t = 0; t < kTexts; ++t) {
            const char* text = texts[size_t(t)].c_str();
            float x = 10.0f;
            const float y = 10.0f + float(t) * 14.0f;
            // With 50 characters and batches of 64 this runs once a text, giving 40 draws a frame.
            // A longer text would be split and x would carry on across the batches.
            for (int start = 0; start < kLength; start += kBatch) {
                int glyphs = 0;
                for (int i = start; i < kLength && i < start + kBatch; ++i, ++glyphs) {
                    const Font::GlyphRect& r = font->GetGlyphRect(uint8_t(text[i]));
                    const Font::GlyphSize& s = font->GetGlyphSize(uint8_t(text[i]));
                    const float w = s.width, h = s.height;
                    // Each row is x, y, u, v. The two triangles share the diagonal from top left
                    // to bottom right, and the corner order must match the queue's, because
                    // SameBytes compares raw bytes.
                    const float c[6][4] = {{x, y, r.left, r.top},         {x + w, y, r.right, r.top},
                                           {x + w, y + h, r.right, r.bottom}, {x, y, r.left, r.top},
                                           {x + w, y + h, r.right, r.bottom}, {x, y + h, r.left, r.bottom}};
                    for (int v = 0; v < 6; ++v) {
                        const int at = glyphs * 6 + v;
                        points[at] = Vec3{c[v][0], c[v][1], 0.0f};
                        uvs[at * 2] = c[v][2];
                        uvs[at * 2 + 1] = c[v][3];
                        colours[at] = 0xFF80C0FFu;
                    }
                    // The next glyph starts where this one ends, with no extra spacing.
                    x += w;
                }
                draw->DrawScreenTriangles(glyphs * 6, points, colours, uvs);
            }
        }
    }
};

Stage& GetStage()
{
    // Built by the first call. The benchmarks call this before their timed loops, so the setup is
    // not measured.
    static Stage stage;
    return stage;
}

bool SameBytes()
{
    Stage& stage = GetStage();
    const int64_t before = stage.device->draws;
    stage.QueueAndFlush();
    // A copy, because the bare loop is about to overwrite the store.
    const std::vector<uint8_t> queued = stage.device->store;
    const int64_t queuedDraws = stage.device->draws - before;
    stage.BareLoop();
    // The count runs on through both ways, so it must have grown by twice the queue's own draws:
    // 40 queued draws call for 80 in all.
    return queued == stage.device->store && stage.device->draws - before == 2 * queuedDraws;
}

void TextLayer_Queue(benchmark::State& state)
{
    // Checked before timing, so a mismatch is reported as an error and no figure is given.
    if (!SameBytes()) {
        state.SkipWithError("the queue and the bare loop draw different vertices");
        return;
    }
    Stage& stage = GetStage();
    for (auto _ : state)
        stage.QueueAndFlush();
    // The inverted rate is seconds per glyph, which the report prints with a metric prefix: 1,000
    // frames in 0.02 s are 2,000,000 glyphs, so 10n.
    state.counters["ns_per_glyph"] = benchmark::Counter(double(state.iterations()) * kTexts * kLength,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TextLayer_BareLoop(benchmark::State& state)
{
    Stage& stage = GetStage();
    for (auto _ : state)
        stage.BareLoop();
    state.counters["ns_per_glyph"] = benchmark::Counter(double(state.iterations()) * kTexts * kLength,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A root of 4 children, each of 7, each of 6: 201 widgets four deep.
Widget* BuildTree(Level* level)
{
    Stage& stage = GetStage();
    int n = 0;
    // Walks through the stage's texts in turn and cuts each to between 5 and 24 characters, so the
    // widgets differ in size.
    auto text = [&] { return stage.texts[size_t(n++ % kTexts)].substr(0, size_t(5 + n % 20)); };
    Widget* root = new Widget(0u, text().c_str());
    Level::AddAndInitialiseActor(level, root, nullptr);
    // Layers of 4, 28 and 168 under the root make 201 widgets; Layout_MeasureText repeats that
    // number by hand.
    const int fan[3] = {4, 7, 6};
    std::vector<Widget*> layer{root};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<Widget*> next;
        for (Widget* parent : layer)
            for (int i = 0; i < fan[depth]; ++i) {
                // Every second child of a parent takes the flag, so both kinds of placement are
                // laid out.
                Widget* child = new Widget(i % 2 ? uint32_t(Widget::kAfterPreviousY) : 0u, text().c_str());
                child->relativeWidth = 0.0f;  // automatic, whatever the flags' presets say
                // The tree grows layer by layer, so a parent has already been added to the level
                // when its children are.
                Level::AddAndInitialiseActor(level, child, parent);
                next.push_back(child);
            }
        layer = next;
    }
    root->flags |= Widget::kChildrenFromOwnX;
    return root;
}

void Layout_Tree(benchmark::State& state)
{
    Stage& stage = GetStage();
    // Pushed for each call of this function and unloaded at its end, so repeated calls do not pile
    // up levels on the shared game.
    Level* level = stage.game->PushLevel(new Level("bench"), 0, 0);
    Widget* root = BuildTree(level);
    for (auto _ : state) {
        root->UpdateLayout();
        benchmark::DoNotOptimize(root->width);
    }
    // Scaling by 1e-6 makes the inverted rate read in microseconds: 1,000 frames in 0.05 s give
    // 0.05 / 0.001 = 50.
    state.counters["us_per_frame"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    stage.game->UnloadTopLevel();
}

void Layout_MeasureText(benchmark::State& state)
{
    Stage& stage = GetStage();
    for (auto _ : state) {
        for (int i = 0; i < 201; ++i) {
            float w, h;
            // Skips up to 19 of the 50 characters, so the start stays inside the text and 31 to 50
            // characters are measured. For i = 25 it is text 25 from its sixth character.
            stage.font->MeasureText(stage.texts[size_t(i % kTexts)].c_str() + (i % 20), &w, &h);
            benchmark::DoNotOptimize(w);
        }
    }
    state.counters["us_per_frame"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(TextLayer_Queue);
BENCHMARK(TextLayer_BareLoop);
BENCHMARK(Layout_Tree);
BENCHMARK(Layout_MeasureText);
