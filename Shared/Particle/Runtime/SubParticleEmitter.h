#pragma once
// An emitter whose emitted particles are SubParticle records in one array
// taken from the allocator: for effects that emit many identical simple
// particles. Its records fly, age, fade and animate here and are drawn as
// one batch per emitter. Without an array (refused, or capacity 0) it emits
// nothing and dies at its second update.
#include <cstdint>

#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/SubParticle.h"

class ParticleDefinition;

class SubParticleEmitter : public ParticleEmitter {
public:
    SubParticleEmitter();
    ~SubParticleEmitter() override;

    void PrepareRender() override;
    void Update(float time) override;
    void Free() override;
    void Init(const ParticleSpawnRecord& record) override;
    int32_t Emit(float time, int32_t hasTransform, const Matrix* matrix) override;
    void CountLive() override;

    // The definition of the records: the first entry of the emitted effect.
    ParticleDefinition* SubDefinition() const;
    SubParticle* FindFreeSlot();
    void ResolveTexture();
    // The squares the renderer draws for the batch, one call per live
    // record in view.
    struct Square {
        Matrix transform;
        float corners[4][2];
        uint32_t colour;
        int32_t frame;
    };
    template <class Draw>
    void Render(Draw draw);
    bool DrawSubParticle(const SubParticle& s, const ParticleDefinition& d, Square* out);

    float m_lastUpdateTime = 0.0f;
    int32_t m_capacity = 0;
    SubParticle* m_records = nullptr;
    float m_subGravity = 0.0f;
    float m_alpha = 255.0f;
    SubParticle* m_cursor = nullptr;
};

template <class Draw>
void SubParticleEmitter::Render(Draw draw)
{
    ParticleDefinition* d = SubDefinition();
    if (!m_records || !d)
        return;
    Square square;
    for (int32_t i = 0; i < m_capacity; ++i) {
        if (DrawSubParticle(m_records[i], *d, &square))
            draw(square);
    }
}
