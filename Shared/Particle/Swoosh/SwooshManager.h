#pragma once
// Every trail of one level: creates them by definition name, samples and ages
// them once a frame under a budget of samples shared by all, and hands them
// to the swoosh renderer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class ParticleLoader;
class ParticleRenderer;
class Swoosh;
class SwooshLibrary;
class SwooshRenderList;

class SwooshManager {
public:
    struct CrossSection {
        int32_t count = 0;
        float x[8] = {};
        float y[8] = {};
    };

    SwooshManager(int32_t budget, SwooshLibrary* library, ParticleLoader* loader);
    ~SwooshManager();
    SwooshManager(const SwooshManager&) = delete;
    SwooshManager& operator=(const SwooshManager&) = delete;

    void SetRenderList(SwooshRenderList* list) { m_renderList = list; }
    // Where the trails are drawn (null: their items are built, not drawn).
    void SetRenderer(ParticleRenderer* renderer) { m_renderer = renderer; }
    // Null when the library has no definition of that name: no trail.
    Swoosh* CreateSwoosh(const char* name, const Vec3* position, const float* rotation, const Vec3* scale,
        float time, Actor* actor);
    // The trail stops sampling; its segments age out. Unknown trails are
    // left alone.
    void Detach(Swoosh* trail);
    void Update(float time);
    // Keeps the camera (its translation row is the camera position), builds
    // the render list from every started trail in list order and draws it.
    void Render(const Matrix& camera);
    void Clear();

    // Whether the trail is one of this manager's (and so still alive).
    bool Owns(const Swoosh* trail) const;
    int32_t CountTrails() const { return int32_t(m_trails.size()); }
    int32_t CountSamples() const;
    Swoosh* GetTrail(int32_t i) const { return m_trails[size_t(i)]; }

    // The cross-section of a SHAPE, VERTS and swipe mode (null when none).
    static const CrossSection* GetCrossSection(int32_t shape, int32_t verts, int32_t swipeMode);

    int32_t m_budget;
    int32_t m_totalSamples = 0;
    SwooshLibrary* m_library;
    ParticleLoader* m_loader;
    SwooshRenderList* m_renderList = nullptr;
    ParticleRenderer* m_renderer = nullptr;
    Matrix m_camera;

private:
    static void BuildTables();

    std::vector<Swoosh*> m_trails;
};
