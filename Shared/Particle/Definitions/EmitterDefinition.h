#pragma once
// How an emitting particle places and paces the particles of the effect it
// emits. Held by value in the particle library.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"

class EffectDefinition;

// Flag bits of EmitterDefinition::m_flags.
enum EmitterDefinitionFlag : uint32_t {
    EDF_VARY_INTERVAL = 0x1,
    EDF_EMITS_PARTICLE = 0x2,
    EDF_ALIGN_TO_SHAPE = 0x4,
    EDF_RANDOM_POINT = 0x8,
    EDF_LOCAL_OFFSET = 0x10,
    EDF_NO_VISIBILITY_TEST = 0x20,
    EDF_SUB_EMITTER = 0x40,
};

class EmitterDefinition {
public:
    // The fade-far distance the game answers, for emitters read without a
    // game object.
    static constexpr float kDefaultFadeFarDistance = 5000.0f;

    EmitterDefinition();
    // Every default.
    void Reset();
    // Bits 0x1-0x20: 0 clears, anything else sets.
    void SetFlag(uint32_t bit, int32_t value);
    bool HasFlag(uint32_t bit) const { return (m_flags & bit) != 0; }
    // The emitted id and the id of the name followed by "_simpleadd".
    void SetEmittedName(const String& name);
    // A maximum distance of 0 or less becomes 1.1 times the fade-far
    // distance, squared.
    void FinishLoad(float fadeFarDistance = kDefaultFadeFarDistance);
    int32_t MaxLive() const;

    uint32_t m_id = 0;
    int32_t m_shape = 0;
    uint32_t m_flags = 0xC;
    int32_t m_totalCount = 0;
    int32_t m_liveLimit = 0;
    float m_minDistanceSq = 0.0f;
    float m_maxDistanceSq = -1.0f;
    float m_firstDelay = 0.0f;
    float m_interval = 0.0f;
    float m_intervalVariance = 0.0f;
    float m_skipChance = 0.0f;
    float m_emitChance = 1.0f;
    uint32_t m_emittedId = 0;
    uint32_t m_simpleEffectId = 0;
    EffectDefinition* m_emittedEffect = nullptr;
    float m_shapeSize[4] = {};
    Vec3 m_localScale { 0.0f, 0.0f, 0.0f };
    Vec3 m_localRotation { 0.0f, 0.0f, 0.0f };
    Vec3 m_localTranslation { 0.0f, 0.0f, 0.0f };
    Matrix m_localTransform;
    int32_t m_pointCount = 1;
    float m_spread = 0.0f;
};
