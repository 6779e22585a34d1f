// The golden picture of the frame's draw list on the GL device: quads drawn
// by the material manager's flush through the sample effects, in blend
// modes 0, 1 and 2, at alpha 0.5, with a missing texture that takes the
// default one, two-sided beside single-sided (culled), scrolled by a texture
// animation at a fixed level time, on one frame of a flip-book, and faded
// and tinted through a fixed-function effect that shows the texture factor,
// over an opaque striped backdrop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "App/Game/GoldenEngine.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/DrawGeometry.h"
#include "Shared/System/DrawItem.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureAnimation.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"
#include "Support/TempDir.h"
#include "tools/AnimatedTextureWriter.h"
#include "tools/DdsWriter.h"
#include "tools/SampleEffects.h"

namespace {

// The pixel positions checked in the test and the stored picture both depend on this size, so
// changing it means working out the quad centres again.
constexpr uint32_t kWidth = 192;
constexpr uint32_t kHeight = 144;

// Position, normal, colour, texture coordinates: vertex format 0.
struct QuadVertex {
    // The order and packing must match what declaration 0 reads: six floats, one packed colour and
    // two floats make 36 bytes, which is also the stride handed to the geometry.
    float x, y, z, nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// Fills the square row by row. Texels whose x + y is even get `a`, the others `b`, so (0, 0) is
// `a` and (1, 0) is `b`.
std::vector<uint32_t> Checker(uint32_t a, uint32_t b, int side)
{
    std::vector<uint32_t> texels(size_t(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            texels[size_t(y * side + x)] = ((x + y) & 1) ? b : a;
    return texels;
}

// The resolver, the clock and the item callback are plain functions with no room for a context, so
// what they need is kept in globals that the test sets and clears.
MaterialManager_DX9* g_manager = nullptr;
std::string g_dataPath;
// Owns the text that Resolve returns a pointer into; the next "$/" name overwrites it.
std::string g_resolved;

// "$/" names the scratch install folder.
const char* Resolve(const char* name)
{
    // "$/Data/a.dds" becomes the scratch folder followed by "/Data/a.dds". An empty name fails the
    // first comparison, so its second character is never read.
    if (name[0] == '$' && name[1] == '/') {
        g_resolved = g_dataPath + "/" + (name + 2);
        return g_resolved.c_str();
    }
    return name;
}

// A fixed-function effect: the texture times the texture factor, where the
// material manager puts the engine's fade and tint.
const char* const kFactorEffect = R"(float4x4 gWorldViewProjection;
float4x4 gObjWorld;
float4 gUVMod = {0, 0, 1, 1};
float gAlphaModifier = 1;
technique Teq_Opaque { pass P0 { Lighting = false; ColorOp[0] = Modulate; ColorArg1[0] = Texture; ColorArg2[0] = TFactor; } }
technique Teq_PunchThru { pass P0 { Lighting = false; ColorOp[0] = Modulate; ColorArg1[0] = Texture; ColorArg2[0] = TFactor; } }
technique Teq_Transparent { pass P0 { Lighting = false; ColorOp[0] = Modulate; ColorArg1[0] = Texture; ColorArg2[0] = TFactor; } }
)";
// The same key is used to load the effect and to point a material's pass at it; the two uses must
// agree.
constexpr uint32_t kFactorEffectKey = 0x14; // the table row of "SelfIllum.fx"

// What one quad of the picture shows. The fields up to scaleY are filled by position in the test,
// so their order matters, and the defaults after them leave a quad unfaded, untinted and
// single-sided. The texture name is not owned and must outlive the flush.
struct Quad {
    const char* texture;
    int16_t blendMode;
    float alpha;
    float x, y, scaleX, scaleY;
    bool twoSided = false;
    bool facingAway = false; // drawn unmirrored: its winding is culled
    float fade = 1.0f;
    uint8_t tint[3] = {255, 255, 255};
    float time = 0.0f;
    bool scrolled = false;
    bool factorEffect = false;
};
// The item callback looks quads up here by index during the flush, so the list must not change
// between submitting and flushing.
std::vector<Quad> g_quads;
Win32DX8_Engine* g_engine = nullptr;

// The level clock the texture animation reads: a fixed second.
bool FixedClock(const Level*, float* seconds)
{
    *seconds = 1.0f;
    // The level is not looked at, so the same time is given for whichever one is asked about.
    return true;
}

// The item's callback, as a mesh's: the material's pass (culling), its
// blend states under the engine's fade and tint, and its textures at the
// item's time (the flush rebinds only when an item's rebind flag flips).
void SetupBlend(uintptr_t material, uintptr_t index)
{
    // The two arguments are the item's user and argument values, stored when the item was
    // submitted.
    const Quad& q = g_quads[index];
    g_manager->GetMaterial(int32_t(material))->ApplyPass(0, q.time, nullptr);
    // Fade and tint must be set before the material is set up, because that step turns them into
    // the texture factor. They go back to neutral straight after, so the next item does not
    // inherit them.
    g_engine->SetClampedFactor(q.fade);
    g_engine->SetTintColour(q.tint[0], q.tint[1], q.tint[2], 255);
    g_manager->SetupMaterialForDrawing(int32_t(material), q.alpha);
    g_engine->SetClampedFactor(1.0f);
    g_engine->SetTintColour(255, 255, 255, 255);
    g_manager->BindPassTextures(int32_t(material), 0, q.time, nullptr);
}

uint32_t Channel(uint32_t argb, int shift)
{
    // Shift 16 gives red, 8 green and 0 blue: 0xFFE03030 shifted by 16 and masked is 0xE0.
    return argb >> shift & 0xFF;
}

} // namespace

TEST(RenderGolden, Materials)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    TestSupport::TempDir dir;
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                 dir.Path() + "\\");
    for (const char* name : {"Default.fx", "Diffuse.fx", "LitDiffuse.fx"})
        dir.Write(std::string("Data/Effects/") + name, Tools::SampleEffect(name));
    // Written under the name that belongs to kFactorEffectKey, so asking for that key loads this
    // text.
    dir.Write("Data/Effects/SelfIllum.fx", kFactorEffect);
    const std::string defaults = dir.Write("Data/Textures/DefaultMaterialManagerTexture.dds",
                                           Tools::MakeDdsArgb(8, 8, Checker(0xFFFF00FFu, 0xFF000000u, 8)));
    const std::string stripes = dir.Write("stripes.dds", Tools::MakeDdsArgb(8, 8, [] {
                                              std::vector<uint32_t> t(64);
                                              // i / 8 is the row, so odd rows are light and even
                                              // rows dark: stripes one texel high.
                                              for (int i = 0; i < 64; ++i)
                                                  t[size_t(i)] = (i / 8) & 1 ? 0xFFE0E0E0u : 0xFF404858u;
                                              return t;
                                          }()));
    // Opaque blue and quarter-alpha orange texels.
    const std::string checker =
        dir.Write("checker.dds", Tools::MakeDdsArgb(4, 4, Checker(0xFF3070F0u, 0x40FF9020u, 4)));
    const std::string pale = dir.Write("pale.dds", Tools::MakeDdsArgb(4, 4, Checker(0xFFFFFFFFu, 0xFF909090u, 4)));
    // Four bands across, for the scrolling.
    const std::string bands = dir.Write("bands.dds", Tools::MakeDdsArgb(8, 8, [] {
                                            const uint32_t band[4] = {0xFFE03030u, 0xFFE0E030u, 0xFF30C040u,
                                                                      0xFF3040E0u};
                                            std::vector<uint32_t> t(64);
                                            // i % 8 is the column, and halving it gives the band:
                                            // columns 0 and 1 are red, 2 and 3 yellow, 4 and 5
                                            // green, 6 and 7 blue.
                                            for (int i = 0; i < 64; ++i)
                                                t[size_t(i)] = band[(i % 8) / 2];
                                            return t;
                                        }()));
    // A flip-book of four frames at 8 a second, each a checker of its own colour.
    Tools::AnimatedTextureWriter flip;
    flip.rate = 8.0f;
    flip.playMode = 2;
    flip.name = "flip";
    // Frame 2, counted from 0, is the grey one, which the check on red and blue below relies on.
    const uint32_t frameColours[4] = {0xFFF03030u, 0xFF30F030u, 0xFFF0F0F0u, 0xFF3030F0u};
    for (int i = 0; i < 4; ++i)
        flip.frames.push_back(dir.Write("flip" + std::to_string(i) + ".dds",
                                        Tools::MakeDdsArgb(4, 4, Checker(frameColours[i], 0xFF202020u, 4))));
    dir.Write("flip.atlx", flip.Build());
    // The name asked for ends in .atl while the file on disk is .atlx; the loading has to get from
    // one to the other.
    const std::string flipName = dir.Path() + "/flip.atl";

    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    {
        // Lives in an inner scope so that the engine is torn down before the device is released at
        // the end.
        GoldenEngine golden(device, kWidth, kHeight);
        ASSERT_TRUE(golden.Ready());
        Win32DX8_Engine& engine = golden.Engine();
        // Resolve builds its paths from this, so it is set before the resolver is installed and
        // before the manager loads an effect or texture.
        g_dataPath = dir.Path();
        SetGamePathResolver(Resolve);
        g_engine = &engine;
        {
            MaterialManager_DX9 manager(&engine, false);
            g_manager = &manager;
            // As a mesh file's effect keys would: Diffuse.fx and the factor effect.
            manager.Effects()->Ensure(1, 0, false);
            manager.Effects()->Ensure(kFactorEffectKey, 0, false);
            Level level("golden");
            // The clock is asked on behalf of the level being rendered; with none set, the manager
            // reports no level time and the scrolling would have nothing to follow.
            manager.renderingLevel = &level;
            MaterialManager::SetLevelClock(FixedClock);
            manager.InitDeviceObjects();
            manager.RestoreDeviceObjects();
            // Must come before the quads' textures are loaded, so that the missing one has a
            // default to fall back on.
            manager.LoadDefaultTexture();

            CameraView camera;
            camera.SetViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
            camera.SetFieldOfView(1.0f);
            camera.SetAspect(float(kWidth) / float(kHeight));
            camera.SetClipPlanes(0.5f, 100.0f);
            // The quads stand at z = 0, ten units in front of the camera, and the backdrop at z =
            // 2, twelve units away.
            camera.SetPosition(0, Vec3{0.0f, 0.0f, -10.0f});
            camera.FaceTowards(0, Vec3{0.0f, 0.0f, 0.0f});
            engine.SetCamera(camera);
            engine.SetClearColour(24, 32, 48, 255);
            engine.BeginFrame();

            // One unit quad facing the camera, placed by each item's matrix.
            IDirect3DVertexBuffer9* vertices = nullptr;
            IDirect3DIndexBuffer9* indices = nullptr;
            ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, 0, D3DPOOL_MANAGED, &vertices, nullptr),
                      D3D_OK);
            // Twelve bytes hold six 16-bit indices, two triangles.
            ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
            const QuadVertex quad[4] = {{-0.5f, 0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                        {0.5f, 0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 0},
                                        {-0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1},
                                        {0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 1}};
            void* bytes = nullptr;
            // An offset and size of 0 lock the whole buffer.
            vertices->Lock(0, 0, &bytes, 0);
            std::memcpy(bytes, quad, sizeof quad);
            vertices->Unlock();
            // Both triangles share the diagonal from 1 to 2 and run the same way round, so culling
            // keeps or drops the whole quad.
            const uint16_t order[6] = {0, 2, 1, 1, 2, 3};
            indices->Lock(0, 0, &bytes, 0);
            std::memcpy(bytes, order, sizeof order);
            indices->Unlock();
            DrawGeometry geometry;
            geometry.kind = 1;
            geometry.declaration = 0;
            geometry.primitiveType = D3DPT_TRIANGLELIST;
            geometry.primitiveCount = 2;
            geometry.stride = sizeof(QuadVertex);
            geometry.vertexCount = 4;
            geometry.vertexBuffer = vertices;
            geometry.indexBuffer = indices;

            // No file of this name is ever written, which is what makes the load fall back to the
            // default texture.
            const std::string missing = dir.Path() + "/missing.dds";
            // Three rows of four; world +x is the screen's left. Single-sided
            // quads are mirrored so that their winding faces the camera.
            g_quads.clear();
            // At distance 12 half the view is 12 * tan(0.5) = 6.56 units, and half of this quad is
            // 7, so it fills the picture.
            g_quads.push_back({stripes.c_str(), 0, 1.0f, 0.0f, 0.0f, 14.0f, 14.0f}); // the backdrop
            // At distance 10 half the view is 10 * tan(0.5) = 5.46 units, so x = 3.9 lands near
            // column 96 - 96 * 3.9 / 5.46 = 27 and y = 2.6 near row 72 - 72 * 2.6 / 5.46 = 38.
            g_quads.push_back({checker.c_str(), 0, 1.0f, 3.9f, 2.6f, 2.0f, 2.0f});
            g_quads.push_back({checker.c_str(), 1, 1.0f, 1.3f, 2.6f, 2.0f, 2.0f});
            g_quads.push_back({checker.c_str(), 2, 1.0f, -1.3f, 2.6f, 2.0f, 2.0f});
            g_quads.push_back({checker.c_str(), 0, 0.5f, -3.9f, 2.6f, 2.0f, 2.0f});
            g_quads.push_back({missing.c_str(), 0, 1.0f, 3.9f, 0.0f, 2.0f, 2.0f});
            // This quad and the next use the same texture and both face away; only the two-sided
            // flag differs, so one must show and the other vanish.
            Quad twoSided{checker.c_str(), 0, 1.0f, 1.3f, 0.0f, 2.0f, 2.0f};
            twoSided.twoSided = twoSided.facingAway = true;
            g_quads.push_back(twoSided);
            Quad culled{checker.c_str(), 0, 1.0f, -1.3f, 0.0f, 2.0f, 2.0f};
            culled.facingAway = true;
            g_quads.push_back(culled);
            Quad scrolled{bands.c_str(), 0, 1.0f, -3.9f, 0.0f, 2.0f, 2.0f};
            scrolled.scrolled = true;
            g_quads.push_back(scrolled);
            Quad book{flipName.c_str(), 0, 1.0f, 3.9f, -2.6f, 2.0f, 2.0f};
            book.time = 0.25f + 1.0f / 8.0f; // frame 2
            g_quads.push_back(book);
            Quad faded{pale.c_str(), 2, 1.0f, 1.3f, -2.6f, 2.0f, 2.0f};
            faded.fade = 0.5f;
            faded.factorEffect = true;
            g_quads.push_back(faded);
            Quad tinted{pale.c_str(), 1, 1.0f, -1.3f, -2.6f, 2.0f, 2.0f};
            // Red keeps its default 255, which makes the tint (255, 96, 32).
            tinted.tint[1] = 96;
            tinted.tint[2] = 32;
            tinted.factorEffect = true;
            g_quads.push_back(tinted);

            manager.ResetCurrentState();
            std::vector<int32_t> materials;
            for (size_t i = 0; i < g_quads.size(); ++i) {
                const Quad& q = g_quads[i];
                // Quads that share checker.dds need a material each: blend mode and flags are set
                // on the material, so a shared one would pass the two-sided flag on to the quad
                // that must be culled.
                const int32_t material = manager.LoadTexture(q.texture);
                ASSERT_GE(material, 0) << q.texture;
                Material* m = manager.GetMaterial(material);
                m->flags |= Material::Ready;
                // The default material serves whatever failed to load, so it is left as it is and
                // not bent to one quad's settings.
                if (material != manager.GetDefaultMaterial()) {
                    m->blendMode = q.blendMode;
                    if (q.twoSided)
                        m->flags |= Material::TwoSided;
                    // Both keys were ensured on the manager above; a pass must not name an effect
                    // that was not.
                    m->passes[0]->effectKey[0] = q.factorEffect ? kFactorEffectKey : 1; // else Diffuse.fx
                    m->passes[0]->effectKey[1] = 0;
                    if (q.scrolled) {
                        // A saw over 4 seconds along U: a quarter turn at second 1.
                        TextureAnimation& a = m->passes[0]->stages[0].animation;
                        a.kind = TextureAnimation::Animated;
                        a.wave = TextureAnimation::Saw;
                        // At the fixed second 1 the saw stands at 1 / 4, so U moves by a quarter:
                        // two of the eight texels, exactly one band.
                        a.periodU = 4.0f;
                    }
                }
                materials.push_back(material);
                const int32_t matrix = manager.AllocMatrices(1);
                Matrix* world = manager.GetMatrix(matrix);
                world->SetIdentity();
                // World +x is the screen's left, so the negative scale also makes the texture read
                // from left to right; a quad facing away shows it reversed.
                world->m[0][0] = q.facingAway ? q.scaleX : -q.scaleX;
                world->m[1][1] = q.scaleY;
                world->m[3][0] = q.x;
                world->m[3][1] = q.y;
                // Only the backdrop is taller than 4, so it alone goes behind the others.
                world->m[3][2] = q.scaleY > 4.0f ? 2.0f : 0.0f;
                // An item is opened, filled through CurrentItem and then submitted; nothing is
                // drawn until the flush.
                manager.BeginDrawItem(&geometry, material);
                DrawItem* item = manager.CurrentItem();
                item->matrix = int16_t(matrix);
                item->alpha = q.alpha;
                item->time = q.time;
                item->flags = DrawItem::DepthTest;
                // Runs during the flush and gets back the two values stored next: the material and
                // the quad's index.
                item->callback = SetupBlend;
                item->user = uintptr_t(material);
                item->argument = i;
                manager.SubmitDrawItem();
            }
            // The callbacks run here, so the quads, the geometry, its buffers and the globals must
            // all still be alive.
            manager.FlushDrawList();
            engine.EndFrame(true);
            std::vector<uint32_t> pixels = device->ReadBackBuffer();
            auto at = [&](int x, int y) { return pixels[size_t(y) * kWidth + size_t(x)]; };
            // Quad centres: columns at x 27, 73, 119, 165, rows at y 38, 72, 106.
            const uint32_t backdrop = at(96, 72);
            // 0xFF182030 is the clear colour set above, (24, 32, 48), which would show through if
            // the backdrop were missing. The sample at (96, 72) lies in the gap between the two
            // middle columns.
            EXPECT_NE(backdrop, 0xFF182030u) << "the backdrop is drawn";
            // Magenta and black both have no green, whereas even the darker backdrop stripe has
            // 0x48, so a low green cannot come from the backdrop.
            EXPECT_LT(Channel(at(27, 72), 8), 0x20u) << std::hex << at(27, 72) << ": the default texture, magenta and black";
            EXPECT_GT(Channel(at(27, 72), 16), 0x40u) << std::hex << at(27, 72);
            EXPECT_NE(at(73, 72), backdrop) << "two-sided: drawn facing away";
            EXPECT_EQ(at(119, 72), backdrop) << "single-sided: culled facing away";
            const uint32_t frame = at(27, 106);
            // Red and blue are equal in the grey frame, but 0xF0 against 0x30 in frames 0 and 3.
            EXPECT_LT(std::abs(int(Channel(frame, 16)) - int(Channel(frame, 0))), 0x10) << std::hex << frame
                                                                                        << ": the grey frame 2";
            const uint32_t tint = at(119, 106);
            // The pale texels are grey, so any difference between the channels comes from the
            // tint: red well above green, green above blue.
            EXPECT_GT(Channel(tint, 16), Channel(tint, 8) + 0x40) << std::hex << tint << ": tinted (255, 96, 32)";
            EXPECT_GT(Channel(tint, 8), Channel(tint, 0)) << std::hex << tint;
            EXPECT_GOLDEN("RenderGolden.Materials", kWidth, kHeight, pixels, device->Renderer());

            // The device lets go of the buffers before the test gives up its own references to
            // them.
            device->SetStreamSource(0, nullptr, 0, 0);
            device->SetIndices(nullptr);
            vertices->Release();
            indices->Release();
            // One release for each successful load, the one that gave the default material
            // included.
            for (int32_t material : materials)
                manager.ReleaseMaterial(material);
            manager.InvalidateDeviceObjects();
            MaterialManager::SetLevelClock(nullptr);
            // The level was declared after the manager and is destroyed before it, so the manager
            // must not keep its address.
            manager.renderingLevel = nullptr;
            g_manager = nullptr;
        }
        g_engine = nullptr;
        // The resolver is global and would go on sending "$/" names to a scratch folder that goes
        // with the test.
        SetGamePathResolver(nullptr);
    }
    device->Release();
}
