// The golden picture of particles and trails on the GL device, drawn by the
// particle renderer through the engine's drawing from particle files read
// by the level's particle service: a quad in each of the five blend modes,
// a sorted list of overlapping quads, a batch of sub-particles, a mesh
// particle (a textured square read from a geometry file), and a textured
// tube and a camera-facing ribbon trail, at a fixed frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "App/Game/GoldenEngine.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryServices.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/Particle/Definitions/ParticleResources.h"
#include "Shared/Particle/Render/PCParticleRender.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MeshGeometryServices.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/Golden.h"
#include "Support/GoldenDevice.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"
#include "tools/MeshFileWriter.h"
#include "tools/ParticleFileWriter.h"
#include "tools/SampleEffects.h"
#include "tools/SwooshFileWriter.h"

namespace {

// The device, the viewport, the aspect and the pixel probe near the end depend on this size.
// Changing it moves the probe's target and calls for a new golden picture.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 96;

// Must be set before Resolve is installed: a string begins with the empty string, so with no path
// here each name would count as resolved already and come back unchanged.
std::string g_dataPath;
// Holds the text behind the pointer Resolve returns, so a result is good only until the next call
// that builds a path.
std::string g_resolved;

// "$/" and "\" names lie under the scratch install folder.
const char* Resolve(const char* name)
{
    std::string path = name;
    // A name already under the scratch folder is handed back as it is, since prefixing it again
    // would give a path that does not exist.
    if (path.rfind(g_dataPath, 0) == 0)
        return name;
    if (path.rfind("$/", 0) == 0 || path.rfind("$\\", 0) == 0)
        path = path.substr(2);
    // Leading separators go so that the join below adds exactly one: "\data\particle\blend0.eff"
    // ends as the scratch path plus "/data/particle/blend0.eff". Letter case is kept, so on a
    // case-sensitive file system Data/ and data/ stay two folders.
    while (!path.empty() && (path[0] == '\\' || path[0] == '/'))
        path = path.substr(1);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    g_resolved = g_dataPath + "/" + path;
    return g_resolved.c_str();
}

std::vector<uint32_t> Solid(int side, uint32_t argb)
{
    return std::vector<uint32_t>(size_t(side * side), argb);
}

// A soft round dot: opaque in the middle, clear at the rim.
std::vector<uint32_t> Dot(int side, uint32_t rgb)
{
    std::vector<uint32_t> texels(size_t(side * side));
    // Both the centre and the radius, so side must be above 1 or the division below is by zero.
    // For side 16 it is 7.5.
    const float c = float(side - 1) * 0.5f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The squared distance over the squared radius, so no root is needed. With side 16,
            // texel (7, 7) gives 0.5 / 56.25 = 0.009 and alpha 252, while the corner gives 2 and
            // alpha 0.
            const float d = ((float(x) - c) * (float(x) - c) + (float(y) - c) * (float(y) - c)) / (c * c);
            const uint32_t a = d >= 1.0f ? 0u : uint32_t(255.0f * (1.0f - d));
            // The colour is or-ed under the alpha, so rgb must come with its top byte clear.
            texels[size_t(y * side + x)] = a << 24 | rgb;
        }
    return texels;
}

// A still particle of the texture that lives long, in a blend mode and draw
// order, coloured by its one colour.
std::string StillParticle(const std::string& texture, const char* blend, const char* drawOrder,
                          const std::string& swoosh = "", const char* fade = "\"1\"", bool mesh = false)
{
    // Starts from the writer's full value list and overrides entries by position, so a change in
    // that list's order would silently shift these settings. Values are the file's own text:
    // strings need their quotes inside the value, words and numbers go bare.
    std::vector<std::string> v = Tools::ParticleFileWriter::PartDefValues(texture);
    // For a mesh particle the name passed as texture is that of a geometry file, as with crate.geo
    // below.
    if (mesh)
        v[0] = "TRUE";
    v[10] = "100.0";  // lifetime
    v[11] = "0.0";
    v[24] = "0.0";  // no weight: gravity leaves it be
    for (size_t i = 46; i <= 70; ++i)
        v[i] = "0.0";  // no velocity, acceleration or spin
    v[44] = blend;
    v[134] = drawOrder;
    v[80] = "\"\"";     // no scale formula
    v[117] = "ONE";     // one colour
    v[122] = "255";
    v[123] = "255";
    v[124] = "255";
    v[125] = "255";
    // The caller supplies the quotes of the fade, whereas the swoosh name below gets its quotes
    // here.
    v[83] = fade;
    v[153] = "1";       // one frame a texture
    v[155] = "TRUE";    // never culled by distance
    if (!swoosh.empty())
        v[107] = "\"" + swoosh + "\"";
    return Tools::ParticleFileWriter::PartDef(v);
}

} // namespace

// Writes a complete data set first, then builds device, engine, material manager, geometry
// services and level in nested blocks, runs one second of particle time, draws a single frame and
// checks it. The nesting sets the teardown order: what uses a service is gone before the service
// is.
TEST(RenderGolden, Particles)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    TestSupport::TempDir dir;
    headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                 dir.Path() + "\\");
    for (const char* name : {"Default.fx", "Diffuse.fx", "LitDiffuse.fx"})
        dir.Write(std::string("Data/Effects/") + name, Tools::SampleEffect(name));
    // Opaque magenta occurs in none of the other textures, so a particle that fell back to this
    // one would stand out in the picture.
    dir.Write("Data/Textures/DefaultMaterialManagerTexture.dds", Tools::MakeDdsArgb(4, 4, Solid(4, 0xFFFF00FFu)));
    // The definitions below ask for dot.dds, glow.dds, square.dds and streak.dds, while the files
    // carry 001, the number of their single frame.
    dir.Write("data/textures/particle/dot001.dds", Tools::MakeDdsArgb(16, 16, Dot(16, 0xFFC040u)));
    dir.Write("data/textures/particle/glow001.dds", Tools::MakeDdsArgb(8, 8, Dot(8, 0x40A0FFu)));
    // Alpha 0xC0 is about 75 percent, so the overlapping squares show through each other and a
    // wrong sorting order changes the picture.
    dir.Write("data/textures/particle/square001.dds", Tools::MakeDdsArgb(4, 4, Solid(4, 0xC0FFFFFFu)));
    dir.Write("data/textures/particle/streak001.dds", Tools::MakeDdsArgb(8, 8, [] {
                  std::vector<uint32_t> t(64);
                  // The remainder by 8 is the column, so the left half is orange and the right
                  // half green, which makes the mapping along the tube visible.
                  for (int i = 0; i < 64; ++i)
                      t[size_t(i)] = (i % 8) < 4 ? 0xFFFF6020u : 0xFF20FF60u;
                  return t;
              }()));
    const char* blends[5] = {"NORMAL", "ADD", "SUBTRACT", "MULTIPLY", "SATURATEX2"};
    for (int b = 0; b < 5; ++b) {
        const std::string name = "blend" + std::to_string(b);
        // SUBTRACT takes the vertex alpha (the fade) from the texture's.
        dir.Write("data/particle/" + name + ".parx",
                  StillParticle("dot.dds", blends[b], "DRAWORDER_MIDDLE", "", b == 2 ? "\"0.4\"" : "\"1\""));
        // Each pair names a particle and its emitter; the empty second name means the particle
        // stands alone, unlike holder with glows below.
        dir.Write("data/particle/" + name + ".eff", Tools::ParticleFileWriter::Effect({{name, ""}}));
    }
    dir.Write("data/particle/sorted.parx", StillParticle("square.dds", "NORMAL", "DRAWORDER_SORTED"));
    dir.Write("data/particle/sorted.eff", Tools::ParticleFileWriter::Effect({{"sorted", ""}}));
    // The glows' holder emits twelve sub-particles on a circle.
    std::vector<std::string> glow = Tools::ParticleFileWriter::PartDefValues("glow.dds");
    // Life, weight and motion are set as in StillParticle, but blend mode, draw order and colour
    // keep the writer's defaults.
    glow[10] = "100.0";
    glow[11] = "0.0";
    glow[24] = "0.0";
    glow[80] = "\"\"";
    glow[111] = "0.0";  // no gravity
    glow[153] = "1";
    for (size_t i = 46; i <= 70; ++i)
        glow[i] = "0.0";
    glow[148] = "TRUE";
    glow[155] = "TRUE";
    dir.Write("data/particle/glow.parx", Tools::ParticleFileWriter::PartDef(glow));
    std::vector<std::string> holder = Tools::ParticleFileWriter::PartDefValues("glow.dds");
    holder[14] = "FALSE";
    holder[22] = "TRUE";
    holder[155] = "TRUE";
    dir.Write("data/particle/holder.parx", Tools::ParticleFileWriter::PartDef(holder));
    std::vector<std::string> glows = Tools::ParticleFileWriter::EmitDefValues("glow", true);
    glows[0] = "12";
    glows[28] = "-1.0";
    glows[29] = "12";
    glows[31] = "TRUE";
    dir.Write("data/particle/glows.emi", Tools::ParticleFileWriter::EmitDef(glows));
    dir.Write("data/particle/glows.eff", Tools::ParticleFileWriter::Effect({{"holder", "glows"}}));
    // Particles that name the trails bring their textures in.
    dir.Write("data/particle/trails.parx", StillParticle("dot.dds", "NORMAL", "DRAWORDER_MIDDLE", "tube"));
    dir.Write("data/particle/ribbons.parx", StillParticle("dot.dds", "NORMAL", "DRAWORDER_MIDDLE", "ribbon"));
    dir.Write("data/particle/trails.eff", Tools::ParticleFileWriter::Effect({{"trails", ""}, {"ribbons", ""}}));
    // A mesh particle: a checked square facing the camera.
    {
        // Adding the row number i / 4 shifts each row by one texel; without it the pattern would
        // be plain columns. Texel 0 is purple and texel 4, right below it, is light.
        const std::string checker = dir.Write("data/textures/crate.dds", Tools::MakeDdsArgb(4, 4, [] {
            std::vector<uint32_t> t(16);
            for (int i = 0; i < 16; ++i)
                t[size_t(i)] = ((i + i / 4) & 1) ? 0xFFE0E0E0u : 0xFF8040C0u;
            return t;
        }()));
        Tools::MeshFileWriter file;
        Tools::MaterialSectionWriter& section = file.Materials();
        Tools::MaterialSectionWriter::Stage stage;
        // Built from the inside out: texture, stage, pass, material. Each Add returns the
        // reference that the next record stores, so the calls cannot be reordered.
        stage.texture = section.AddTexture(checker);
        Tools::MaterialSectionWriter::Pass pass;
        pass.stages.push_back(section.AddStage(stage));
        pass.effectKey = 1; // Diffuse.fx
        Tools::MaterialSectionWriter::Material material;
        material.passes.push_back(section.AddPass(pass));
        section.AddMaterial(material, "crate");
        section.AddEffect(1);
        // Clockwise as the camera sees it (world +x is the screen's left).
        const float h = 0.6f;
        // Each corner is a position and its texture coordinate. The two triangles 0 1 2 and 0 2 3
        // share the diagonal from corner 0 to corner 2.
        const std::vector<Tools::MeshFileWriter::Vertex> corners{
            {{h, h, 0}, {0, 0}}, {{-h, h, 0}, {1, 0}}, {{-h, -h, 0}, {1, 1}}, {{h, -h, 0}, {0, 1}}};
        // The square itself lies at z 0; the box gets a little depth on both sides so that it
        // encloses a volume.
        const float lo[3] = {-h, -h, -0.1f}, hi[3] = {h, h, 0.1f};
        file.Root().min[0] = lo[0];
        file.Root().max[0] = hi[0];
        file.Root().children.push_back(Tools::MeshFileWriter::Leaf(
            lo, hi, {Tools::MeshFileWriter::TriangleList(0, 1, corners, {0, 1, 2, 0, 2, 3})}));
        const std::vector<uint8_t> bytes = file.Build();
        // The string is built from the byte range, not from a C string, so zero bytes in the
        // geometry do not cut it short.
        dir.Write("data/particle/meshes/crate.geo", std::string(bytes.begin(), bytes.end()));
        dir.Write("data/particle/crate.parx", StillParticle("crate.geo", "NORMAL", "DRAWORDER_MIDDLE", "", "\"1\"", true));
        dir.Write("data/particle/crate.eff", Tools::ParticleFileWriter::Effect({{"crate", ""}}));
    }
    Tools::SwooshFileWriter swooshes;
    // Segments last 10 seconds and the run below lasts one, so the whole path is still there when
    // the frame is drawn. The same holds for the ribbon.
    swooshes.Swoosh("tube").Int("SHAPE", 0).Int("VERTS", 4).Int("TEXTYPE", 0).Int("TEXBLENDTYPE", 0)
        .Text("TEXTURE_NAME", "streak.dds").Words("TEXTURE_BITSET", {1, 0}).Float("SIZE_START", 0.35f)
        .Float("SIZE_END", 0.35f).Float("TIME_END_SEG", 10.0f).Float("TILES", 2.0f).Float("SAMPLE_FPS", 10.0f);
    // The colours are ARGB, one word for each side of the ribbon: it goes from opaque yellow to a
    // red with alpha 0x20, about an eighth.
    swooshes.Swoosh("ribbon").Int("SHAPE", 1).Int("VERTS", 2).Int("ALIGN_SCREEN", 1).Int("TEXTYPE", 2)
        .Int("TEXBLENDTYPE", 1).Int("USE_COLOR", 1).Int("USE_VERT_ALPHA", 1)
        .Words("SIDE_COLOR_START", {0xFFFFFF40u, 0xFFFFFF40u}).Words("SIDE_COLOR_END", {0x20FF2000u, 0x20FF2000u})
        .Float("SIZE_START", 0.3f).Float("SIZE_END", 0.3f).Float("TIME_END_SEG", 10.0f).Float("SAMPLE_FPS", 10.0f);
    dir.Write("Data/Swooshes/Swooshes.swh", swooshes.Text());

    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(kWidth, kHeight, &error);
    ASSERT_NE(device, nullptr) << error;

    {
        // The engine draws through the device, so this block has to end before the device is
        // released.
        GoldenEngine golden(device, kWidth, kHeight);
        ASSERT_TRUE(golden.Ready());
        Win32DX8_Engine& engine = golden.Engine();
        FrameScratch::Init(1 << 20);
        g_dataPath = dir.Path();
        SetGamePathResolver(Resolve);
        // A fixed seed makes random draws repeat from run to run, which a comparison with a stored
        // picture needs.
        SeedRandom(1234);
        {
            MaterialManager_DX9 manager(&engine, false);
            manager.InitDeviceObjects();
            manager.RestoreDeviceObjects();
            manager.LoadDefaultTexture();
            MeshGeometryServices geometry;
            // Installed before the pool is created and removed after the pool is destroyed.
            GeometryServices::Install(&geometry);
            CreateGeometryPool();
            {

            Level level{"particles"};
            Camera* camera = new Camera("camera", "", "");
            camera->SetUp();
            camera->view.SetViewport(0, 0, int32_t(kWidth), int32_t(kHeight));
            camera->view.SetFieldOfView(1.0f);
            // The casts matter: 160 / 96 is 1.667, but integer division would give 1.
            camera->view.SetAspect(float(kWidth) / float(kHeight));
            camera->view.SetClipPlanes(0.5f, 100.0f);
            camera->Place(Vec3{0.0f, 0.0f, -10.0f}, Vec3{0.0f, 0.0f, 0.0f});
            level.AddActor(camera, nullptr);
            level.AddCamera(camera);
            level.currentCamera = camera;

            // Locals are destroyed in reverse order, so particles goes first, while the resources,
            // renderer and level it was given still exist.
            ParticleResources resources;
            PCParticleRender renderer(&engine);
            WorldParticles particles(&level);
            particles.SetResources(&resources);
            particles.SetRenderer(&renderer);
            particles.Init();
            auto spawn = [&](const char* name, float x, float y, float z) {
                Matrix m;
                m.SetIdentity();
                // The translation sits in the fourth row, the row-vector layout of Direct3D.
                m.m[3][0] = x;
                m.m[3][1] = y;
                m.m[3][2] = z;
                return particles.SpawnEffect(name, 1, &m, nullptr);
            };
            // The camera looks along +z: world +x is the screen's left.
            for (int b = 0; b < 5; ++b) {
                const std::string name = "\\data\\particle\\blend" + std::to_string(b) + ".eff";
                // The x runs 4.4, 2.2, 0, -2.2, -4.4, so the modes appear from left to right in
                // the order of the list.
                ASSERT_NE(spawn(name.c_str(), 4.4f - 2.2f * float(b), 2.0f, 0.0f), nullptr) << name;
            }
            // Overlapping, the nearest spawned first: sorting draws it last.
            for (int k = 0; k < 3; ++k)
                ASSERT_NE(spawn("\\data\\particle\\sorted.eff", 3.6f - 0.5f * float(k), -0.4f + 0.3f * float(k),
                                -1.0f + float(k)),
                          nullptr);
            ASSERT_NE(spawn("\\data\\particle\\glows.eff", 0.0f, -0.5f, 0.0f), nullptr);
            // Far below the view, which at this distance reaches about 5.5 units down: these
            // particles are here for the trail textures, not to be seen.
            ASSERT_NE(spawn("\\data\\particle\\trails.eff", 0.0f, -10.0f, 0.0f), nullptr);
            ASSERT_NE(spawn("\\data\\particle\\crate.eff", 3.0f, -2.2f, 0.0f), nullptr);

            SwooshManager* trails = particles.GetSwooshManager();
            // The trails get the addresses of these two points, and the loop moves them by writing
            // new positions here before each Update.
            Vec3 tube{-1.5f, -1.0f, 0.0f};
            Vec3 ribbon{-1.5f, -2.6f, 0.0f};
            ASSERT_NE(trails->CreateSwoosh("tube", &tube, nullptr, nullptr, level.time, nullptr), nullptr);
            ASSERT_NE(trails->CreateSwoosh("ribbon", &ribbon, nullptr, nullptr, level.time, nullptr), nullptr);
            for (int step = 1; step <= 30; ++step) {
                // Time comes from the step number, not from a clock, so the run ends at exactly
                // 1.0. At step 15 it is 0.5 and the tube's head is at x -3.0, y about -0.92.
                level.time = float(step) / 30.0f;
                const float s = level.time;
                tube = Vec3{-1.5f - 3.0f * s, -1.0f + 0.6f * std::sin(s * 6.0f), 0.0f};
                ribbon = Vec3{-1.5f - 3.0f * s, -2.6f + 0.4f * std::cos(s * 6.0f), 0.0f};
                particles.Update();
            }

            engine.SetCamera(camera->view);
            // The same colour as 0x283040, which the probe below compares against.
            engine.SetClearColour(40, 48, 64, 255);
            engine.BeginFrame();
            // As the level draws them: meshes go through the material
            // manager's list, flushed after each pass.
            manager.ResetCurrentState();
            particles.Render(1);
            manager.FlushDrawList();
            particles.Render(2);
            // Has to come before EndFrame, or meshes queued by the second pass would miss this
            // frame.
            manager.FlushDrawList();
            engine.EndFrame(true);
            // At 10 samples a second, one trail gives about ten segments in this run, so a count
            // above ten takes both.
            EXPECT_GT(particles.GetSwooshRenderList()->Count(), 10) << "both trails drew their segments";
            std::vector<uint32_t> pixels = device->ReadBackBuffer();
            // The mesh particle covers its place (x 3, y -2.2) with its checks.
            const uint32_t crate = pixels[size_t(67) * kWidth + 36] & 0xFFFFFFu;
            EXPECT_NE(crate, 0x283040u) << std::hex << crate << ": the clear colour shows through";
            EXPECT_GOLDEN("RenderGolden.Particles", kWidth, kHeight, pixels, device->Renderer());

            }
            // The particle meshes went with the level's loader.
            DestroyGeometryPool();
            // The installed pointer refers to the local geometry object, so it is cleared before
            // that object goes out of scope.
            GeometryServices::Install(nullptr);
            manager.InvalidateDeviceObjects();
        }
        // Resolve leads into the scratch folder, which lasts no longer than this test, so it must
        // not stay installed for the next one.
        SetGamePathResolver(nullptr);
        FrameScratch::Shutdown();
    }
    device->Release();
}
