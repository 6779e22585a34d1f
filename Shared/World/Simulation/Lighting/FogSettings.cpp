/*
 * Keeps the current fog values beside their targets and hands the current ones to the renderer.
 * Property reading, the Now setters and the colour channel setters move both sides together, which
 * ends a fade, while the target setters open a gap that Blend closes step by step. The colour is
 * held twice, as floats for the arithmetic and as a packed word for comparing and drawing, so code
 * that writes one must write the other.
 */
#include "Shared/World/Simulation/Lighting/FogSettings.h"

#include <cmath>
#include <cstddef>

#include "Shared/System/FogState.h"

namespace {

constexpr float kByteToUnit = 0.003921569f;

// Not a number counts as 0.
float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// Truncated; values outside the bytes (never met between two colours) are
// held to them.
uint32_t Truncated(float v)
{
    return v > 0.0f ? (v < 255.0f ? uint32_t(v) : 255u) : 0u;
}

uint8_t Channel(uint32_t packed, int index)
{
    return uint8_t(packed >> (8 * index));
}

bool SameRgb(uint32_t a, uint32_t b)
{
    return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu);
}

// Toward the target by the fraction; within 0.1 it is the target.
void Approach(float& current, float target, float rate)
{
    // At the default rate of 0.06 a value of 0 heading for 100 goes to 6, then to 11.64. The steps
    // keep shrinking, so the next test ends them; its 0.1 is absolute, whatever the size of the
    // value.
    if (current != target)
        current += (target - current) * rate;
    if (std::fabs(current - target) <= 0.1f)
        current = target;
}

} // namespace

// The offsets count from the FogSettings object, so the store needs that object as its base. The
// colour has no row because reading it must also refresh the floats.
const PropertyTableRow FogSettings::s_properties[] = {
    {"f_f", PropertyReader::kInt, int32_t(offsetof(FogSettings, m_flags)), nullptr},
    {"f_t", PropertyReader::kFloat, int32_t(offsetof(FogSettings, m_density)), nullptr},
    {"f_bd", PropertyReader::kFloat, int32_t(offsetof(FogSettings, m_begin)), nullptr},
    {"f_ed", PropertyReader::kFloat, int32_t(offsetof(FogSettings, m_end)), nullptr},
    {},
};

uint32_t FogSettings::PackColor(float red, float green, float blue)
{
    auto byte = [](float v) {
        // With 255.99 a byte survives unpacking and packing: 128 becomes about 0.502, then 128.5,
        // then 128 again. The negated test below also sends not a number to 0.
        const float scaled = v * 255.99f;
        if (!(scaled > 0.0f))
            return 0u;
        return scaled >= 255.0f ? 255u : uint32_t(scaled);
    };
    return byte(red) | (byte(green) << 8) | (byte(blue) << 16) | 0xFF000000u;
}

Vec3 FogSettings::UnpackColor(uint32_t packed)
{
    return {float(Channel(packed, 0)) * kByteToUnit, float(Channel(packed, 1)) * kByteToUnit,
            float(Channel(packed, 2)) * kByteToUnit};
}

bool FogSettings::ReadProperty(PropertyReader& reader)
{
    if (const PropertyTableRow* row = reader.FindTableRow(s_properties)) {
        if (!reader.StoreTyped(this, *row))
            return false;
        m_targetBegin = m_begin;
        m_targetEnd = m_end;
        m_targetDensity = m_density;
        return true;
    }
    int32_t packed = 0;
    if (reader.ReadKeyedInt("f_c", &packed)) {
        m_packedColor = uint32_t(packed);
        m_color = UnpackColor(m_packedColor);
        m_targetPackedColor = m_packedColor;
        return true;
    }
    return false;
}

void FogSettings::SetDensityNow(float density)
{
    m_density = m_targetDensity = density;
}

void FogSettings::SetRangeNow(float begin, float end)
{
    m_begin = m_targetBegin = begin;
    m_end = m_targetEnd = end;
}

void FogSettings::SetColorNow(uint32_t packed)
{
    m_packedColor = m_targetPackedColor = packed;
    m_color = UnpackColor(packed);
}

// Takes the three floats as the truth and moves the target with them. A single channel setter
// called during a fade therefore stops the other two channels where they are.
void FogSettings::PackCurrent()
{
    m_color = {Clamp01(m_color.x), Clamp01(m_color.y), Clamp01(m_color.z)};
    m_packedColor = m_targetPackedColor = PackColor(m_color.x, m_color.y, m_color.z);
}

void FogSettings::SetColor(float red, float green, float blue)
{
    m_color = {red, green, blue};
    PackCurrent();
}

void FogSettings::SetRed(float red)
{
    m_color.x = red;
    PackCurrent();
}

void FogSettings::SetGreen(float green)
{
    m_color.y = green;
    PackCurrent();
}

void FogSettings::SetBlue(float blue)
{
    m_color.z = blue;
    PackCurrent();
}

void FogSettings::SetTargetRange(float begin, float end)
{
    m_targetBegin = begin;
    m_targetEnd = end;
}

void FogSettings::Blend()
{
    Approach(m_begin, m_targetBegin, m_blendRate);
    Approach(m_end, m_targetEnd, m_blendRate);
    Approach(m_density, m_targetDensity, m_blendRate);
    // Compared as bytes, so the fade ends once the truncated colour matches, even with the floats
    // slightly short of the target.
    if (SameRgb(m_packedColor, m_targetPackedColor))
        return;
    const Vec3 target = UnpackColor(m_targetPackedColor);
    // The step starts from the floats: 6 percent of a 10 byte difference is less than one byte,
    // which truncation would swallow at every update.
    Vec3 next = m_color + (target - m_color) * m_blendRate;
    if (std::fabs(next.x - target.x) <= 0.001f && std::fabs(next.y - target.y) <= 0.001f &&
        std::fabs(next.z - target.z) <= 0.001f) {
        SetColorNow(m_targetPackedColor);
        return;
    }
    m_color = next;
    // The floats stay between the two colours: no clamping is needed.
    m_packedColor = Truncated(next.x * 255.99f) | (Truncated(next.y * 255.99f) << 8) |
                    (Truncated(next.z * 255.99f) << 16) | 0xFF000000u;
}

void FogSettings::Apply() const
{
    if (FogState* fog = FogState::Current())
        ApplyTo(*fog);
}

void FogSettings::ApplyTo(FogState& fog) const
{
    for (int i = 0; i < 3; ++i)
        fog.m_flags[i] = (m_flags >> i) & 1;
    ApplyRange(fog);
    fog.SetColor(m_packedColor);
}

void FogSettings::ApplyRange() const
{
    if (FogState* fog = FogState::Current())
        ApplyRange(*fog);
}

void FogSettings::ApplyRange(FogState& fog) const
{
    const float d = m_density;
    // Between 0.01 and 1 the far end is pushed out by 1 / d: begin 0, end 100 and density 0.5 give
    // an end of 200. At 0.01 and below the end stays put, which keeps the stretch under 100 times.
    if (d <= 0.0f)
        fog.SetRange(m_begin, m_end, 0.0f);
    else if (d >= 1.0f)
        fog.SetRange(m_begin, m_end, 1.0f);
    else if (d <= 0.01f)
        fog.SetRange(m_begin, m_end, d);
    else
        fog.SetRange(m_begin, m_begin + (m_end - m_begin) / d, d);
}
