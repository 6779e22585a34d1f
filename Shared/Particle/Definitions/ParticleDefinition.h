#pragma once
// One kind of particle: its look, motion, life, colours, texture frames,
// formulas and script links. Read once by the particle loader, owned by the
// particle library, read by the live particles; only the run-time counters
// change afterwards.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Shared/Particle/Definitions/FrameGrid.h"
#include "Shared/Particle/Formula/FormulaTable.h"
#include "Shared/World/Events/Script/LinkList.h"

class AsyncResourceHandle;
class Particle;

// Flag bits of ParticleDefinition::m_flags.
enum ParticleDefinitionFlag : uint32_t {
    PDF_RELATIVE_TO_PARENT = 0x1,
    PDF_LIFE_BY_FORMULA_TIME = 0x2,
    PDF_LIMITED_LIFE = 0x4,
    PDF_WAIT_FOR_CHILDREN = 0x8,
    PDF_STORED_0x10 = 0x10,
    PDF_WAIT_FOR_FIRST_EMISSION = 0x20,
    PDF_MANAGER_GRAVITY = 0x40,
    PDF_STORED_0x80 = 0x80,
    PDF_STORED_0x100 = 0x100,
    PDF_STORED_0x200 = 0x200,
    PDF_LOCAL_TRANSFORM = 0x400,
    PDF_NOT_DRAWN = 0x800,
    PDF_KINEMATIC = 0x1000,
    PDF_NO_FRAME_PHASE = 0x2000,
    PDF_SCALED_CLOCK = 0x4000,
    PDF_COLOUR_OVER_LIFE = 0x8000,
    PDF_STORED_0x10000 = 0x10000,
    PDF_MESH = 0x20000,
    PDF_INHERIT_VELOCITY = 0x40000,
    PDF_STORED_0x80000 = 0x80000,
    PDF_STORED_0x100000 = 0x100000,
    PDF_STORED_0x200000 = 0x200000,
    PDF_PARENT_FADE = 0x400000,
    PDF_HAS_COLLISION_LINKS = 0x800000,
    PDF_SUB_PARTICLE = 0x1000000,
    PDF_SECOND_SYSTEM = 0x2000000,
    PDF_STORED_0x4000000 = 0x4000000,
    PDF_STORED_0x8000000 = 0x8000000,
    PDF_DRAW_DISTANCE = 0x10000000,
    PDF_HAS_ANGULAR_ACCELERATION = 0x20000000,
    PDF_SCALE_CHANGES = 0x40000000,
};

// Formula slots: 0 time, 1-3 position offset, 4-6 rotation, 7-9 scale,
// 10-13 stored only, 14 fade.
enum FormulaSlot : int32_t {
    kFormulaTime = 0,
    kFormulaOffsetX = 1,
    kFormulaRotationX = 4,
    kFormulaScaleX = 7,
    kFormulaScaleY = 8,
    kFormulaScaleZ = 9,
    kFormulaFade = 14,
    kFormulaSlots = 15,
    kFormulaFunctions = 14,
};

class ParticleDefinition {
public:
    ParticleDefinition();
    ~ParticleDefinition() = default;
    ParticleDefinition(const ParticleDefinition&) = delete;
    ParticleDefinition& operator=(const ParticleDefinition&) = delete;

    // Slots 0-9 and 11-14 (10 is set directly by the reader).
    void SetFormula(int32_t slot, const char* text);
    // The compiled function of a slot, null when it has none (slots 10-13
    // never have one).
    FormulaFunction GetFormulaFunction(int32_t slot) const;
    // 0 clears the bit, anything else sets it.
    void SetFlag(uint32_t bit, int32_t value);
    bool HasFlag(uint32_t bit) const { return (m_flags & bit) != 0; }
    void SetLifetime(float lifetime);
    void SetLifetimeVariance(float variance);
    // 1 (or 0), 4, 16, 64 or 256 frames per texture; others change nothing.
    void SetFrameGrid(int32_t framesPerTexture);
    int32_t TexturesNeeded() const;
    // The rectangle of frame mod (side x side) of the grid; the whole
    // texture without a table.
    FrameRect GetFrameRect(int32_t frame) const;
    // The same rectangle copied out as the pairs (uMin, vMin) and (uMax, vMax).
    void GetFrameRect(int32_t frame, float* minUV, float* maxUV) const;
    void RecordMaxAge(Particle* emitter, float age);

    // Completes the definition after it was read and its resources loaded.
    void Finish();
    void BindFormulas();

    // Whether it may be drawn: false for a definition whose texture set,
    // mesh or swoosh failed to load. It is kept, marked PDF_NOT_DRAWN as
    // well, so it is never drawn with a texture index or mesh that was not
    // set.
    bool IsUsable() const { return m_usable; }
    void MarkUnusable()
    {
        m_usable = false;
        m_flags |= PDF_NOT_DRAWN;
    }

    uint32_t m_flags = 0x11;
    uint32_t m_id = 0;
    int32_t m_priority = 0;
    int32_t m_trailLength = 0;
    int32_t m_trailInterval = 0;
    float m_timeRate = 0.0f;
    Matrix m_localTransform;
    Vec3 m_localScale { 0.0f, 0.0f, 0.0f };
    Vec3 m_localRotation { 0.0f, 0.0f, 0.0f };
    Vec3 m_localTranslation { 0.0f, 0.0f, 0.0f };
    float m_lifetime = 0.0f;
    Vec3 m_velocity { 0.0f, 0.0f, 0.0f };
    Vec3 m_velocityVariance { 0.0f, 0.0f, 0.0f };
    float m_maxSpeed = 0.0f;
    Vec3 m_acceleration { 0.0f, 0.0f, 0.0f };
    Vec3 m_rotation { 0.0f, 0.0f, 0.0f };
    Vec3 m_spin { 0.0f, 0.0f, 0.0f };
    Vec3 m_angularAcceleration { 0.0f, 0.0f, 0.0f };
    Vec3 m_rotationVariance { 0.0f, 0.0f, 0.0f };
    Vec3 m_spinVariance { 0.0f, 0.0f, 0.0f };
    float m_maxSpin = 0.0f;
    float m_maxAgeSeen = -1.0f;
    Particle* m_maxAgeEmitter = nullptr;
    int32_t m_liveCount = 0;
    int32_t m_liveLimit = -1;
    float m_timeRateVariance = 0.0f;
    float m_lifetimeVariance = 0.0f;
    float m_weight = 1.0f;
    float m_weightVariance = 0.0f;
    float m_drag = 0.0f;
    float m_gravityScale = 0.0f;
    float m_gravityScaleVariance = 0.0f;
    int32_t m_count = 0;
    int32_t m_alignment = 1;
    String m_swooshName;
    String m_textureName;
    int32_t m_firstFrame = 0;
    int32_t m_frameCount = 0;
    Vec3 m_startScale { 0.0f, 0.0f, 0.0f };
    Vec3 m_endScale { -1.0f, -1.0f, -1.0f };
    Vec3 m_startScaleVariance { 0.0f, 0.0f, 0.0f };
    float m_frameRate = 1.0f;
    float m_frameRateVariance = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_fadeInTime = 0.0f;
    int32_t m_frameAnimation = 0;
    int32_t m_anchor = 0;
    int32_t m_blend = 0;
    int32_t m_colourCount = 1;
    int32_t m_colourAnimation = 0;
    int32_t m_colourInterpolation = 0;
    int32_t m_drawOrder = 1;
    float m_colourPeriod = 1.0f;
    uint32_t m_colours[4] = { 0xFFFFFFFFu, 0, 0, 0 };
    float m_colourMiddle = 0.0f;
    float m_nearScale = 1.0f;
    float m_farDistance = -1.0f;
    float m_nearDistance = -1.0f;
    float m_farScale = 1.0f;
    float m_minDrawDistance = 0.0f;
    float m_maxDrawDistance = 99999.0f;
    int32_t m_extraInt[2] = { 0, 0 };
    int32_t m_subParticleTexture = -1;
    AsyncResourceHandle* m_mesh = nullptr;
    String m_formulaText[kFormulaSlots];
    FormulaFunction m_formula[kFormulaFunctions] = {};
    LinkList m_links;
    int32_t m_firstTexture = 0;
    const FrameRect* m_frameTable = nullptr;
    int32_t m_gridSide = 1;
    Vec3 m_extraVector { 0.0f, 0.0f, 0.0f };
    float m_extraValue = 0.0f;
    float m_radius = 0.0f;

private:
    bool m_usable = true;
};
