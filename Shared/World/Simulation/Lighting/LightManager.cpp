/*
 * Reduces a level's lights to the few that a shaded point can take. SelectLights fills four
 * records of position, colour and specular through one of two methods: the general one gathers
 * candidates, merges similar ones and delivers what is left, while the accent one sums the lights
 * into fixed groups. ComputeLightingAtPoint blends the lights into a single one instead. The
 * general selection works in member buffers that every call refills, so two such calls on one
 * manager must not overlap. The list holds plain pointers and a light has to be removed before it
 * is destroyed.
 */
#include "Shared/World/Simulation/Lighting/LightManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Simulation/Lighting/Light.h"

namespace {

// A directional light (or a sun of sun type 0) is far away in its direction
// and always a candidate; the sign of its source w keeps it from merging
// with point lights.
constexpr float kFarWeight = 10000000.0f;
// Stands in for half the scale as the range of a sun that is not directional, in the accent
// selection.
constexpr float kSunRange = 1000000.0f;
constexpr float kDirectionalCount = 100000000.0f;

void Set4(float out[4], float x, float y, float z, float w)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

float ChannelSum(const Vec3& c)
{
    return c.x + c.y + c.z;
}

// A dead light may still be in the list, so each walk skips it here rather than relying on its
// removal.
bool IsUsable(const Light* light)
{
    return light && light->IsAlive();
}

} // namespace

LightManager::LightManager() : m_select(&LightManager::SelectLightsGeneral) {}

LightManager::~LightManager()
{
    m_lights.Erase(0, m_lights.Count());
}

// Returns 1 when the light was added, 0 for null or a light already listed. Being listed once
// matters: a second entry would count its light twice, and RemoveLight erases a single entry.
int32_t LightManager::AddLight(Light* light)
{
    if (!light)
        return 0;
    for (size_t i = 0; i < m_lights.Count(); ++i)
        if (m_lights[i] == light)
            return 0;
    // The kind is looked at only now, so it must be set before the light is added. The switch goes
    // one way: removing the accent light leaves the accent selection in place.
    if (light->GetKind() & Light::kAccent)
        m_select = &LightManager::SelectLightsAccent;
    m_lights.PushBack(light);
    return 1;
}

int32_t LightManager::RemoveLight(Light* light)
{
    for (size_t i = 0; i < m_lights.Count(); ++i) {
        if (m_lights[i] == light) {
            m_lights.Erase(i, 1);
            return 1;
        }
    }
    return 0;
}

// Mode 1 asks for dynamic lights alone; in the accent selection, mode 3 adds the accent lights.
// Other modes are treated alike.
int32_t LightManager::SelectLights(int32_t mode, const Vec3& point, Records positions, Records colours,
                                   Records speculars, Vec3* ambient)
{
    return (this->*m_select)(mode, point, positions, colours, speculars, ambient);
}

void LightManager::MakeColorOpaque(float out[4], const Vec3& rgb)
{
    Set4(out, rgb.x, rgb.y, rgb.z, 1.0f);
}

// Scales the fourth value as well, so a caller that keeps a marker there must set it afterwards.
void LightManager::ScaleColor(float colour[4], float factor)
{
    for (int i = 0; i < 4; ++i)
        colour[i] *= factor;
}

float LightManager::PointLightWeight(const Light* light, const Vec3& point, float receiverRadius)
{
    if (light->GetKind() & Light::kSun)
        return 1.0f;
    const float range = light->GetRange();
    const float rangeSquared = range * range;
    const Vec3 d = light->position - point;
    // Works on squared distances: a receiver whose radius covers the light gets h = 0 and the full
    // weight.
    const float h = std::max(0.0f, d.LengthSquared() - receiverRadius * receiverRadius);
    // Written as a negated less-than so that a range of 0 leaves here, before the division, and so
    // does not a number.
    if (!(h < rangeSquared))
        return 0.0f;
    // t is 1 at the light and 0 at the edge of its range. The curve gives 0 at t = 0 and about 1
    // at t = 1, but does not rise steadily between: about 0.72 at t = 0.5 and 0.5 at t = 0.75.
    const float t = 1.0f - h / rangeSquared;
    return t * (1.0f + t * (8.8888f + t * (14.222f * t - 23.1111f)));
}

// ---- One light around a point (the shadow manager's) ----

int32_t LightManager::ComputeLightingAtPoint(bool dynamicOnly, const Vec3& point, float radius, Vec3* lightPosition,
                                             Vec3* colour, Vec3* specular)
{
    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 sumColour{0.0f, 0.0f, 0.0f};
    Vec3 sumSpecular{1.0f, 1.0f, 1.0f};
    float total = 0.0f;
    for (size_t i = 0; i < m_lights.Count(); ++i) {
        const Light* light = m_lights[i];
        if (!IsUsable(light))
            continue;
        const uint32_t kind = light->GetKind();
        // These kinds take no part in the single blended light.
        if (kind & (Light::kAmbient | Light::kAccent))
            continue;
        if (dynamicOnly && !(kind & Light::kDynamic))
            continue;
        float w;
        if (kind & Light::kDirectional) {
            // The position of a directional light serves as its direction: it is placed 100 times
            // that far from the point. Its weight is its brightness alone, with no fading by
            // distance.
            w = ChannelSum(light->GetEffectiveColour());
            position += (light->position * 100.0f + point) * w;
        } else {
            w = PointLightWeight(light, point, radius);
            if (!(w > 0.0f))
                continue;
            // Brightness times fading, so the blended position leans toward the light that matters
            // most at the point. With one point light the division by the total gives back its own
            // position.
            w *= ChannelSum(light->GetEffectiveColour());
            position += light->position * w;
        }
        total += w;
        sumColour += light->GetEffectiveColour();
        sumSpecular += light->GetEffectiveSpecular();
    }
    // The total is 0 when no light reaches the point or those that do are black. The division is
    // then skipped for a fixed white light, and the return value of 0 tells the caller so.
    if (m_lights.Count() != 0 && total != 0.0f) {
        *lightPosition = position / total;
        *colour = sumColour / total;
        *specular = sumSpecular / total;
        return 1;
    }
    *lightPosition = {0.0f, 100.0f, 0.0f};
    *specular = {0.0f, 0.0f, 0.0f};
    *colour = {1.0f, 1.0f, 1.0f};
    return 0;
}

// ---- The general selection ----

int32_t LightManager::SelectLightsGeneral(int32_t mode, const Vec3& point, Records positions, Records colours,
                                          Records speculars, Vec3* ambient)
{
    if (m_lights.Count() == 0) {
        for (int s = 0; s < 4; ++s) {
            Set4(positions[s], 0.0f, 100.0f, 0.0f, 1.0f);
            Set4(colours[s], 0.0f, 0.0f, 0.0f, 1.0f);
            Set4(speculars[s], 0.0f, 0.0f, 0.0f, 1.0f);
        }
        if (ambient)
            *ambient = {1.0f, 1.0f, 1.0f};
        return 0;
    }
    // A dim default that stands unless an ambient light is met; with several, the last in the list
    // wins.
    if (ambient)
        *ambient = {0.1f, 0.1f, 0.1f};
    m_candidates.clear();
    Vec3 average{0.0f, 0.0f, 0.0f};
    int32_t active = 0;
    const bool dynamicMode = mode == 1;
    for (size_t i = 0; i < m_lights.Count(); ++i) {
        const Light* light = m_lights[i];
        if (!IsUsable(light))
            continue;
        // Counts every usable light, also ambient ones and those out of range, because the average
        // is needed just when no candidate is found.
        average += light->position;
        ++active;
        const uint32_t kind = light->GetKind();
        if (kind & Light::kAmbient) {
            if (ambient)
                *ambient = light->GetEffectiveColour();
            continue;
        }
        if (dynamicMode && !(kind & Light::kDynamic))
            continue;
        Candidate c;
        const bool sun = (kind & Light::kSun) != 0;
        if ((kind & Light::kDirectional) || (sun && light->GetSunType() == 0)) {
            // For a far light both vectors hold the same distant place. For the others, position
            // is the offset from the point with the squared distance as fourth value, and source
            // is the world position with the squared range.
            const Vec3 far = light->position * 1000.0f + point;
            Set4(c.position, far.x, far.y, far.z, kFarWeight);
            Set4(c.source, far.x, far.y, far.z, -kFarWeight);
        } else {
            const Vec3 offset = light->position - point;
            const float distanceSquared = offset.LengthSquared();
            const float range = light->GetRange();
            const float rangeSquared = range * range;
            Set4(c.position, offset.x, offset.y, offset.z, distanceSquared);
            Set4(c.source, light->position.x, light->position.y, light->position.z,
                 sun ? -rangeSquared : rangeSquared);
            // A range of 0 is refused because the merge divides by the squared range. Dynamic mode
            // keeps lights whose range does not reach the point, and a sun is kept at any
            // distance.
            if (!(rangeSquared > 0.0f) || !(dynamicMode || distanceSquared < rangeSquared || sun))
                continue;
        }
        // Outside dynamic mode a light gives half its colour: 0.8 becomes 0.4.
        const float share = dynamicMode ? 1.0f : 0.5f;
        const Vec3& colour = light->GetEffectiveColour();
        const Vec3& specular = light->GetEffectiveSpecular();
        // The fourth value marks a static light with 1. The merge pairs only equal marks, and
        // Deliver uses it to work out the static share.
        Set4(c.colour, colour.x * share, colour.y * share, colour.z * share, (kind & Light::kStatic) ? 1.0f : 0.0f);
        Set4(c.specular, specular.x * share, specular.y * share, specular.z * share, share);
        m_candidates.push_back(c);
    }
    const size_t count = m_candidates.size();
    if (count == 0) {
        for (int s = 0; s < 4; ++s) {
            if (active > 0) {
                const Vec3 centre = average / float(active);
                Set4(positions[s], centre.x, centre.y, centre.z, 1.0f);
            } else {
                Set4(positions[s], 0.0f, 1.0f, 0.0f, 1.0f);
            }
            Set4(colours[s], 0.0f, 0.0f, 0.0f, 1.0f);
            Set4(speculars[s], 0.0f, 0.0f, 0.0f, 1.0f);
        }
        return 0;
    }
    // A nonzero mark means the candidate was merged into another or dropped; Deliver passes over
    // it.
    m_merged.assign(count, 0);
    if (count > 4 && !MergeCandidates(count)) {
        // No pair of one kind is left: the four nearest stay, the rest go.
        if (!m_reportedNoMerge) {
            LogPrintf("bad juju\n");
            m_reportedNoMerge = true;
        }
        std::vector<uint32_t>& order = m_order;
        order.clear();
        for (uint32_t i = 0; i < count; ++i)
            if (!m_merged[i])
                order.push_back(i);
        // Sorted by squared distance, with ties in list order. Far lights carry 10000000 there, so
        // they come after any light nearer than about 3162 units.
        std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
            return m_candidates[a].position[3] < m_candidates[b].position[3];
        });
        for (size_t k = 4; k < order.size(); ++k)
            m_merged[order[k]] = 1;
    }
    return Deliver(count, positions, colours, speculars);
}

// Merges the most alike, weakest pairs until four candidates are left;
// false when no pair is left to merge first.
bool LightManager::MergeCandidates(size_t count)
{
    // Per candidate: how far into its range it is, and 1 / |position|
    // (0 when too short, which makes the cosine 0).
    m_ratio.resize(count);
    m_inverseLength.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const float* p = m_candidates[i].position;
        const float lengthSquared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
        // Squared distance over squared range: 0 at the light, 1 at the edge of its range, and -1
        // for a far light. The divisor is not 0, as candidates with no range were refused.
        m_ratio[i] = p[3] / m_candidates[i].source[3];
        m_inverseLength[i] = lengthSquared > 1e-7f ? 1.0f / std::sqrt(lengthSquared) : 0.0f;
    }
    // Each pair as one word: its key turned into an unsigned order and
    // inverted (the largest first), then its number i x count + j, so that
    // equal keys keep the order they were made in.
    m_pairs.clear();
    m_pairs.reserve(count * count);
    for (size_t i = 0; i < count; ++i) {
        const Candidate& a = m_candidates[i];
        for (size_t j = i + 1; j < count; ++j) {
            const Candidate& b = m_candidates[j];
            // Far lights and suns have a negative source w, so they never merge with point lights,
            // nor static lights with the rest.
            if ((a.source[3] < 0.0f) != (b.source[3] < 0.0f) || a.colour[3] != b.colour[3])
                continue;
            const float cosine = (a.position[0] * b.position[0] + a.position[1] * b.position[1] +
                                  a.position[2] * b.position[2]) *
                                 m_inverseLength[i] * m_inverseLength[j];
            // Large for two weak lights on the same side: ratios 0.8 and 0.5 in one direction give
            // 0.4 x 2 = 0.8, while in opposite directions they give 0.
            float key = m_ratio[i] * m_ratio[j] * (1.0f + cosine);
            if (std::isnan(key))
                key = -FLT_MAX;  // the walk needs an order; such a pair goes last
            uint32_t bits;
            std::memcpy(&bits, &key, sizeof bits);
            // Makes unsigned comparison agree with float order: 1.0 (0x3F800000) becomes
            // 0xBF800000 and 2.0 becomes 0xC0000000. The inversion below turns these into
            // 0x407FFFFF and 0x3FFFFFFF, so 2.0 sorts first.
            const uint32_t ascending = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
            m_pairs.push_back((uint64_t(~ascending) << 32) | uint64_t(i * count + j));
        }
    }
    std::sort(m_pairs.begin(), m_pairs.end());

    size_t left = count;
    size_t next = 0;
    while (left > 4) {
        while (next < m_pairs.size()) {
            // The low half is the pair number: with 6 candidates, pair 1 and 4 is 10, and 10 / 6
            // and 10 % 6 give them back. Marks are never cleared during the walk, so a skipped
            // pair need not be tried again. The keys are not recomputed after a merge.
            const uint32_t pair = uint32_t(m_pairs[next]);
            if (!m_merged[pair / count] && !m_merged[pair % count])
                break;
            ++next;
        }
        if (next == m_pairs.size())
            return false;
        const uint32_t pair = uint32_t(m_pairs[next++]);
        size_t kept = pair / count;
        size_t other = pair % count;
        Candidate* k = &m_candidates[kept];
        Candidate* o = &m_candidates[other];
        // Closeness to each light, 1 at the light and 0 at the edge of its range. The other
        // light's share of the sum is how far the kept one moves toward it: 0.75 and 0.25 give f =
        // 0.25.
        const float ak = 1.0f - k->position[3] / k->source[3];
        const float ao = 1.0f - o->position[3] / o->source[3];
        float f = 0.0f;
        // When the closenesses nearly cancel, f stays 0 and the kept light doesn't move, which
        // avoids dividing by almost nothing.
        if (std::fabs(ak + ao) > 1e-4f && !(std::fabs(k->source[3]) <= 1e-4f && std::fabs(o->source[3]) <= 1e-4f))
            f = ao / (ak + ao);
        // Keeps the light with the larger share: 0.2 against 0.6 gives 0.75, so the two change
        // places and f becomes 0.25.
        if (f > 0.5f) {
            std::swap(kept, other);
            std::swap(k, o);
            f = 1.0f - f;
        }
        for (int c = 0; c < 4; ++c) {
            k->position[c] += f * (o->position[c] - k->position[c]);
            k->source[c] += f * (o->source[c] - k->source[c]);
        }
        // Colours add up, so merging loses no light. The static mark is left out of the sum, being
        // equal in both.
        for (int c = 0; c < 3; ++c) {
            k->colour[c] += o->colour[c];
            k->specular[c] += o->specular[c];
        }
        k->specular[3] = 1.0f;
        m_merged[other] = 1;
        --left;
    }
    return true;
}

int32_t LightManager::Deliver(size_t count, Records positions, Records colours, Records speculars)
{
    // The nearest goes first, then the others in their order.
    size_t first = count;
    // Also a limit: a squared distance of 1000000 or more, which includes the far lights, does not
    // earn the first place. If none qualifies, first stays at count and the plain list order is
    // used.
    float nearest = 1000000.0f;
    for (size_t i = 0; i < count; ++i) {
        if (!m_merged[i] && m_candidates[i].position[3] < nearest) {
            nearest = m_candidates[i].position[3];
            first = i;
        }
    }
    int32_t delivered = 0;
    float total = 0.0f;
    float staticTotal = 0.0f;
    auto emit = [&](const Candidate& c) {
        float* position = positions[delivered];
        float strength = 1.0f;
        // For a point light the fourth value becomes the real range and the strength falls in a
        // straight line: squared distance 25 and squared range 100 give a reach of 10 and a
        // strength of 0.5. Otherwise the negative value is passed on unchanged and the strength
        // stays 1.
        if (c.source[3] > 0.001f) {
            const float reach = std::sqrt(c.source[3]);
            Set4(position, c.source[0], c.source[1], c.source[2], reach);
            strength = 1.0f - std::sqrt(c.position[3]) / reach;
        } else {
            Set4(position, c.source[0], c.source[1], c.source[2], c.source[3]);
        }
        std::copy(c.colour, c.colour + 4, colours[delivered]);
        std::copy(c.specular, c.specular + 4, speculars[delivered]);
        const float lit = strength * (c.colour[0] + c.colour[1] + c.colour[2]);
        total += lit;
        staticTotal += lit * c.colour[3];
        ++delivered;
    };
    if (first < count)
        emit(m_candidates[first]);
    for (size_t i = 0; i < count && delivered < 4; ++i)
        if (!m_merged[i] && i != first)
            emit(m_candidates[i]);
    // Unused records are blanked, since the caller gets all four whatever the count.
    for (int32_t s = delivered; s < 4; ++s) {
        Set4(positions[s], 0.0f, 0.0f, 0.0f, 0.0f);
        Set4(colours[s], 0.0f, 0.0f, 0.0f, 0.0f);
        Set4(speculars[s], 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // The first specular's fourth value is replaced by the static share of the light: 1.5 static
    // out of a total of 2 gives 0.75. With no light at all it is 1.
    speculars[0][3] = total != 0.0f ? staticTotal / total : 1.0f;
    return delivered;
}

// ---- The accent selection ----

int32_t LightManager::SelectLightsAccent(int32_t mode, const Vec3& point, Records positions, Records colours,
                                         Records speculars, Vec3* ambient)
{
    const bool dynamicMode = mode == 1;
    if (m_lights.Count() == 0) {
        // With no lights, three fixed far ones stand in, white normally and black in dynamic mode.
        // The ambient colour is not written.
        const float c = dynamicMode ? 0.0f : 1.0f;
        Set4(positions[0], 0.0f, 0.0f, -10000.0f, 1000000.0f);
        Set4(positions[1], 10000.0f, 10000.0f, 0.0f, 1000000.0f);
        Set4(positions[2], -10000.0f, 10000.0f, 0.0f, 1000000.0f);
        Set4(positions[3], 0.0f, 0.0f, 0.0f, 0.0f);
        for (int s = 0; s < 3; ++s) {
            Set4(colours[s], c, c, c, c);
            Set4(speculars[s], c, c, c, c);
        }
        Set4(colours[3], 0.0f, 0.0f, 0.0f, 0.0f);
        Set4(speculars[3], 0.0f, 0.0f, 0.0f, 1.0f);
        return 3;
    }
    float position[4][4] = {};
    float colour[4][4] = {};
    float specular[4][4] = {};
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t used = 0;
    for (size_t i = 0; i < m_lights.Count(); ++i) {
        const Light* light = m_lights[i];
        if (!IsUsable(light))
            continue;
        const uint32_t kind = light->GetKind();
        // No default is set beforehand, so without an ambient light the caller's value remains.
        if (kind & Light::kAmbient) {
            if (ambient)
                *ambient = light->GetEffectiveColour();
            continue;
        }
        // Group 0 takes the dynamic lights in dynamic mode and the static ones otherwise, 1 the
        // non-static and 2 the accents. Accent is tested before static, so a static accent light
        // goes to 2. Nothing is put in group 3.
        int group;
        if (dynamicMode) {
            if (!(kind & Light::kDynamic))
                continue;
            group = 0;
        } else if (kind & Light::kAccent) {
            if (mode != 3)
                continue;
            group = 2;
        } else {
            group = (kind & Light::kStatic) ? 0 : 1;
        }
        const float colourSum = ChannelSum(light->GetEffectiveColour());
        float w;
        if (kind & Light::kDirectional) {
            w = colourSum;
            const Vec3 p = (light->position * 100.0f + point) * w;
            position[group][0] += p.x;
            position[group][1] += p.y;
            position[group][2] += p.z;
            position[group][3] += 1.0f + kDirectionalCount;
        } else {
            const bool sun = (kind & Light::kSun) != 0;
            w = PointLightWeight(light, point, 0.0f);
            // Lights that have faded to 0.05 or less are dropped before brightness counts, so even
            // a very bright one cannot come back in.
            if (!(w > 0.05f))
                continue;
            const float range = sun ? kSunRange : light->GetRange();
            w *= colourSum;
            const Vec3 p = light->position * w;
            position[group][0] += p.x;
            position[group][1] += p.y;
            position[group][2] += p.z;
            // After the division by the weight this is the weighted mean range plus 1 / weight:
            // one light of weight 2 and range 50 gives 101 / 2 = 50.5.
            position[group][3] += 1.0f + w * range;
        }
        weight[group] += w;
        const Vec3& c = light->GetEffectiveColour();
        const Vec3& s = light->GetEffectiveSpecular();
        colour[group][0] += c.x;
        colour[group][1] += c.y;
        colour[group][2] += c.z;
        colour[group][3] += 1.0f;
        specular[group][0] += s.x;
        specular[group][1] += s.y;
        specular[group][2] += s.z;
        specular[group][3] += 1.0f;
        // Counts lights, not records, so the result can exceed four, unlike that of the general
        // selection.
        ++used;
    }
    for (int g = 0; g < 4; ++g) {
        if (weight[g] != 0.0f)
            for (int c = 0; c < 4; ++c)
                position[g][c] /= weight[g];
        if (!dynamicMode) {
            ScaleColor(colour[g], 0.5f);
            ScaleColor(specular[g], 0.5f);
        }
        // Must follow the scaling, which halves the fourth value too. Here 1 marks static light,
        // and the tests below set 0 for the dynamic group.
        colour[g][3] = 1.0f;
    }
    if (dynamicMode && weight[0] != 0.0f)
        colour[0][3] = 0.0f;
    const float lit = weight[0] + weight[1] + weight[2];
    if (!dynamicMode && lit != 0.0f)
        colour[1][3] = 0.0f;
    // The share of light outside the non-static group: weights of 3, 1 and 0 give 3 / 4.
    specular[0][3] = (!dynamicMode && lit != 0.0f) ? (weight[0] + weight[2]) / lit : 1.0f;
    // An empty first group still gets a usable position.
    if (weight[0] == 0.0f)
        Set4(position[0], 0.0f, 100.0f, 0.0f, 1.0f);
    for (int g = 0; g < 4; ++g) {
        std::copy(position[g], position[g] + 4, positions[g]);
        std::copy(colour[g], colour[g] + 4, colours[g]);
        std::copy(specular[g], specular[g] + 4, speculars[g]);
    }
    return used;
}
