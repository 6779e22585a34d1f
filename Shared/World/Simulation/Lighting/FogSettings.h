#pragma once
// A place's distance fog: begin and end distances, a density, a colour and
// three renderer switches, with targets toward which the current values
// drift by the same fraction every update, so that scripts fade the fog
// rather than switch it. Levels, players and fog events hold one by value;
// the level's is pushed into the renderer's fog state when it draws.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"

class FogState;

class FogSettings {
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    FogSettings() = default;

    // "f_f", "f_t", "f_bd", "f_ed" (after which the distance and density
    // targets are the current values) and "f_c" (a packed colour, low byte
    // red, for current and target); false for any other key.
    bool ReadProperty(PropertyReader& reader);

    // Current value and target together.
    void SetDensityNow(float density);
    void SetRangeNow(float begin, float end);
    void SetColorNow(uint32_t packed);
    // Each channel clamped to [0, 1].
    void SetColor(float red, float green, float blue);
    void SetRed(float red);
    void SetGreen(float green);
    void SetBlue(float blue);

    // Reached through Blend.
    void SetTargetRange(float begin, float end);
    void SetTargetDensity(float density) { m_targetDensity = density; }
    void SetTargetColor(uint32_t packed) { m_targetPackedColor = packed; }

    // The flags word (its bits 0 to 2 are the renderer's three switches);
    // the precache run sets it for its duration.
    void SetFlags(uint32_t flags) { m_flags = int32_t(flags); }
    uint32_t GetFlags() const { return uint32_t(m_flags); }

    // One update's drift toward the targets.
    void Blend();
    // The same: the drift is a fraction per update, whatever the frame time.
    void Blend(float) { Blend(); }
    // Into the current fog state, when one exists.
    void Apply() const;
    void ApplyTo(FogState& fog) const;
    void ApplyRange(FogState& fog) const;
    // The range alone into the current fog state, when one exists.
    void ApplyRange() const;

    float GetDensity() const { return m_density; }
    float GetBegin() const { return m_begin; }
    float GetEnd() const { return m_end; }
    uint32_t GetPackedColor() const { return m_packedColor; }
    const Vec3& GetColor() const { return m_color; }
    float GetTargetBegin() const { return m_targetBegin; }
    float GetTargetEnd() const { return m_targetEnd; }
    float GetTargetDensity() const { return m_targetDensity; }
    uint32_t GetTargetPackedColor() const { return m_targetPackedColor; }

    // Each channel x 255.99, truncated and clamped to 0..255, alpha 255.
    static uint32_t PackColor(float red, float green, float blue);
    // Red, green and blue bytes x 1/255.
    static Vec3 UnpackColor(uint32_t packed);

private:
    void PackCurrent();

    int32_t m_flags = 0;
    float m_density = 1.0f;
    float m_begin = 0.0f;
    float m_end = 100.0f;
    uint32_t m_packedColor = kWhite;
    Vec3 m_color{1.0f, 1.0f, 1.0f};
    float m_blendRate = 0.06f;
    // A record whose targets were never set drifts toward no fog.
    float m_targetBegin = 0.0f;
    float m_targetEnd = 0.0f;
    float m_targetDensity = 0.0f;
    uint32_t m_targetPackedColor = kWhite;

    static const PropertyTableRow s_properties[];
};
