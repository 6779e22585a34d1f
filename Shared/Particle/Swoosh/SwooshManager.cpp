/*
 * Owns the trails of a level and takes them through each frame. Update deletes the trails already
 * marked dead, then samples and ages the others; Render refills the render list from the started
 * ones and passes it to the renderer if one is set. The cross-section tables are static, built
 * once and shared by all managers.
 */
#include "Shared/Particle/Swoosh/SwooshManager.h"

#include <cmath>

#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"

namespace {

SwooshManager::CrossSection s_circles[9];
SwooshManager::CrossSection s_evenCircles[9];
SwooshManager::CrossSection s_swipes[3];
bool s_tablesBuilt = false;

void FillCircle(SwooshManager::CrossSection& table, int32_t n)
{
    table.count = n;
    for (int32_t k = 0; k < n; ++k) {
        // Point 0 lies on the x axis; with n = 4 the points follow at 90, 180 and 270 degrees.
        const double a = double(k) * 2.0 * 3.14159265358979323846 / double(n);
        table.x[k] = float(std::cos(a));
        table.y[k] = float(std::sin(a));
    }
}

} // namespace

void SwooshManager::BuildTables()
{
    if (s_tablesBuilt)
        return;
    for (int32_t n = 3; n <= 8; ++n)
        FillCircle(s_circles[n], n);
    // An even count gives each point k an opposite, k + n / 2, and EmitSegment joins such pairs
    // into ribbons.
    for (int32_t n = 2; n <= 8; n += 2)
        FillCircle(s_evenCircles[n], n);
    // Point 0 keeps its zero coordinates, so a swipe reaches from the trail's line to one side
    // only.
    s_swipes[1].count = 2;
    s_swipes[1].x[1] = 2.0f;
    s_swipes[2].count = 2;
    s_swipes[2].x[1] = -2.0f;
    s_tablesBuilt = true;
}

const SwooshManager::CrossSection* SwooshManager::GetCrossSection(int32_t shape, int32_t verts, int32_t swipeMode)
{
    BuildTables();
    if (verts < 2 || verts > 8)
        return nullptr;
    if (shape == 0)
        return verts >= 3 && verts <= 7 ? &s_circles[verts] : nullptr;
    if (shape != 1)
        return nullptr;
    // Tested before the parity of verts: a swipe takes its two-point table for any verts from 2 to
    // 8.
    if (swipeMode == 1 || swipeMode == 2)
        return &s_swipes[swipeMode];
    return verts % 2 == 0 ? &s_evenCircles[verts] : nullptr;
}

SwooshManager::SwooshManager(int32_t budget, SwooshLibrary* library, ParticleLoader* loader)
    : m_budget(budget), m_library(library), m_loader(loader)
{
    m_camera.SetIdentity();
    BuildTables();
}

SwooshManager::~SwooshManager()
{
    Clear();
}

void SwooshManager::Clear()
{
    // The list is emptied first, so it does not hold freed pointers while the trails are deleted.
    std::vector<Swoosh*> trails;
    trails.swap(m_trails);
    for (Swoosh* trail : trails)
        delete trail;
    m_totalSamples = 0;
}

Swoosh* SwooshManager::CreateSwoosh(
    const char* name, const Vec3* position, const float* rotation, const Vec3* scale, float time, Actor* actor)
{
    SwooshDefinition* definition = m_library && name ? m_library->Find(name) : nullptr;
    if (!definition)
        return nullptr;
    Swoosh* trail = new Swoosh(this, definition, name, position, rotation, scale, time, actor);
    m_trails.push_back(trail);
    return trail;
}

bool SwooshManager::Owns(const Swoosh* trail) const
{
    for (const Swoosh* t : m_trails)
        if (t == trail)
            return true;
    return false;
}

void SwooshManager::Detach(Swoosh* trail)
{
    // Owns compares addresses without following the pointer, so a trail no longer listed is
    // ignored.
    if (trail && Owns(trail))
        trail->m_positionSource = nullptr;
}

int32_t SwooshManager::CountSamples() const
{
    int32_t total = 0;
    for (const Swoosh* trail : m_trails)
        total += trail->SampleCount();
    return total;
}

void SwooshManager::Update(float time)
{
    m_totalSamples = CountSamples();
    size_t kept = 0;
    for (size_t i = 0; i < m_trails.size(); ++i) {
        Swoosh* trail = m_trails[i];
        // A trail that dies in the Update below stays listed until the next call, and
        // BuildRenderItems skips it meanwhile.
        if (trail->m_dead) {
            delete trail;
            continue;
        }
        if (trail->m_positionSource && !trail->m_manual)
            trail->Sample(time);
        trail->Update(time);
        // Survivors move down in place; kept never passes i, so their order holds.
        m_trails[kept++] = trail;
    }
    m_trails.resize(kept);
}

void SwooshManager::Render(const Matrix& camera)
{
    // Must be stored before the items are built, because AlignToScreen takes the eye position from
    // it.
    m_camera = camera;
    if (!m_renderList)
        return;
    m_renderList->Reset();
    for (Swoosh* trail : m_trails) {
        if (trail->m_started)
            trail->BuildRenderItems();
    }
    if (m_renderer)
        m_renderer->DrawSwooshes(*m_renderList);
}
