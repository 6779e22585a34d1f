#pragma once
// A level with a camera and an owner actor, a particle library filled with
// definitions built in code, a manager over a pool, its render list, a
// renderer double that records every list it is handed, and a manual clock.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

namespace RuntimeTest {

// One drawn item as the renderer saw it.
struct DrawnItem {
    int32_t drawOrder;
    int32_t slot;
    int32_t blend;
    uint32_t colour;
    Particle* particle;
    Vec3 position;
    float width; // of the quad, from its corners
};

class RecordingRenderer : public ParticleRenderer {
public:
    void DrawQuads(ParticleRenderList& list, int32_t drawOrder) override;
    std::vector<DrawnItem> items;
    std::vector<int32_t> lists;
};

// Collects the log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    int Count(const std::string& text) const;
    std::vector<std::string> lines;
};

class World {
public:
    explicit World(int32_t pool = 1000, int32_t seed = 1234);
    ~World();

    // A definition under the name with a limited life, drawn, size 1.
    ParticleDefinition* AddParticle(const char* name, float lifetime = 10.0f);
    EmitterDefinition* AddEmitter(const char* name, const char* emits, float interval, int32_t total);
    // An effect of the entries (particle name, emitter name or null).
    EffectDefinition* AddEffect(const char* name, std::vector<std::pair<const char*, const char*>> entries);
    Particle* Spawn(const char* effect, const Vec3& at = Vec3{0.0f, 0.0f, 0.0f}, Particle* parent = nullptr,
        EffectHandle* handle = nullptr);
    // Advances the level time, updates and draws pass 1.
    void Frame(float dt = 1.0f / 60.0f, bool render = true);
    void Render(int32_t pass = 1);
    int32_t CountList(Particle* head, Particle* tail, bool draw) const;

    Level level{"particles"};
    Camera* camera = nullptr;
    Actor* owner = nullptr;
    ParticleLibrary library;
    ParticleRenderList list;
    RecordingRenderer renderer;
    ParticleManager manager;
    float time = 0.0f;
};

} // namespace RuntimeTest
