/*
 * Builds the small world the particle tests run in, and records what it draws and logs. The
 * constructor wires camera, level, manager, render list and recording renderer together;
 * definitions are then added by name, effects are spawned from them, and frames advance the clock.
 * Names are hashed for every lookup, so particles and emitters must be added before an effect that
 * uses them.
 */
#include "RuntimeTestSupport.h"

#include <cstdarg>
#include <cstdio>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"

namespace RuntimeTest {

void RecordingRenderer::DrawQuads(ParticleRenderList& list, int32_t drawOrder)
{
    // Noted even when the list holds no items, so a test can tell an empty pass from one that
    // never ran.
    lists.push_back(drawOrder);
    for (int32_t k = list.LowestChain(); k <= list.HighestChain(); ++k) {
        for (const ParticleRenderItem* item = list.GetChain(k).first; item; item = item->m_next) {
            const Vec3 p{item->m_transform.m[3][0], item->m_transform.m[3][1], item->m_transform.m[3][2]};
            // Corners 0 and 1 are the two ends of the quad's bottom edge, so their x difference is
            // its width.
            const float width = item->m_corners[1][0] - item->m_corners[0][0];
            items.push_back(DrawnItem{drawOrder, k, item->Blend(), item->m_colour, item->m_particle, p, width});
        }
    }
}

namespace {

// The output hook is a plain function without a context argument, so it finds its target here.
// Only one capture may live at a time, as a second would take over this pointer.
LogCapture* g_capture = nullptr;

void Capture(const char* text)
{
    if (g_capture)
        g_capture->lines.push_back(text);
}

} // namespace

LogCapture::LogCapture()
{
    g_capture = this;
    SetTextOutput(Capture, nullptr);
}

LogCapture::~LogCapture()
{
    ResetTextOutput();
    g_capture = nullptr;
}

int LogCapture::Count(const std::string& text) const
{
    int n = 0;
    // Counts matching lines, not occurrences: a line containing the text twice adds 1.
    for (const std::string& line : lines)
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

World::World(int32_t pool, int32_t seed)
{
    // Seeded before anything else is built, so random draws repeat from run to run.
    SeedRandom(seed);
    camera = new Camera("camera", "", "");
    camera->SetUp();
    camera->view.SetViewport(0, 0, 640, 480);
    camera->Place(Vec3{0.0f, 0.0f, -20.0f}, Vec3{0.0f, 0.0f, 0.0f});
    level.AddActor(camera, nullptr);
    level.AddCamera(camera);
    level.currentCamera = camera;
    owner = new Actor("owner", "", "");
    level.AddActor(owner, nullptr);
    manager.Init(&library, nullptr, nullptr, &list, &level, pool);
    // A tenth more items than particles, rounded down: a pool of 100 gives 110, a pool of 8 gives
    // 8.
    list.Init(&manager, int32_t(1.1 * pool));
    manager.SetRenderer(&renderer);
}

World::~World()
{
    // Runs before the members are destroyed, so the particles end while the library and level they
    // use still exist.
    manager.KillAll();
}

ParticleDefinition* World::AddParticle(const char* name, float lifetime)
{
    auto* d = new ParticleDefinition;
    d->m_id = NameHash::Compute(name);
    d->m_lifetime = lifetime;
    d->m_timeRate = 1.0f;
    d->m_flags |= PDF_LIMITED_LIFE;
    d->m_startScale = Vec3{1.0f, 1.0f, 1.0f};
    d->m_priority = 2;
    library.AddParticleDefinition(d);
    return d;
}

EmitterDefinition* World::AddEmitter(const char* name, const char* emits, float interval, int32_t total)
{
    EmitterDefinition e;
    e.m_id = NameHash::Compute(name);
    e.m_emittedId = NameHash::Compute(emits);
    e.m_interval = interval;
    e.m_totalCount = total;
    e.m_emitChance = 0.0f;
    e.m_maxDistanceSq = -1.0f;
    library.AddEmitterDefinition(e);
    // The local definition ends with this call, so the library's own entry is returned for later
    // edits.
    return library.FindEmitterDefinition(e.m_id);
}

EffectDefinition* World::AddEffect(const char* name, std::vector<std::pair<const char*, const char*>> entries)
{
    EffectDefinition effect;
    effect.m_id = NameHash::Compute(name);
    for (auto& [particle, emitter] : entries) {
        EffectEntry entry;
        entry.m_particle = library.FindParticleDefinition(NameHash::Compute(particle));
        entry.m_emitter = emitter ? library.FindEmitterDefinition(NameHash::Compute(emitter)) : nullptr;
        entry.m_transform.SetIdentity();
        effect.AddEntry(entry);
    }
    library.AddEffectDefinition(effect);
    return library.FindEffectDefinition(effect.m_id);
}

Particle* World::Spawn(const char* effect, const Vec3& at, Particle* parent, EffectHandle* handle)
{
    Matrix m;
    m.SetIdentity();
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    EffectDefinition* e = library.FindEffectDefinition(NameHash::Compute(effect));
    // An unknown effect name gives null.
    return e ? e->Spawn(&manager, manager.m_currentTime, 1, &m, parent, 0, handle) : nullptr;
}

void World::Frame(float dt, bool render)
{
    time += dt;
    // The manager takes absolute time, not the step, and needs it before the update.
    manager.SetLevelTime(time);
    manager.Update();
    if (render)
        Render(1);
}

void World::Render(int32_t pass)
{
    Matrix view;
    camera->view.GetCameraToWorld(&view);
    manager.Render(view, pass);
}

int32_t World::CountList(Particle* head, Particle* tail, bool draw) const
{
    int32_t n = 0;
    // Head and tail are markers and are not counted, so an empty list, where head links straight
    // to tail, gives 0.
    for (Particle* p = draw ? head->m_drawNext : head->m_priorityNext; p != tail;
         p = draw ? p->m_drawNext : p->m_priorityNext)
        ++n;
    return n;
}

} // namespace RuntimeTest
