/*
 * Builds, runs and tears down the particle parts of one level. Init replaces all parts in
 * dependency order, Update moves particles and then trails, and Render draws both from the level's
 * current camera. SpawnEffect turns a file path into a key, loads the definition and starts the
 * effect in the main system or in the shimmer effect's. The swoosh library is shared by all
 * instances and counted, so it lives until the last holder lets go. Before Init there is no
 * manager, and the calls that need one do nothing.
 */
#include "Shared/Particle/World/WorldParticles.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Managers/NamedManager.h"
#include "Engine/Core/Text/String.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Runtime/EffectHandle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"
#include "Shared/World/Core/Game/Level.h"

SwooshLibrary* WorldParticles::s_swooshLibrary = nullptr;
// The number of instances holding the shared library. With two levels built it is 2, and the
// library is freed when the second one goes.
int32_t WorldParticles::s_swooshLibraryCount = 0;
WorldParticles::ShimmerMaker WorldParticles::s_shimmerMaker = nullptr;

namespace {

constexpr const char* kSwooshFile = "Data\\Swooshes\\Swooshes.swh";
constexpr const char* kParticleFolder = "data\\particle\\";
// Keeps the effect made for a lone particle apart from an effect file of the same name: "torch"
// becomes "torch_1Part_".
constexpr const char* kOneParticleSuffix = "_1Part_";

String ResolvedPath(const char* name)
{
    // A path that can't be resolved becomes an empty string, so callers need no null test.
    const char* resolved = ResolveGamePath(name);
    return String(resolved ? resolved : "");
}

// Keys compare lower case with '\' separators, whatever the path's form.
String KeyForm(const String& path)
{
    String key(path);
    char* c = const_cast<char*>(key.CStr());
    // Each character is replaced by exactly one, so the length stays the same:
    // "Data/Particle/Fire.PRT" becomes "data\particle\fire.prt". Only the letters A to Z are
    // folded.
    for (int32_t i = 0; i < key.Length(); ++i) {
        if (c[i] == '/')
            c[i] = '\\';
        else if (c[i] >= 'A' && c[i] <= 'Z')
            c[i] = char(c[i] - 'A' + 'a');
    }
    return key;
}

} // namespace

WorldParticles::WorldParticles(Level* level) : m_level(level) {}

WorldParticles::~WorldParticles()
{
    DestroyParts();
}

// Run by both Init and the destructor, so every part may be null and is set to null once freed.
// The particles are killed first, while the library, loader and trails they use still exist; their
// manager is freed last.
void WorldParticles::DestroyParts()
{
    if (m_manager) {
        m_manager->KillAll();
        // Particles freed with the manager must not reach the trails' manager.
        m_manager->m_swooshManager = nullptr;
    }
    // The shimmer effect's particles point into the parts replaced here; a
    // later demand makes it anew.
    if (m_shimmerEffect) {
        // Taken off the registry before it is deleted, or the registry would keep a pointer to a
        // freed manager.
        if (ManagerRegistry* registry = GetManagerRegistry())
            registry->RemoveManager(m_shimmerEffect);
        delete m_shimmerEffect;
        m_shimmerEffect = nullptr;
        m_shimmerParticles = nullptr;
    }
    delete m_swooshManager;
    m_swooshManager = nullptr;
    // The flag ties this instance to exactly one count, so a second call, or one before Init has
    // run, can't lower it again.
    if (m_holdsSwooshLibrary) {
        m_holdsSwooshLibrary = false;
        if (--s_swooshLibraryCount == 0) {
            delete s_swooshLibrary;
            s_swooshLibrary = nullptr;
        }
    }
    delete m_swooshRenderList;
    m_swooshRenderList = nullptr;
    delete m_renderList;
    m_renderList = nullptr;
    delete m_loader;
    m_loader = nullptr;
    delete m_library;
    m_library = nullptr;
    delete m_manager;
    m_manager = nullptr;
}

void WorldParticles::SetBudgets(int32_t particles, int32_t swooshSamples)
{
    m_particleBudget = particles;
    m_swooshBudget = swooshSamples;
}

// Works before or after Init: the pointer is stored for parts made later and passed to those that
// exist now.
void WorldParticles::SetRenderer(ParticleRenderer* renderer)
{
    m_renderer = renderer;
    if (m_manager)
        m_manager->SetRenderer(renderer);
    if (m_swooshManager)
        m_swooshManager->SetRenderer(renderer);
}

void WorldParticles::Init()
{
    // Both budgets are lower-bounded: -1 or anything under the minimum gives the minimum, and a
    // larger value is used as it is.
    m_poolSize = m_particleBudget != -1 && m_particleBudget >= kMinimumParticles ? m_particleBudget : kMinimumParticles;
    m_swooshSamples =
        m_swooshBudget != -1 && m_swooshBudget >= kMinimumSwooshSamples ? m_swooshBudget : kMinimumSwooshSamples;
    // The old particles point into the library, the loader and the lists:
    // they go first, and the old service's reference to the shared swoosh
    // library with them.
    DestroyParts();

    // Sized once the manager is made, below (its items were filled twice).
    m_renderList = new ParticleRenderList();
    m_library = new ParticleLibrary();
    if (!s_swooshLibrary) {
        s_swooshLibrary = new SwooshLibrary();
        String path = ResolvedPath(kSwooshFile);
        s_swooshLibrary->Load(path.CStr());
    }
    ++s_swooshLibraryCount;
    m_holdsSwooshLibrary = true;
    m_loader = new ParticleLoader(m_resources);
    m_loader->SetSwooshLibrary(s_swooshLibrary);
    // The trail manager needs the shared library and the loader, and the particle manager below
    // needs the trail manager, so this order can't be changed freely.
    m_swooshManager = new SwooshManager(m_swooshSamples, s_swooshLibrary, m_loader);
    m_swooshRenderList = new SwooshRenderList();
    m_swooshRenderList->Init(m_swooshSamples);
    m_swooshManager->SetRenderList(m_swooshRenderList);
    m_swooshManager->SetRenderer(m_renderer);
    m_manager = new ParticleManager();
    m_manager->Init(m_library, m_swooshManager, m_loader, m_renderList, m_level, m_poolSize);
    // The draw list gets a tenth more entries than the pool, with the fraction dropped: a pool of
    // 1005 gives 1105.
    m_renderList->Init(m_manager, int32_t(double(m_poolSize) * 1.1));
    m_manager->SetRenderer(m_renderer);
}

void WorldParticles::Update()
{
    if (!m_manager)
        return;
    // The time is set first because the particle manager's Update takes none, unlike the trail
    // manager's.
    m_manager->SetLevelTime(m_level->time);
    m_manager->Update();
    m_swooshManager->Update(m_level->time);
}

void WorldParticles::Render(int32_t pass)
{
    if (!m_manager)
        return;
    Matrix cameraToWorld;
    // Without a current camera nothing is drawn in this pass.
    if (!m_level->GetCurrentCameraMatrix(cameraToWorld))
        return;
    // Trails are drawn in pass 1 only, ahead of that pass's particles, and also when no particle
    // is alive.
    if (pass == 1)
        m_swooshManager->Render(cameraToWorld);
    if (m_manager->m_liveCount > 0)
        m_manager->Render(cameraToWorld, pass);
}

// Cuts a path down to its key: "c:\game\data\particle\fire\torch.prt" gives "fire\torch", and the
// 'p' after the dot marks it as a particle file. The folder search is case-sensitive, so the path
// must already be in KeyForm. A path without that folder is used whole.
bool WorldParticles::MakeEffectKey(const char* path, char* key, int32_t size, bool* isParticle)
{
    const char* start = std::strstr(path, kParticleFolder);
    start = start ? start + std::strlen(kParticleFolder) : path;
    int32_t length = int32_t(std::strlen(start));
    *isParticle = false;
    const char* dot = std::strrchr(start, '.');
    if (dot && dot > start) {
        *isParticle = dot[1] == 'p';
        length = int32_t(dot - start);
    }
    // The terminator needs a place too: a buffer of 512 takes keys of up to 511 characters, and
    // longer ones are refused, not shortened.
    if (length >= size)
        return false;
    std::memcpy(key, start, size_t(length));
    key[length] = '\0';
    return true;
}

Particle* WorldParticles::SpawnEffect(
    const char* name, int32_t hasTransform, const Matrix* transform, EffectHandle* handle)
{
    if (!m_manager || !name || !*name)
        return nullptr;
    String path = ResolvedPath(name);
    char keyText[512];
    bool isParticle = false;
    // Only the key is folded; the files below are loaded by the path as it was resolved. The
    // temporary string lasts until this call has copied the key out.
    if (!MakeEffectKey(KeyForm(path).CStr(), keyText, int32_t(sizeof keyText), &isParticle))
        return nullptr;
    const String key(keyText);
    String effectName(keyText);
    // The library spawns effects, not particles, so a lone particle is wrapped in a simple effect.
    // The lookup by hash keeps a second spawn from adding it again.
    if (isParticle) {
        if (!m_loader->LoadParticleFile(*m_library, path, key))
            return nullptr;
        effectName.Append(kOneParticleSuffix);
        if (!m_library->FindEffectDefinition(NameHash::Compute(effectName.CStr())))
            m_library->AddSimpleEffect(effectName, m_library->FindParticleDefinition(NameHash::Compute(keyText)),
                nullptr);
    } else if (!m_loader->LoadEffectFile(*m_library, path, key)) {
        return nullptr;
    }
    ParticleManager* target = m_manager;
    // Looked up by the key without the suffix, so an effect file is sent to the shimmer system
    // only if a particle definition has the same key.
    ParticleDefinition* particle = m_library->FindParticleDefinition(NameHash::Compute(keyText));
    if (particle && particle->HasFlag(PDF_SECOND_SYSTEM)) {
        // Drawn only by the shimmer effect's own system: without one, nothing.
        target = GetShimmerEffect() ? m_shimmerParticles : nullptr;
    }
    if (!target)
        return nullptr;
    return m_library->SpawnEffect(
        effectName, target, m_level->time, hasTransform, transform, nullptr, 0, handle);
}

Particle* WorldParticles::SpawnEffectAt(Actor* rootOwner, const char* name, const Vec3& position)
{
    Matrix transform;
    transform.SetIdentity();
    // The translation goes in the matrix's fourth row. The handle gets an owner but no actor.
    transform.m[3][0] = position.x;
    transform.m[3][1] = position.y;
    transform.m[3][2] = position.z;
    EffectHandle handle;
    handle.m_owner = rootOwner;
    return SpawnEffect(name, 1, &transform, &handle);
}

NamedManager* WorldParticles::GetShimmerEffect()
{
    // Made on first demand and returned as it is afterwards. With no maker set the result is null;
    // if the maker fails, the next demand tries again.
    if (m_shimmerEffect || !s_shimmerMaker)
        return m_shimmerEffect;
    ParticleManager* particles = nullptr;
    m_shimmerEffect = s_shimmerMaker(m_level, &particles);
    if (!m_shimmerEffect)
        return nullptr;
    m_shimmerParticles = particles;
    if (ManagerRegistry* registry = GetManagerRegistry())
        registry->AddManager(m_shimmerEffect);
    m_shimmerEffect->SetState(1);
    return m_shimmerEffect;
}

int32_t WorldParticles::CountEmitters() const
{
    if (!m_manager)
        return 0;
    int32_t n = 0;
    for (int32_t k = 0; k < ParticleManager::kPriorities; ++k) {
        // Counting starts after the head and stops at the tail, which are the list's end markers
        // and not emitters; an empty list adds 0.
        const Particle* tail = m_manager->PriorityTail(k, true);
        for (const Particle* p = m_manager->PriorityHead(k, true)->m_priorityNext; p && p != tail;
             p = p->m_priorityNext)
            ++n;
    }
    return n;
}

void WorldParticles::LogSecond()
{
    if (!m_manager)
        return;
    const float now = m_level->time;
    // Written as a negation so that a time that is not a number is refused too. The upper limit
    // keeps the conversion below within 32 bits.
    if (!(now >= 0.0f) || now > 1.0e9f)
        return;
    const int32_t second = int32_t(std::floor(now));
    // Times 12.3 and 12.9 both give 12, so only the first is logged. Testing for a difference, not
    // for a later second, lets logging go on after the level time jumps back.
    if (second == m_lastLoggedSecond)
        return;
    m_lastLoggedSecond = second;
    LogPrintf("Particles: level %s time %d particles %d emitters %d definitions %d trails %d samples %d\n",
        m_level->name.CStr(), second, m_manager->m_liveCount, CountEmitters(), int32_t(m_library->ParticleCount()),
        m_swooshManager->CountTrails(), m_swooshManager->CountSamples());
}
