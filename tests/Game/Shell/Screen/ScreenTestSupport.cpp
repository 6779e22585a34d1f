/*
 * Builds a running engine, text layer and, if wanted, game on the headless backend, and turns what
 * is drawn into records a test can compare. Sprites draw through the engine's drawing part and
 * texts reach the same part through a forwarding object; both end in the device's draw hook, which
 * appends one record per draw until Take collects them. The constructor brings up global services
 * in order and the destructor takes them down again, so only one rig should exist at a time. The
 * font helpers write their files into the rig's temporary folder.
 */
#include "ScreenTestSupport.h"

#include <cstring>

#include "Engine/Core/Data/BinaryPropertyReader.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/Font.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/FontFileWriter.h"

namespace ScreenTest {

namespace {

// Takes the place of the state cache without touching the device, so it adds nothing to the log of
// device calls.
struct NoStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 1; }
};

} // namespace

struct Rig::Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoStates; }
};

void ScreenDevice::DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    // The base class must record first: draws.back() below is the entry it has just added.
    CapturingDevice::DoDrawPrimitiveUP(type, count, vertices, stride);
    const TestSupport::CapturedDraw& d = draws.back();
    Drawn one{};
    // draw is null until the rig has set up the engine; such early draws get mode 0.
    one.mode = draw ? draw->Mode() : 0;
    GetViewport(&one.viewport);
    one.type = type;
    one.primitives = count;
    one.textured = d.texture != nullptr;
    for (DWORD state = 0; state < kD3DRenderStateCount; ++state)
        one.states.push_back(RenderStateValue(D3DRENDERSTATETYPE(state)));
    for (DWORD type = 0; type < kD3DTextureStageStateCount; ++type)
        one.states.push_back(StageState(0, D3DTEXTURESTAGESTATETYPE(type)));
    one.states.push_back(d.fvf);
    const size_t n = stride ? d.bytes.size() / stride : 0;
    for (size_t i = 0; i < n; ++i) {
        one.xy.push_back(d.At<float>(i, 0));
        one.xy.push_back(d.At<float>(i, 4));
        // Colour and texture coordinates are read at bytes 16, 20 and 24 only when the stride is
        // that of a screen vertex; for another stride both lists stay empty.
        if (stride == Win32DX8_Draw::kScreenVertexBytes) {
            one.colours.push_back(d.At<uint32_t>(i, 16));
            one.uv.push_back(d.At<float>(i, 20));
            one.uv.push_back(d.At<float>(i, 24));
        }
    }
    drawn.push_back(std::move(one));
}

void ForwardingTextDrawing::DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours,
                                                const float* uvs)
{
    ++batches;
    // m_draw is a reference to the rig's pointer, so it follows the later assignment; until then a
    // batch is counted but not drawn.
    if (m_draw)
        m_draw->DrawScreenTriangles(vertices, points, colours, uvs);
}

std::vector<std::string> ReadProperties(Actor* actor, Form form, const std::vector<Tools::PropertyNode>& nodes)
{
    std::vector<std::string> refused;
    // The text and the bytes are declared before the reader and so destroyed after it, because the
    // reader is given plain pointers into them.
    std::string text;
    std::vector<uint8_t> bytes;
    std::unique_ptr<PropertyReader> reader;
    if (form == Form::Text) {
        text = Tools::PropertyNode::DocumentText(nodes);
        auto* textReader = new TextPropertyReader;
        textReader->OpenMemory(text.data(), int32_t(text.size()));
        reader.reset(textReader);
    } else {
        bytes = Tools::PropertyNode::DocumentBinary(nodes, 0);
        auto* binaryReader = new BinaryPropertyReader;
        binaryReader->Attach(bytes.data(), int32_t(bytes.size()));
        reader.reset(binaryReader);
    }
    // The index is tested first, so Next is not called again after the last node.
    for (size_t i = 0; i < nodes.size() && reader->Next(); ++i)
        if (!actor->ReadProperty(*reader))
            refused.push_back(reader->GetKey());
    return refused;
}

Rig::Rig(int32_t width, int32_t height, bool withGame) : m_parts(std::make_unique<Parts>())
{
    backend = &Platform::UseHeadless();
    // The engine installs the small-block allocator: everything below is
    // made under it and goes before it is taken out again.
    SetEnginePartFactory(m_parts.get());
    device = new ScreenDevice;
    engine = std::make_unique<Win32DX8_Engine>();
    engine->Init(nullptr, nullptr);
    TextureImageServices::Install(&images);
    CreateMemoryManagerAndPurgeCache(1, 0);
    CreateTexturePool();
    materials = std::make_unique<MaterialTest::Materials>();
    engine->SetScreenSize(width, height);
    engine->InitDeviceObjects(device);
    draw = static_cast<Win32DX8_Draw*>(engine->Drawing());
    device->draw = draw;
    TextQueue::Init();
    TextQueue::SetDrawing(&textDrawing);
    TextQueue::ScreenView.SetViewport(0, 0, width, height);
    if (withGame) {
        game = static_cast<KavanGame*>(CreateGame(engine.get()));
        // "$/" names are files of the test's folder.
        game->SetDataPath(dir.Path().c_str());
    }
    // Drops what the setup itself drew and called, so tests count from zero.
    device->draws.clear();
    device->drawn.clear();
    device->calls.clear();
}

Rig::~Rig()
{
    delete g_game;
    TextQueue::SetDrawing(nullptr);
    TextQueue::Shutdown();
    // Static values outlive the rig; the next test must not start with this one's fade.
    TextQueue::FadeLayerKey = 0;
    TextQueue::FadeFactor = 1.0f;
    materials.reset();
    DestroyTexturePool();
    DestroyMemoryManagerAndPurgeCache();
    TextureImageServices::Install(nullptr);
    engine->DeleteDeviceObjects();
    engine->Shutdown();
    engine.reset();
    // m_parts is destroyed only after this body, and the global pointer must not outlast it.
    SetEnginePartFactory(nullptr);
    device->Release();
    UninstallSmallBlockAllocator();
    SetEngineAllocator(nullptr);
}

int32_t Rig::LoadFont(const std::string& name, int32_t glyphs, float w, float h)
{
    dir.Write(name + ".dds", std::string("DDS "));
    dir.Write(name, Tools::FontFileWriter::Grid(glyphs, w, h, "$/" + name + ".dds").Build());
    return game && game->GetFontTable() ? game->GetFontTable()->Load(("$/" + name).c_str()) : 0;
}

std::unique_ptr<Font> Rig::MakeFont(const std::string& name, int32_t glyphs, float w, float h)
{
    // Uses the path that Write returns instead of a "$/" name, so no game with a data path is
    // needed. The inner Write runs first, since its result goes into the font file.
    const std::string path = dir.Write(name, Tools::FontFileWriter::Grid(glyphs, w, h, dir.Write(name + ".dds", std::string("DDS "))).Build());
    return std::make_unique<Font>(path.c_str());
}

std::vector<Drawn> Rig::Take()
{
    std::vector<Drawn> taken;
    taken.swap(device->drawn);
    return taken;
}

Level* Rig::PushLevel(const char* name)
{
    return game ? game->PushLevel(new Level(name), 0, 0) : nullptr;
}

} // namespace ScreenTest
